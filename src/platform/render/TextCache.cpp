/*
 * Keeps rendered texts so that one drawn again with the same layout reuses its picture. Get stamps
 * each entry it returns with the running frame number; EndFrame advances that number and drops
 * entries by the age of their stamps, so it belongs after the frame's Get calls.
 */
#include "platform/render/TextCache.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/render/Fonts.h"
#include "platform/render/Texture.h"

namespace platform {

std::shared_ptr<Texture> TextCache::Get(std::string_view utf8, const TextStyle& style, float width) {
    if (utf8.empty()) return nullptr;
    // Only the width matters for wrapping; unwrapped text shares one entry for any width.
    int wrapWidth = style.wrap ? static_cast<int>(std::lround(width)) : -1;
    // The vertical alignment is not part of the key, so styles differing only there share a
    // picture.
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
        // Four bytes a pixel: 200x50 counts as 40000. A null picture is kept too, with 0 bytes.
        if (e.texture) e.bytes = size_t(e.texture->width()) * size_t(e.texture->height()) * 4;
        bytes_ += e.bytes;
        it = entries_.emplace(key_, std::move(e)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

void TextCache::EndFrame(uint64_t keepFrames) {
    ++frame_;
    if (frame_ % 30 == 0)
        for (auto it = entries_.begin(); it != entries_.end();) {
            // With keepFrames 120, a text last used at 10 survives the sweep at 120 (age 110) and
            // goes at 150 (age 140).
            if (frame_ - it->second.lastUsed > keepFrames) {
                bytes_ -= it->second.bytes;
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    if (bytes_ <= kMaxBytes) return;
    // The texts drawn longest ago go until the rest fit; those of this frame stay.
    std::vector<std::pair<uint64_t, const std::string*>> byAge;
    for (const auto& [key, entry] : entries_)
        if (entry.lastUsed + 1 < frame_) byAge.emplace_back(entry.lastUsed, &key);
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [used, key] : byAge) {
        if (bytes_ <= kMaxBytes) break;
        auto it = entries_.find(*key);
        bytes_ -= it->second.bytes;
        entries_.erase(it);
    }
}

}  // namespace platform
