#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/AsyncOperation.h"

namespace platform {

// An asynchronous clip load. It completes on the main thread, in the frame after the decode
// finished; asset() is then the clip, or null when the load failed (the failure is logged).
class AudioClipRequest : public AsyncOperation {
public:
    const AudioClipPtr& asset() const { return asset_; }

private:
    friend class AudioClipLoader;
    friend class AudioClip;
    AudioClipPtr asset_;
};

}  // namespace platform
