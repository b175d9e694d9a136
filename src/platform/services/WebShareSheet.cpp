/*
 * Hands a share request to the page's script and brings the answer back as a completion on the
 * main thread. Share reads the file, stores a pending entry under a new id and calls
 * velmora_share, which uses the browser's sheet or starts a download. The script later returns the
 * id with a code, and Answer removes the entry and posts its completion. Entries of different
 * sheets share one map.
 */
#ifdef __EMSCRIPTEN__
#include "platform/services/WebShareSheet.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace {

// Answers from the page's script, so that no string has to travel back.
enum AnswerCode { kShared = 0, kDownloaded = 1, kCancelled = 2, kFailed = 3 };

// Only the extension counts, with ASCII capitals lowered first: "Photo.JPG" gives ".jpg" and so
// "image/jpeg".
std::string GuessMimeType(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".txt") return "text/plain";
    return "application/octet-stream";
}

}  // namespace

// Called by name from the script alone, so it needs C linkage and must be kept from the linker's
// removal.
extern "C" EMSCRIPTEN_KEEPALIVE void velmora_web_share_answer(int id, int code) {
    platform::WebShareSheet::Answer(id, code);
}

// The bytes are copied out of the game's memory before this returns. The browser's sheet is
// used only when it says it can take this request; a download needs nothing from the player.
EM_JS(void, velmora_share, (int id, const char* fileName, const char* mimeType, const unsigned char* bytes, int size,
                            const char* text, const char* address), {
    // The page tells the player what came of it (shared, downloaded, failed).
    var answer = function(code) {
        Module['_velmora_web_share_answer'](id, code);
        if (typeof document !== 'undefined') document.dispatchEvent(new CustomEvent('velmora-share', {detail: code}));
    };
    var name = UTF8ToString(fileName);
    var words = UTF8ToString(text);
    var url = UTF8ToString(address);
    var blob = size > 0 ? new Blob([HEAPU8.slice(bytes, bytes + size)], {type: UTF8ToString(mimeType)}) : null;
    var data = {};
    if (words) data.text = words;
    if (url) data.url = url;
    if (blob && typeof File === 'function') data.files = [new File([blob], name, {type: blob.type})];
    var canShare = typeof navigator.share === 'function' &&
                   (typeof navigator.canShare !== 'function' || navigator.canShare(data));
    if (canShare) {
        navigator.share(data).then(function() { answer(0); }, function(e) {
            answer(e && e.name === 'AbortError' ? 2 : 3);
        });
        return;
    }
    try {
        // Without a file the non-empty parts become lines of a text file: the text "Hi" and no
        // address give "Hi" and a line end.
        if (!blob) {
            blob = new Blob([[words, url].filter(function(s) { return s; }).join('\n') + '\n'], {type: 'text/plain'});
            name = 'shared.txt';
        }
        var link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        link.style.display = 'none';
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The browser may still be reading the blob after click() returns, so its address is
        // released a minute later.
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
        // Reports that the download was started, not finished, and does so from a later event-loop
        // turn, after Share has returned.
        setTimeout(function() { answer(1); }, 0);
    } catch (e) {
        setTimeout(function() { answer(3); }, 0);
    }
});

namespace platform {

std::map<int, WebShareSheet::Pending>& WebShareSheet::PendingShares() {
    static std::map<int, Pending> pending;
    return pending;
}

WebShareSheet::WebShareSheet(MainThreadDispatcher& dispatcher) : dispatcher_(dispatcher) {}

// Pending entries share this flag, so they can still read it after the sheet is gone.
WebShareSheet::~WebShareSheet() { *alive_ = false; }

void WebShareSheet::Share(const ShareRequest& request, ShareCompletion completion) {
    auto fail = [&](const std::string& why) {
        Log::Error("Share sheet: " + why);
        if (completion)
            dispatcher_.Post([completion = std::move(completion)] { completion(ShareResult::Failure, ""); });
    };
    if (request.file.empty() && request.text.empty() && request.url.empty()) return fail("nothing to share");
    std::vector<unsigned char> bytes;
    if (!request.file.empty()) {
        std::ifstream in(request.file, std::ios::binary);
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A failed open sets the fail bit without end-of-file and stops here; an empty file passes
        // and is caught by the next check.
        if (!in && !in.eof()) return fail("cannot read " + request.file.string());
        if (bytes.empty()) return fail("no file to attach at " + request.file.string());
    }
    // One counter for every sheet, because their entries share one map and ids must not collide.
    static int nextId = 0;
    const int id = ++nextId;
    PendingShares()[id] = Pending{alive_, &dispatcher_, std::move(completion)};
    const std::string name = request.file.empty() ? std::string() : request.file.filename().string();
    const std::string mime = request.mimeType.empty() ? GuessMimeType(request.file) : request.mimeType;
    velmora_share(id, name.c_str(), mime.c_str(), bytes.data(), static_cast<int>(bytes.size()), request.text.c_str(),
                  request.url.c_str());
}

void WebShareSheet::Answer(int id, int code) {
    auto& pending = PendingShares();
    auto it = pending.find(id);
    if (it == pending.end()) return;
    // Taken out before anything else, so a second answer for the same id finds nothing and the
    // completion is posted at most once.
    Pending share = std::move(it->second);
    pending.erase(it);
    // The flag is checked before the dispatcher pointer is used: the dispatcher has to outlive the
    // sheet, not the pending entry.
    if (!*share.sheetAlive || !share.completion) return;
    ShareResult result = ShareResult::Failure;
    std::string target;
    if (code == kShared || code == kDownloaded) {
        result = ShareResult::Success;
        target = code == kShared ? kShareTarget : kDownloadTarget;
    } else if (code == kCancelled) {
        result = ShareResult::Cancelled;
    }
    share.dispatcher->Post(
        [completion = std::move(share.completion), result, target] { completion(result, target); });
}

}  // namespace platform

#endif
