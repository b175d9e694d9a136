/*
 * Turns picture files and raw pixels into RGBA surfaces and shares the named ones through a cache.
 * Loading a PNG by name reads just its header, so the size is known at once while the pixels wait
 * until they are first needed; other formats are decoded right away. Decoded pixels can be dropped
 * again as long as the source path is kept, because the file can be read once more. The cache has
 * its own mutex and each texture another for its decoding, and slow work is done outside the
 * cache's lock.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/store/Resources.h"

namespace platform {
namespace {

std::atomic<uint64_t> gNextId{1};

struct Cache {
    std::mutex mutex;
    // The transparent comparison lets a string_view be looked up without building a std::string.
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> byName;
};
// Names are read under the content root, which belongs to the RuntimeContext: so does this.
Cache& cache() { return RuntimeContext::State<Cache>(); }

// Takes over the surface: it comes back itself when already RGBA, otherwise it is freed and the
// converted copy returned. Null means there was no input or the conversion failed.
SDL_Surface* ToRgba(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// The exact name wins. Extensions are tried only for a name without one: "Park" is tried as
// "Park", then "Park.png", then "Park.svg", while "Park.jpg" is tried just as written.
std::optional<std::filesystem::path> FindPicture(std::string_view name) {
    auto path = Resources::Resolve(name);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (std::filesystem::is_regular_file(*path, ec)) return path;
    if (!path->has_extension()) {
        // Each name tried is checked on its own: "Park.png" may be a link out of the root.
        for (const char* ext : {".png", ".svg"}) {
            auto candidate = Resources::Resolve(std::string(name) + ext);
            if (candidate && std::filesystem::is_regular_file(*candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

enum class Header { NotPng, Ok, Damaged };

// Width and height from a PNG's header, before anything of the picture is read.
Header PngSize(const std::filesystem::path& file, int& width, int& height) {
    // Enough for the 8-byte signature, the first chunk's length and type (4 bytes each), then
    // width at 16 and height at 20.
    unsigned char b[24];
    std::FILE* f = std::fopen(file.c_str(), "rb");
    // A file that cannot be opened also counts as NotPng, which leaves the error to the caller's
    // path for other formats.
    if (!f) return Header::NotPng;
    const size_t got = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    if (got < 8 || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0) return Header::NotPng;
    if (got < sizeof b || std::memcmp(b + 12, "IHDR", 4) != 0) return Header::Damaged;
    // PNG numbers are big-endian: bytes 00 00 02 80 give 2 * 256 + 128 = 640. Widening to uint32_t
    // before the shift keeps a high first byte from overflowing int.
    auto be = [&](int at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    const uint32_t w = be(16), h = be(20);
    // The upper bound is what makes the casts to int below lossless.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return Header::Damaged;
    width = int(w);
    height = int(h);
    return Header::Ok;
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Why a picture of this size is refused, or "".
std::string TooLarge(int width, int height) {
    if (width <= Texture::MaxSide && height <= Texture::MaxSide) return {};
    return "is " + SizeText(width, height) + " pixels; a picture may be at most " + std::to_string(Texture::MaxSide) +
           " pixels on a side";
}

// A PNG decoded straight into an RGBA surface: no second full copy in the file's own layout
// (RGB, grey, palette) exists on the way. Null with `why` set when the file does not decode.
SDL_Surface* DecodePngRgba(const std::filesystem::path& file, std::string& why) {
    png_image image{};
    // libpng refuses the struct unless the version is set before reading begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        why = image.message;
        png_image_free(&image);
        return nullptr;
    }
    // Set between begin and finish, this asks libpng to convert whatever layout the file has into
    // the surface's byte order.
    image.format = PNG_FORMAT_RGBA;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(image.width), int(image.height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        why = SDL_GetError();
        png_image_free(&image);
        return nullptr;
    }
    // The row stride counts components, which are one byte each in this format, so SDL's pitch can
    // be passed as it is.
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        why = image.message;
        png_image_free(&image);
        SDL_FreeSurface(s);
        return nullptr;
    }
    png_image_free(&image);
    return s;
}

}  // namespace

// Fills in the pixels of a texture that Load created from its header alone. The mutex lets one
// thread decode while others wait.
void Texture::DecodePending() const {
    std::lock_guard lock(decodeMutex_);
    // Another thread may have finished the decode while this one waited for the lock. Relaxed is
    // enough here because the mutex already orders the two.
    if (decoded_.load(std::memory_order_relaxed)) return;
    auto* self = const_cast<Texture*>(this);
    std::string why;
    SDL_Surface* s = DecodePngRgba(source_, why);
    if (!s) {
        Log::Error("Picture \"" + name_ + "\" cannot be read: " + why);
        self->source_.clear();  // nothing to read again later
    } else {
        // The pixels a picture always had: no new version for the renderer to refresh.
        const uint64_t version = version_;
        // Adopt raises version_, which is why the old value is saved before and put back after.
        self->Adopt(s);
        self->version_ = version;
    }
    // Set after a failure too, so a broken file is reported once and not on each access. The
    // release order makes the fields written above visible to a thread that reads the flag with
    // acquire.
    decoded_.store(true, std::memory_order_release);
}

// Returns whether the pixels are now absent and can be read again from source_. Without a source
// the surface is the only copy, so it stays. Size, version and opacity are left untouched, so they
// remain usable while the pixels are gone.
bool Texture::ReleasePixels() {
    std::lock_guard lock(decodeMutex_);
    if (source_.empty()) return false;
    if (!decoded_.load(std::memory_order_relaxed)) return true;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    decoded_.store(false, std::memory_order_release);
    return true;
}

Texture::~Texture() {
    if (surface_) SDL_FreeSurface(surface_);
}

// Takes ownership of the surface, frees the one before and derives size and opacity from the new
// one. Null leaves an empty 0x0 texture that is not opaque.
void Texture::Adopt(SDL_Surface* surface) {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = surface;
    width_ = surface ? surface->w : 0;
    height_ = surface ? surface->h : 0;
    ++version_;
    opaque_ = surface_ != nullptr;
    if (surface_) {
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_BLEND);
        // One alpha byte below 255 settles it: the break ends the row and the loop condition ends
        // the rest. Rows are found through pitch, as they may be padded beyond width * 4 bytes.
        for (int y = 0; y < height_ && opaque_; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
            for (int x = 0; x < width_; ++x)
                if (row[x * 4 + 3] != 255) { opaque_ = false; break; }
        }
    }
}

// Owns the surface from the call on, even when the conversion fails and null is returned.
std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    surface = ToRgba(surface);
    if (!surface) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->id_ = gNextId++;
    t->name_ = std::move(name);
    t->Adopt(surface);
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba, std::string name) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Without source pixels the surface keeps SDL's zero fill, which is fully transparent. The
    // input is tightly packed while the surface's rows may be padded, hence the copy row by row.
    if (rgba)
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + size_t(y) * width * 4, size_t(width) * 4);
    return FromSurface(s, std::move(name));
}

void Texture::SetPixels(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return;
    EnsurePixels();  // a decode still to come must not overwrite these
    // The new pixels exist in no file, so clearing the path makes ReleasePixels refuse to drop
    // them.
    source_.clear();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + size_t(y) * width * 4, size_t(width) * 4);
    // Unlike a late decode, this keeps the raised version_, since the picture really changed.
    Adopt(s);
}

Color Texture::GetPixel(int x, int y) const {
    EnsurePixels();
    // Outside the picture, or when its file could not be decoded, the answer is transparent and
    // not an error.
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Gives the reason a file would be refused, or "" when none is found. Nothing is decoded: a PNG is
// judged by its header, another format merely by being a regular file.
std::string Texture::CheckFile(const std::filesystem::path& file) {
    int width = 0, height = 0;
    switch (PngSize(file, width, height)) {
        case Header::Damaged: return "is not a readable PNG: its header is damaged";
        case Header::Ok: return TooLarge(width, height);
        case Header::NotPng: break;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return "cannot be read";
    return {};
}

std::string Texture::Check(std::string_view resourceName) {
    if (resourceName.find('\0') != std::string_view::npos) return "has a NUL byte in its name; names are plain text";
    auto file = FindPicture(resourceName);
    if (!file) return "is not shipped (no such picture in the content folder)";
    return CheckFile(*file);
}

// Reads a file by path, bypassing the cache and decoding at once, so each call gives a separate
// texture.
std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
    int width = 0, height = 0;
    const Header header = PngSize(file, width, height);
    // Checked before decoding, so an oversized PNG never gets a surface allocated.
    if (header == Header::Ok && !TooLarge(width, height).empty()) {
        Log::Error("Picture " + file.string() + " refused: it " + TooLarge(width, height));
        return nullptr;
    }
    if (header == Header::Damaged) {
        Log::Error("Cannot load picture " + file.string() + ": its PNG header is damaged");
        return nullptr;
    }
    if (header == Header::Ok) {
        std::string why;
        SDL_Surface* png = DecodePngRgba(file, why);
        if (!png) {
            Log::Error("Cannot load picture " + file.string() + ": " + why);
            return nullptr;
        }
        return FromSurface(png, file.filename().string());
    }
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) {
        Log::Error("Cannot load picture " + file.string() + ": " + IMG_GetError());
        return nullptr;
    }
    if (std::string why = TooLarge(s->w, s->h); !why.empty()) {
        SDL_FreeSurface(s);
        Log::Error("Picture " + file.string() + " refused: it " + why);
        return nullptr;
    }
    auto t = FromSurface(s, file.filename().string());
    if (!t) Log::Error("Cannot convert picture " + file.string());
    return t;
}

// Failures return null and are not cached, so a later call for the same name tries again.
std::shared_ptr<Texture> Texture::Load(std::string_view resourceName) {
    Cache& c = cache();
    {
        // Held for the lookup only: reading a file below does not block threads that want other
        // pictures.
        std::lock_guard lock(c.mutex);
        if (auto it = c.byName.find(resourceName); it != c.byName.end()) return it->second;
    }
    auto file = FindPicture(resourceName);
    if (!file) {
        Log::Error("Picture not found: \"" + std::string(resourceName) + "\"");
        return nullptr;
    }
    std::shared_ptr<Texture> t;
    int width = 0, height = 0;
    const Header header = PngSize(*file, width, height);
    if (header == Header::Damaged) {
        Log::Error("Picture \"" + std::string(resourceName) + "\" cannot be read: its PNG header is damaged");
        return nullptr;
    }
    if (header == Header::Ok && !TooLarge(width, height).empty()) {
        Log::Error("Picture \"" + std::string(resourceName) + "\" refused: it " + TooLarge(width, height));
        return nullptr;
    }
    if (header == Header::Ok) {
        t.reset(new Texture());
        t->id_ = gNextId++;
        t->name_ = std::string(resourceName);
        t->width_ = width;
        t->height_ = height;
        t->source_ = *file;
        // Marks the pixels as still to come; DecodePending later reads them from source_.
        t->decoded_.store(false, std::memory_order_release);
    } else {
        SDL_Surface* s = IMG_Load(file->string().c_str());
        if (!s) {
            Log::Error("Picture \"" + std::string(resourceName) + "\" cannot be read: " + IMG_GetError());
            return nullptr;
        }
        // Other formats tell their size only once decoded.
        if (std::string why = TooLarge(s->w, s->h); !why.empty()) {
            SDL_FreeSurface(s);
            Log::Error("Picture \"" + std::string(resourceName) + "\" refused: it " + why);
            return nullptr;
        }
        t = FromSurface(s, std::string(resourceName));
        if (!t) {
            Log::Error("Picture \"" + std::string(resourceName) + "\" cannot be converted");
            return nullptr;
        }
    }
    std::lock_guard lock(c.mutex);
    // emplace leaves an existing entry alone, so the thread that comes second returns the first
    // one's texture and its own t is discarded.
    auto [it, inserted] = c.byName.emplace(std::string(resourceName), t);
    return it->second;  // another thread may have loaded it meanwhile: keep one copy
}

int Texture::ReleaseUnused() {
    Cache& c = cache();
    std::vector<std::shared_ptr<Texture>> dropped;  // freed outside the lock
    {
        std::lock_guard lock(c.mutex);
        for (auto it = c.byName.begin(); it != c.byName.end();) {
            // A count of 1 means the cache is the sole owner. Load hands out its copies under this
            // same mutex, so no new owner can come from there between the test and the erase.
            if (it->second.use_count() == 1) {
                dropped.push_back(std::move(it->second));
                it = c.byName.erase(it);
            } else {
                ++it;
            }
        }
    }
    return static_cast<int>(dropped.size());
}

// The largest frame number puts nearly any stamp before it, so when a picture was last shown stops
// mattering.
int Texture::ReleaseCachedPixels() { return ReleasePixelsShownBefore(UINT64_MAX); }

// The comparison is strict: with frame 100, a picture last shown at 99 loses its pixels and one
// shown at 100 keeps them.
int Texture::ReleasePixelsShownBefore(uint64_t frame) {
    // The copied pointers keep the textures alive once the cache is unlocked. ReleasePixels may
    // have to wait for a running decode, and waiting under the cache's lock would stall each Load.
    std::vector<std::shared_ptr<Texture>> held;
    {
        std::lock_guard lock(cache().mutex);
        for (auto& [name, texture] : cache().byName)
            if (texture->pixelsHeld() && texture->shownAt_.load(std::memory_order_relaxed) < frame)
                held.push_back(texture);
    }
    int released = 0;
    for (const auto& texture : held)
        if (texture->ReleasePixels()) ++released;
    return released;
}

size_t Texture::cachedCount() {
    std::lock_guard lock(cache().mutex);
    return cache().byName.size();
}

// Tells whether the name has an entry, not whether its pixels are decoded.
bool Texture::IsCached(std::string_view resourceName) {
    std::lock_guard lock(cache().mutex);
    return cache().byName.find(resourceName) != cache().byName.end();
}

}  // namespace platform
