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
// Names that would leave the content root are refused. Failures are logged and give null.
// Owned by the AudioSystem; main thread, except the decoding worker it runs.
class AudioClipLoader {
public:
    // Decodes with `output` when there is one, otherwise with the shared decoder.
    explicit AudioClipLoader(const AudioDevice* output);
    ~AudioClipLoader();  // waits for the decode in progress; unfinished requests never complete
    AudioClipLoader(const AudioClipLoader&) = delete;
    AudioClipLoader& operator=(const AudioClipLoader&) = delete;

    AudioClipPtr Load(std::string_view path);
    // Decodes on a worker thread; the request completes in Pump on the main thread.
    std::shared_ptr<AudioClipRequest> LoadAsync(std::string_view path);
    // Drops the cached clips that nothing else references; returns how many.
    int UnloadUnused();
    // Once a frame: updates the progress of the requests and completes those that are ready.
    void Pump();
    // Blocks until the worker has decoded everything queued (tests, and loading screens that
    // would rather wait than poll).
    void WaitIdle();

    size_t cachedCount() const { return cache_.size(); }
    size_t pendingCount() const { return pending_.size(); }

private:
    struct Job {
        std::filesystem::path file;
        const AudioDevice* device = nullptr;
        std::atomic<float> progress{0};
        std::atomic<bool> done{false};
        AudioDevice::Decoded result;  // written before `done`, read after it
        bool consumed = false;
    };
    struct Pending {
        std::shared_ptr<AudioClipRequest> request;
        std::shared_ptr<Job> job;  // null: ready at the next Pump with `clip`
        AudioClipPtr clip;
        std::string key, name, path;
    };
    struct Found {
        std::filesystem::path file;
        std::string key, name;
    };

    std::optional<Found> Locate(std::string_view path) const;
    const AudioDevice* DecodingDevice(std::string_view path) const;
    static AudioDevice::Decoded DecodeFile(const AudioDevice& device, const std::filesystem::path& file,
                                           std::atomic<float>* progress);
    AudioClipPtr Adopt(const Found& found, std::string_view path, AudioDevice::Decoded& decoded);
    void StartWorker();
    void WorkerLoop();

    const AudioDevice* output_;
    std::unordered_map<std::string, AudioClipPtr> cache_;
    std::vector<Pending> pending_;

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool busy_ = false;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
};

}  // namespace platform
