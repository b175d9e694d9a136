/*
 * Converts between a tightly packed RGB buffer and picture files through SDL surfaces. Saving
 * wraps the buffer as a surface, encodes it into memory and then hands the finished bytes to
 * AtomicFile. Loading goes the other way, through a converted surface whose rows are copied out.
 */
#include "platform/render/PixelImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/core/Log.h"
#include "platform/store/AtomicFile.h"

namespace platform {
namespace {
SDL_Surface* Wrap(const PixelImage& img) {
    // A buffer shorter than the size claims would be read past its end.
    if (img.empty() || img.rgb.size() < size_t(img.width) * img.height * 3) return nullptr;
    // The surface borrows the pixels without copying, so the picture must outlive it.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgb.data()), img.width, img.height, 24,
                                              img.width * 3, SDL_PIXELFORMAT_RGB24);
}
}  // namespace

PixelImage::RGB PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const uint8_t* p = rgb.data() + (size_t(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
}

std::vector<uint8_t> PixelImage::EncodeToPNG() const {
    std::vector<uint8_t> out;
    SDL_Surface* s = Wrap(*this);
    if (!s) return out;
    // Grown memory stream: write to a dynamic buffer through a custom RWops.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) { SDL_FreeSurface(s); return out; }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size()); };
    // The stream only appends: seeking reports failure and reading gives nothing.
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
        const auto* b = static_cast<const uint8_t*>(ptr);
        v->insert(v->end(), b, b + size * num);
        return num;
    };
    // Frees the stream alone; the bytes stay in the caller's vector.
    rw->close = [](SDL_RWops* ctx) -> int { SDL_FreeRW(ctx); return 0; };
    // The 1 makes SDL_image close the stream, so it is not freed here. Partial output is dropped
    // on failure.
    if (IMG_SavePNG_RW(s, rw, 1) != 0) out.clear();
    SDL_FreeSurface(s);
    return out;
}

bool PixelImage::SavePNG(const std::filesystem::path& file) const {
    std::vector<uint8_t> png = EncodeToPNG();
    if (png.empty()) {
        Log::Error("Cannot write " + file.string() + ": " + (empty() ? "no picture" : "the picture cannot be encoded"));
        return false;
    }
    std::string error;
    if (!AtomicFile::Write(file, png.data(), png.size(), error)) {
        Log::Error("Cannot write " + file.string() + ": " + error);
        return false;
    }
    return true;
}

PixelImage PixelImage::LoadFile(const std::filesystem::path& file) {
    PixelImage img;
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) return img;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(s);
    if (!c) return img;
    img.width = c->w;
    img.height = c->h;
    img.rgb.resize(size_t(c->w) * c->h * 3);
    // Surface rows may be padded: 5 pixels take 15 bytes but can have a pitch of 16. Copying row
    // by row drops the padding.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(img.rgb.data() + size_t(y) * c->w * 3, static_cast<uint8_t*>(c->pixels) + y * c->pitch, size_t(c->w) * 3);
    SDL_FreeSurface(c);
    return img;
}

}  // namespace platform
