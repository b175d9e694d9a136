/*
 * Finds clip files, caches clips by resolved file and moves their decoding off the main thread. A
 * clip's samples travel as a Job: RequestSound queues it, WorkerLoop fills in the result and marks
 * it done, and Pump hands the sound to the clip. The mutex guards only the queue and the stopping
 * and busy flags; the cache, the job list and the pending requests stay on the main thread.
 * Nothing reaches a clip or completes a request until Pump runs.
 */
#include "platform/audio/AudioClipLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "platform/audio/AudioClipRequest.h"
#include "platform/audio/AudioFileInfo.h"
#include "platform/core/Compat.h"
#include "platform/core/Log.h"
#include "platform/store/Resources.h"

namespace platform {

namespace {

// 256 MiB, or 268,435,456 bytes, which also fits the int length that AudioDevice::Decode passes to
// SDL.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

std::string LowerExtension(std::string_view path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

AudioClipLoader::AudioClipLoader(const AudioDevice* output) : output_(output) {}

void AudioClipLoader::SetOutput(const AudioDevice* output) {
    // Headless the worker never started, so nothing reads the old pointer.
    if (output_ || worker_.joinable()) return;
    output_ = output;
}

AudioClipLoader::~AudioClipLoader() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot test the flag, miss the change and then sleep
        // through the notification.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Sounds decoded but not yet pumped still belong to their jobs and are freed here. Pump erases
    // the jobs it hands over, so no sound is freed twice.
    for (auto& job : jobs_)
        if (job->done) AudioDevice::FreeSound(job->result.sound);
}

std::optional<AudioClipLoader::Found> AudioClipLoader::Locate(std::string_view path) const {
    // Refusals are logged by Resources, once, before any extension is tried.
    auto base = Resources::Resolve(path);
    if (!base) return std::nullopt;
    std::string ext = LowerExtension(path);
    std::vector<std::string> names;
    // Only .ogg and .wav count as extensions, in either case. "Theme.v2" is therefore tried as
    // "Theme.v2.ogg" and then "Theme.v2.wav".
    if (ext == ".ogg" || ext == ".wav") names = {std::string(path)};
    else names = {std::string(path) + ".ogg", std::string(path) + ".wav"};
    std::error_code ec;
    for (const std::string& name : names) {
        auto file = name == path ? base : Resources::Resolve(name);
        if (file && std::filesystem::is_regular_file(*file, ec))
            return Found{*file, file->string(), file->stem().string()};
    }
    Log::Warning("Audio clip not found: " + std::string(path));
    return std::nullopt;
}

AudioClipPtr AudioClipLoader::Load(std::string_view path) {
    auto found = Locate(path);
    if (!found) return nullptr;
    // The key is the resolved file, so "Audio/Theme" and "Audio/Theme.ogg" share one clip when the
    // OGG exists.
    if (auto it = cache_.find(found->key); it != cache_.end()) return it->second;
    AudioFileInfo info = AudioFileInfo::Read(found->file);
    if (!info.ok()) {
        Log::Error("Audio clip " + std::string(path) + " cannot be decoded: " + info.error);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(found->name, static_cast<float>(info.seconds), found->file);
    cache_.emplace(found->key, clip);
    return clip;
}

std::shared_ptr<AudioClipRequest> AudioClipLoader::LoadAsync(std::string_view path) {
    // Only the headers are read, which costs less than handing the work to a thread.
    auto request = std::make_shared<AudioClipRequest>();
    // A failed load is queued too, with a null clip, so its request still completes. The entry's
    // own reference keeps UnloadUnused from dropping the clip before the hand-over.
    pending_.push_back(Pending{request, Load(path)});
    return request;
}

void AudioClipLoader::RequestSound(const AudioClipPtr& clip) {
    // Only NotStarted passes, so playing a clip again neither queues a second decode nor retries a
    // failed one.
    if (!output_ || !clip || clip->decoding_ != AudioClip::Decoding::NotStarted) return;
    clip->decoding_ = AudioClip::Decoding::Pending;
    auto job = std::make_shared<Job>();
    // The job holds the clip weakly, so waiting in the queue does not keep it alive; the copied
    // path lets the worker decode without touching the clip.
    job->clip = clip;
    job->file = clip->file();
    jobs_.push_back(job);
    if constexpr (!compat::kThreads) {
        job->result = DecodeFile(*output_, job->file);
        // Even when decoded at once, the sound reaches the clip only in a later Pump, the same as
        // with a worker.
        job->done.store(true, std::memory_order_release);
        return;
    }
    StartWorker();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

AudioDevice::Decoded AudioClipLoader::DecodeFile(const AudioDevice& device, const std::filesystem::path& file) {
    AudioDevice::Decoded out;
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        out.error = "cannot be read";
        return out;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileBytes) {
        out.error = "file too large";
        return out;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        out.error = "cannot be read";
        return out;
    }
    return device.Decode(bytes);
}

void AudioClipLoader::Pump() {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        Job& job = **it;
        // The acquire pairs with the release store after decoding, so once done reads true the
        // whole result is visible here without the mutex.
        if (!job.done.load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        AudioClipPtr clip = job.clip.lock();
        if (!clip) {
            AudioDevice::FreeSound(job.result.sound);  // nothing plays it any more
        } else if (job.result.sound) {
            clip->deviceSound_ = job.result.sound;
            clip->decoding_ = AudioClip::Decoding::Done;
        } else {
            clip->decoding_ = AudioClip::Decoding::Failed;
            Log::Error("Audio clip " + job.file.string() + " cannot be decoded: " + job.result.error);
        }
        job.result.sound = nullptr;
        it = jobs_.erase(it);
    }
    std::vector<Pending> ready;
    // Taking the list away first lets a completion handler append to pending_ without disturbing
    // the loops below.
    ready.swap(pending_);
    // Every asset is set before any request completes, so a handler that looks at another request
    // of the same batch already finds its clip.
    for (Pending& p : ready) p.request->asset_ = p.clip;
    // Completion handlers may start new loads; they go to the next Pump.
    for (Pending& p : ready) p.request->Complete();
}

int AudioClipLoader::UnloadUnused() {
    // A count of 1 means only the cache holds the clip; sources, callers and pending requests each
    // add to it.
    return static_cast<int>(std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; }));
}

void AudioClipLoader::StartWorker() {
    if (!worker_.joinable())
        worker_ = std::thread([this] {
            WorkerLoop();
            AudioDevice::ReleaseThreadState();
        });
}

void AudioClipLoader::WorkerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping wins over a filled queue: jobs still waiting are abandoned, not decoded.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock as the pop, so WaitIdle cannot see an empty queue while this
            // job is still being decoded.
            busy_ = true;
        }
        // A clip let go while it waited is not decoded.
        if (!job->clip.expired()) job->result = DecodeFile(*output_, job->file);
        // Published before busy_ is cleared, so when WaitIdle returns for an idle worker the next
        // Pump finds these jobs done.
        job->done.store(true, std::memory_order_release);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

void AudioClipLoader::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (queue_.empty() && !busy_); });
}

}  // namespace platform
