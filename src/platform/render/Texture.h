#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

struct SDL_Surface;

namespace platform {

// A picture in memory (RGBA, straight alpha). Pictures loaded by resource name are shared and
// cached: loading the same name again gives the same object until ReleaseUnused() drops the
// ones nothing else holds. A PNG loaded by name is decoded only when its pixels are first
// needed (its size comes from its header), so pictures built but never shown cost nothing.
// The renderer makes its own device copy on first draw and refreshes it when version() changes.
class Texture {
public:
    // A picture under the content root ("Backgrounds/Park.png"; without an extension ".png",
    // then ".svg" is tried). Null, with an error logged naming the resource, when the name is
    // refused or the file is missing or not a picture. Thread-safe.
    static std::shared_ptr<Texture> Load(std::string_view resourceName);
    // A picture file outside the resource cache (tools, tests). Null and logged on failure.
    static std::shared_ptr<Texture> LoadFile(const std::filesystem::path& file);
    // Pictures larger than this on either side are refused; a PNG's size is read from its
    // header before any memory is taken for its pixels.
    static constexpr int MaxSide = 4096;
    // Why the picture could not be loaded (not shipped, damaged header, too large), or "".
    // Reads no more than the header.
    static std::string Check(std::string_view resourceName);
    static std::string CheckFile(const std::filesystem::path& file);
    // A picture from RGBA bytes (width * height * 4), not cached.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba, std::string name = {});
    // Drops cached pictures that nothing outside the cache references; returns how many.
    static int ReleaseUnused();
    static size_t cachedCount();
    // Frees the pixels of every cached picture that has its file to read them from again (when
    // next drawn): for a moment when nothing drawn so far stays on screen. Returns how many.
    static int ReleaseCachedPixels();
    // The same for those last on the screen before `frame` (as the renderer counts its frames)
    // or never: pictures not shown for a while do not keep their pixels.
    static int ReleasePixelsShownBefore(uint64_t frame);
    // True when the resource is in the cache (loaded and not yet released).
    static bool IsCached(std::string_view resourceName);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    uint64_t id() const { return id_; }
    // Grows each time the pixels change.
    uint64_t version() const { return version_; }
    // Every pixel fully opaque (drawn without blending when its tint is opaque too).
    bool opaque() const {
        EnsurePixels();
        return opaque_;
    }

    // Frees the pixels of a PNG loaded by name; they are read from the file again when next
    // needed, same picture and version. False (pixels kept) for pictures that have no file.
    bool ReleasePixels();
    // The pixels are in memory (a picture loaded by name may be waiting to be read).
    bool pixelsHeld() const { return decoded_.load(std::memory_order_acquire) && surface_ != nullptr; }

    // Renderer use: the picture is on the screen in this frame.
    void MarkShown(uint64_t frame) const { shownAt_.store(frame, std::memory_order_relaxed); }

    // Replaces the pixels (RGBA bytes, width * height * 4); the picture no longer follows its file.
    void SetPixels(int width, int height, const uint8_t* rgba);
    // One pixel, straight alpha; transparent black outside the picture.
    Color GetPixel(int x, int y) const;

    // Engine use: the pixels as an SDL surface (ABGR8888 byte order R,G,B,A), owned here;
    // null when the file turned out not to decode (logged once).
    SDL_Surface* surface() const {
        EnsurePixels();
        return surface_;
    }
    // Engine use: takes ownership of a surface (any format; converted to RGBA).
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name);

private:
    Texture() = default;
    void Adopt(SDL_Surface* surface);
    void EnsurePixels() const {
        if (!decoded_.load(std::memory_order_acquire)) DecodePending();
    }
    void DecodePending() const;
    SDL_Surface* surface_ = nullptr;
    // The PNG the pixels come from (empty once replaced or unreadable); `decoded_` is false
    // while they are still to be read from it.
    std::filesystem::path source_;
    mutable std::atomic<bool> decoded_{true};
    mutable std::mutex decodeMutex_;
    mutable std::atomic<uint64_t> shownAt_{0};
    int width_ = 0, height_ = 0;
    uint64_t id_ = 0, version_ = 1;
    bool opaque_ = false;
    std::string name_;
};

}  // namespace platform
