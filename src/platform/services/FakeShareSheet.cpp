/*
 * Keeps completions in a queue beside the recorded requests and answers them oldest first.
 */
#include "platform/services/FakeShareSheet.h"

namespace platform {

void FakeShareSheet::Share(const ShareRequest& request, ShareCompletion completion) {
    requests.push_back(request);
    open_.push_back(std::move(completion));
}

bool FakeShareSheet::Complete(ShareResult result, const std::string& target) {
    if (open_.empty()) return false;
    // Taken out of the queue before it runs, so a completion may start another share.
    ShareCompletion completion = std::move(open_.front());
    open_.erase(open_.begin());
    if (completion) completion(result, target);
    return true;
}

}  // namespace platform
