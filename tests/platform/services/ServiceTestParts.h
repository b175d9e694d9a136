#pragma once
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/IAdPlaceholderView.h"
#include "support/Files.h"

// A component running a test's code in its Update.
class UpdateProbe : public platform::Component {
public:
    std::function<void()> onUpdate;
    int updates = 0;

protected:
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
};

// Records what the ad service asks its placeholder view to draw.
class RecordingAdView : public platform::IAdPlaceholderView {
public:
    explicit RecordingAdView(std::vector<std::string>* calls) : calls_(calls) {}
    void Open(const platform::AdShowing& ad) override { calls_->push_back("open " + ad.placement); }
    void Refresh(const platform::AdShowing& ad) override {
        // One entry per change of what the player sees, not per frame.
        const std::string line = ad.closeAvailable ? "close button" : "countdown " + std::to_string(int(ad.remainingSeconds + 0.999));
        if (calls_->empty() || calls_->back() != line) calls_->push_back(line);
    }
    void Close() override { calls_->push_back("close"); }

private:
    std::vector<std::string>* calls_;
};

using files::ReadFile;
