#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace platform {

class AudioClipRequest;

// Loads clips by resource path ("Audio/Theme"; OGG or WAV, the extension may be left out:
// ".ogg" is tried, then ".wav") and caches them by file, so every source shares one copy.
// Loading reads only the file's headers (its length); the samples are decoded on a worker
// thread (at once, where the build has no threads) when a sound output first plays the clip,
// and never headless. Names that would leave
// the content root are refused. Failures are logged and give null.
// Owned by the AudioSystem; main thread, except the decoding worker it runs.
class AudioClipLoader {
public:
    // `output`: the open sound output clips are decoded for, or null (headless).
    explicit AudioClipLoader(const AudioDevice* output);
    ~AudioClipLoader();  // waits for the decode in progress; unfinished requests never complete
    AudioClipLoader(const AudioClipLoader&) = delete;
    AudioClipLoader& operator=(const AudioClipLoader&) = delete;

    // The output that has just opened (once, before any decode): clips are decoded for it from
    // the next request on, so a source already playing joins it.
    void SetOutput(const AudioDevice* output);

    AudioClipPtr Load(std::string_view path);
    // The request completes in the next Pump, on the main thread.
    std::shared_ptr<AudioClipRequest> LoadAsync(std::string_view path);
    // Drops the cached clips that nothing else references; returns how many.
    int UnloadUnused();
    // Once a frame: hands decoded samples to their clips and completes the requests.
    void Pump();
    // Blocks until the worker has decoded everything queued (tests, and loading screens that
    // would rather wait than poll).
    void WaitIdle();
    // With an output: queues the decode of a clip's samples once (a later Pump gives the clip
    // its deviceSound). Does nothing headless or for clips without a file.
    void RequestSound(const AudioClipPtr& clip);

    size_t cachedCount() const { return cache_.size(); }
    size_t pendingCount() const { return pending_.size(); }
    size_t decodingCount() const { return jobs_.size(); }

private:
    struct Job {
        std::weak_ptr<AudioClip> clip;
        std::filesystem::path file;
        std::atomic<bool> done{false};
        AudioDevice::Decoded result;  // written before `done`, read after it
    };
    struct Pending {
        std::shared_ptr<AudioClipRequest> request;
        AudioClipPtr clip;
    };
    struct Found {
        std::filesystem::path file;
        std::string key, name;
    };

    std::optional<Found> Locate(std::string_view path) const;
    static AudioDevice::Decoded DecodeFile(const AudioDevice& device, const std::filesystem::path& file);
    void StartWorker();
    void WorkerLoop();

    const AudioDevice* output_;
    std::unordered_map<std::string, AudioClipPtr> cache_;
    std::vector<Pending> pending_;
    std::vector<std::shared_ptr<Job>> jobs_;

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool busy_ = false;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
};

}  // namespace platform
