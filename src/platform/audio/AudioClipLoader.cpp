#include "platform/audio/AudioClipLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/audio/AudioClipRequest.h"
#include "platform/core/Log.h"
#include "platform/store/Resources.h"

namespace platform {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

std::string LowerExtension(std::string_view path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

AudioClipLoader::AudioClipLoader(const AudioDevice* output) : output_(output) {}

AudioClipLoader::~AudioClipLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& p : pending_)
        if (p.job && p.job->done && !p.job->consumed) AudioDevice::FreeSound(p.job->result.sound);
}

std::optional<AudioClipLoader::Found> AudioClipLoader::Locate(std::string_view path) const {
    // Refusals are logged by Resources, once, before any extension is tried.
    auto base = Resources::Resolve(path);
    if (!base) return std::nullopt;
    std::string ext = LowerExtension(path);
    std::vector<std::string> names;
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

const AudioDevice* AudioClipLoader::DecodingDevice(std::string_view path) const {
    if (output_) return output_;
    std::string error;
    const AudioDevice* decoder = AudioDevice::EnsureSharedDecoder(error);
    if (!decoder) Log::Error("Audio clip " + std::string(path) + " cannot be decoded: " + error);
    return decoder;
}

AudioDevice::Decoded AudioClipLoader::DecodeFile(const AudioDevice& device, const std::filesystem::path& file,
                                                 std::atomic<float>* progress) {
    AudioDevice::Decoded out;
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        out.error = "cannot be read";
        return out;
    }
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
    if (progress) progress->store(0.5f);
    out = device.Decode(bytes);
    // Headless a clip only needs its length; the samples would be dead weight.
    if (!device.hasOutput() && out.sound) {
        AudioDevice::FreeSound(out.sound);
        out.sound = nullptr;
    }
    if (progress) progress->store(0.9f);
    return out;
}

AudioClipPtr AudioClipLoader::Adopt(const Found& found, std::string_view path, AudioDevice::Decoded& decoded) {
    if (auto it = cache_.find(found.key); it != cache_.end()) {
        AudioDevice::FreeSound(decoded.sound);
        decoded.sound = nullptr;
        return it->second;
    }
    if (!decoded.error.empty()) {
        Log::Error("Audio clip " + std::string(path) + " cannot be decoded: " + decoded.error);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(found.name, static_cast<float>(decoded.seconds), decoded.sound);
    decoded.sound = nullptr;
    cache_.emplace(found.key, clip);
    return clip;
}

AudioClipPtr AudioClipLoader::Load(std::string_view path) {
    auto found = Locate(path);
    if (!found) return nullptr;
    if (auto it = cache_.find(found->key); it != cache_.end()) return it->second;
    const AudioDevice* device = DecodingDevice(path);
    if (!device) return nullptr;
    auto decoded = DecodeFile(*device, found->file, nullptr);
    return Adopt(*found, path, decoded);
}

std::shared_ptr<AudioClipRequest> AudioClipLoader::LoadAsync(std::string_view path) {
    auto request = std::make_shared<AudioClipRequest>();
    Pending pending;
    pending.request = request;
    pending.path = std::string(path);
    auto found = Locate(path);
    const AudioDevice* device = nullptr;
    if (found && !cache_.count(found->key)) {
        device = DecodingDevice(path);
        if (!device) found.reset();
    }
    if (found) {
        pending.key = found->key;
        pending.name = found->name;
        if (auto it = cache_.find(found->key); it != cache_.end()) {
            pending.clip = it->second;
        } else {
            // A file already being decoded is decoded once for every request.
            for (const Pending& other : pending_)
                if (other.job && other.key == found->key) pending.job = other.job;
            if (!pending.job) {
                pending.job = std::make_shared<Job>();
                pending.job->file = found->file;
                pending.job->device = device;
                StartWorker();
                {
                    std::lock_guard lock(mutex_);
                    queue_.push_back(pending.job);
                }
                wake_.notify_one();
            }
        }
    }
    pending_.push_back(std::move(pending));
    return request;
}

void AudioClipLoader::Pump() {
    std::vector<Pending> ready;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->job && !it->job->done.load(std::memory_order_acquire)) {
            it->request->SetProgress(it->job->progress.load());
            ++it;
            continue;
        }
        ready.push_back(std::move(*it));
        it = pending_.erase(it);
    }
    for (Pending& p : ready) {
        if (p.job) {
            if (auto it = cache_.find(p.key); it != cache_.end()) {
                p.clip = it->second;
            } else if (!p.job->consumed) {
                p.job->consumed = true;
                p.clip = Adopt(Found{p.job->file, p.key, p.name}, p.path, p.job->result);
            }
        }
        p.request->asset_ = p.clip;
    }
    // Completion handlers may start new loads; they go to the next Pump.
    for (Pending& p : ready) p.request->Complete();
}

int AudioClipLoader::UnloadUnused() {
    return static_cast<int>(std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; }));
}

void AudioClipLoader::StartWorker() {
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
}

void AudioClipLoader::WorkerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        job->progress.store(0.1f);
        job->result = DecodeFile(*job->device, job->file, &job->progress);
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
