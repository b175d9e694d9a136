#pragma once
#include <string>
#include <vector>

#include "platform/services/IShareSheet.h"

namespace platform {

// A share sheet for tests: records the requests; each completes when the test says how.
class FakeShareSheet final : public IShareSheet {
public:
    void Share(const ShareRequest& request, ShareCompletion completion) override;
    // Completes the oldest open share; false when none is open.
    bool Complete(ShareResult result, const std::string& target = "fake-target");

    std::vector<ShareRequest> requests;
    size_t openCount() const { return open_.size(); }

private:
    std::vector<ShareCompletion> open_;
};

}  // namespace platform
