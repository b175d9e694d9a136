#include "platform/store/DataFolderLock.h"

#ifdef __EMSCRIPTEN__
#include "platform/store/WebStorage.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

// Tabs of one browser share the saves: the page's script asks the browser which tab owns them.
// A folder the script did not mount lasts no longer than the tab, so nobody else can hold it.
DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const bool shared = WebStorage::Mounted() && folder.lexically_normal() == WebStorage::kDataFolder;
    state_ = !shared || WebStorage::OwnsSaves() ? State::Held : State::HeldElsewhere;
}

DataFolderLock::~DataFolderLock() = default;

#else

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    // Close-on-exec: a program started from the game must not keep the folder locked after it.
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) return;
    int rc;
    do {
        rc = flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
    } else {
        state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
        close(fd_);
        fd_ = -1;
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) close(fd_);
}

#endif

}  // namespace platform
