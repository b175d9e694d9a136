#include "platform/store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

std::string Reason(int error) { return std::strerror(error); }

bool WriteAll(int fd, const void* data, size_t size, std::string& error) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = Reason(n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool WriteInPlace(const std::filesystem::path& file, const void* data, size_t size, std::string& error) {
    // Without a reader a pipe is refused at once instead of blocking the game.
    int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool ok = WriteAll(fd, data, size, error);
    if (::close(fd) != 0 && ok) {
        error = Reason(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& file, const void* data, size_t size, std::string& error) {
    error.clear();
    std::error_code ec;
    std::filesystem::path target = file;
    // A link is followed, so the file it names is replaced and the link stays.
    if (std::filesystem::is_symlink(file, ec)) {
        std::filesystem::path resolved = std::filesystem::canonical(file, ec);
        if (!ec) target = resolved;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "it is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) return WriteInPlace(target, data, size, error);
    }

    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The final name gets the usual permissions, not the private ones of a temporary file.
    fchmod(fd, 0644);
    // A full disk can show only when the data is flushed, so the flush is checked too.
    bool ok = WriteAll(fd, data, size, error);
    if (ok && ::fsync(fd) != 0) {
        error = Reason(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = Reason(errno);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = Reason(errno);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace platform
