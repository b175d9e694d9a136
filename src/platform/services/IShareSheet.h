#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

enum class ShareResult { Success, Failure, Cancelled };
// "Success", "Failure", "Cancelled"
const char* ShareResultName(ShareResult result);

struct ShareRequest {
    std::filesystem::path file;  // empty: no attachment
    std::string mimeType;        // empty: guessed by the device
    std::string text;
    std::string url;
};

// result, and the name of the target the player chose ("" when none).
using ShareCompletion = std::function<void(ShareResult, const std::string& target)>;

// The device's share sheet. Main thread; the completion arrives later, on the main thread.
// The file is read before Share() returns, so the caller may overwrite it right after.
class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    virtual void Share(const ShareRequest& request, ShareCompletion completion) = 0;
};

}  // namespace platform
