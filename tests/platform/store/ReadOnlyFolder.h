#pragma once
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

// Makes a file, or a folder and the files in it, read-only for this thread while it lives. A chmod alone does not
// stop a superuser, so the capabilities that override file modes are also dropped from this
// thread's effective set (and raised again at the end). writable() tells whether the path can
// still be written, in which case a test should skip.
class ReadOnlyPath {
public:
    explicit ReadOnlyPath(std::filesystem::path path)
        : path_(std::move(path)), folder_(std::filesystem::is_directory(path_)) {
        if (folder_)
            for (const auto& entry : std::filesystem::directory_iterator(path_)) chmod(entry.path().c_str(), 0444);
        chmod(path_.c_str(), folder_ ? 0555 : 0444);
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
            lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            dropped_ = syscall(SYS_capset, &header_, lowered) == 0;
        }
    }
    ~ReadOnlyPath() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
        chmod(path_.c_str(), folder_ ? 0755 : 0644);
        if (folder_)
            for (const auto& entry : std::filesystem::directory_iterator(path_)) chmod(entry.path().c_str(), 0644);
    }
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    bool writable() const {
        if (!folder_) return std::ofstream(path_, std::ios::app).good();
        const std::filesystem::path probe = path_ / "write-probe";
        bool created = std::ofstream(probe).good();
        if (created) unlink(probe.c_str());
        return created;
    }

private:
    std::filesystem::path path_;
    bool folder_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};
