#pragma once
#ifdef __EMSCRIPTEN__
#include <functional>
#include <map>
#include <memory>

#include "platform/services/IShareSheet.h"
#include "platform/services/MainThreadDispatcher.h"

namespace platform {

// Sharing in a browser: the browser's own share sheet where it has one that takes the request
// (the file, the text and the address), otherwise a download of the file (or, without a file,
// of a text file with the text and the address). The completion comes through the dispatcher
// once the browser has answered: Success with the target kShareTarget or kDownloadTarget,
// Cancelled when the player closed the sheet, Failure otherwise.
class WebShareSheet final : public IShareSheet {
public:
    static constexpr const char* kShareTarget = "browser-share";
    static constexpr const char* kDownloadTarget = "download";

    explicit WebShareSheet(MainThreadDispatcher& dispatcher);
    ~WebShareSheet() override;

    void Share(const ShareRequest& request, ShareCompletion completion) override;

    // The browser's answer to share `id` (called from the page's script).
    static void Answer(int id, int code);

private:
    struct Pending {
        std::shared_ptr<bool> sheetAlive;
        MainThreadDispatcher* dispatcher;
        ShareCompletion completion;
    };
    static std::map<int, Pending>& PendingShares();

    MainThreadDispatcher& dispatcher_;
    // Answers that come after the sheet is gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform

#endif
