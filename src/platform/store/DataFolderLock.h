#pragma once
#include <filesystem>

namespace platform {

// Tells whether another live process plays from the same data folder: an exclusive lock on a
// lock file in the folder, held while this object lives and let go by the system when the
// process ends, however it ends.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "velmora.lock";
    enum class State {
        Held,         // this process owns the folder
        HeldElsewhere,  // another live process does
        Unavailable,  // the lock file cannot be opened (a read-only folder without one)
    };

    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }

private:
    [[maybe_unused]] int fd_ = -1;  // no file in a browser
    State state_ = State::Unavailable;
};

}  // namespace platform
