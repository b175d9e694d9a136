/*
 * Gives a store test a private directory on disk that lasts as long as the object: the constructor
 * creates it, Write and Read move raw bytes in and out, and the destructor deletes the tree.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/Files.h"

// A fresh folder under the system temp folder, removed with everything in it.
class StoreTestFolder {
public:
    StoreTestFolder() {
        // mkdtemp writes the real name over the six X characters in place, so it needs a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~StoreTestFolder() {
        // With ec passed in, a file system error while removing does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    StoreTestFolder(const StoreTestFolder&) = delete;
    StoreTestFolder& operator=(const StoreTestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Writes bytes exactly as given, creating folders on the way.
    std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
        auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return file;
    }

    static std::string Read(const std::filesystem::path& file) { return files::ReadFile(file); }

private:
    std::filesystem::path path_;
};
