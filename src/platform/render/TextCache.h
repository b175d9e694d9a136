#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/TextStyle.h"

namespace platform {

class Texture;

// Rendered texts of one renderer, kept while they are drawn; a text not drawn for a while is
// dropped, so changing texts do not pile up, and past kMaxBytes of pictures the texts drawn
// longest ago go first (a phrase typed out letter by letter renders a picture per letter).
class TextCache {
public:
    // The picture of the text laid out at `width` (see Fonts::Render); null for empty text.
    std::shared_ptr<Texture> Get(std::string_view utf8, const TextStyle& style, float width);
    // Called once per recorded frame; drops entries unused for `keepFrames` frames.
    void EndFrame(uint64_t keepFrames = 120);
    size_t size() const { return entries_.size(); }
    // Bytes of the pictures kept.
    size_t bytes() const { return bytes_; }
    static constexpr size_t kMaxBytes = 2u << 20;

private:
    struct Entry { std::shared_ptr<Texture> texture; uint64_t lastUsed = 0; size_t bytes = 0; };
    std::unordered_map<std::string, Entry> entries_;
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
    std::string key_;  // reused buffer
};

}  // namespace platform
