#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// Writes a whole file so that it is either there complete or not changed at all: the bytes go
// to a temporary file beside it, which replaces the file once every byte reached the disk. A
// device or a pipe (such as /dev/full) is written in place. On failure (a full disk, a missing
// or read-only folder) nothing is left behind and `error` says why.
class AtomicFile {
public:
    static bool Write(const std::filesystem::path& file, const void* data, size_t size, std::string& error);
};

}  // namespace platform
