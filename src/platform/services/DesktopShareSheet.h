#pragma once
#include <filesystem>
#include <optional>

#include "platform/services/IShareSheet.h"
#include "platform/services/MainThreadDispatcher.h"

namespace platform {

// Sharing on a desktop: each share becomes a new folder "shared/<n>/" of the data folder
// holding a copy of the file, "text.txt" and "address.txt". The completion comes in the next
// frame through the dispatcher: Success with the target "desktop-folder", or Failure with no
// target when nothing could be written (nothing half-written is left behind).
class DesktopShareSheet final : public IShareSheet {
public:
    static constexpr const char* kTarget = "desktop-folder";

    DesktopShareSheet(std::optional<std::filesystem::path> dataFolder, MainThreadDispatcher& dispatcher);

    void Share(const ShareRequest& request, ShareCompletion completion) override;

    // The folder of the last successful share.
    const std::optional<std::filesystem::path>& lastFolder() const { return lastFolder_; }

private:
    // The folder written, or nothing (the reason logged).
    std::optional<std::filesystem::path> Write(const ShareRequest& request);

    const std::optional<std::filesystem::path> folder_;
    MainThreadDispatcher& dispatcher_;
    std::optional<std::filesystem::path> lastFolder_;
};

}  // namespace platform
