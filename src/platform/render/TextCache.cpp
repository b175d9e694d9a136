/*
 * Keeps rendered texts under a key built from text and style, stamps each with the frame of its
 * last use, and sweeps out stale ones as frames end.
 */
#include "platform/render/TextCache.h"

#include <cmath>

#include "platform/render/Fonts.h"
#include "platform/render/Texture.h"

namespace platform {

std::shared_ptr<Texture> TextCache::Get(std::string_view utf8, const TextStyle& style, float width) {
    if (utf8.empty()) return nullptr;
    // Only the width matters for wrapping; unwrapped text shares one entry for any width.
    int wrapWidth = style.wrap ? static_cast<int>(std::lround(width)) : -1;
    // Vertical alignment is not in the key, so styles differing only there share a texture. Widths
    // 99.6 and 100.4 both round to 100 and share one too.
    key_.clear();
    key_ += style.font;
    key_ += '\x1f';
    key_ += std::to_string(style.pixelSize) + ',' + std::to_string(wrapWidth) + ',' +
            std::to_string(static_cast<int>(style.horizontal)) + ',' + std::to_string(style.lineSpacing);
    key_ += '\x1f';
    key_.append(utf8);
    auto it = entries_.find(key_);
    if (it == entries_.end()) {
        Entry e;
        e.texture = Fonts::Render(utf8, style, static_cast<float>(wrapWidth));
        it = entries_.emplace(key_, std::move(e)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

void TextCache::EndFrame(uint64_t keepFrames) {
    ++frame_;
    // Sweeps run every 30th frame: with keepFrames 120, a text last used in frame 1 survives frame
    // 120 (age 119) and goes at 150.
    if (frame_ % 30 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > keepFrames) it = entries_.erase(it);
        else ++it;
    }
}

}  // namespace platform
