/*
 * Turns UTF-8 text into measured lines and then into a texture through SDL_ttf. LayOut and Render
 * both go through LayOutLocked, which finds the font, splits the text into paragraphs, wraps them
 * and measures the lines; Render draws those same lines, so a measured block and a drawn one
 * agree. Check stands apart: it opens a font briefly and leaves the kept ones alone. The helpers
 * take no lock themselves and rely on the public methods to hold the mutex.
 */
#include "platform/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/RuntimeContext.h"
#include "platform/render/Texture.h"
#include "platform/store/Resources.h"

namespace platform {
namespace {

// SDL_ttf is not thread-safe: every call into it holds this.
std::mutex gMutex;

// Opened fonts by resource name under the content root, which belongs to the RuntimeContext.
struct OpenFonts {
    // Keyed by name and pixel size, so one font used at 12 and 20 pixels makes two entries.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    // Holds names without a size: a failure at one size also stops later attempts at other sizes.
    std::set<std::string> failed;
    ~OpenFonts() {
        std::lock_guard lock(gMutex);
        for (auto& [key, font] : fonts) TTF_CloseFont(font);
    }
};

// Call with gMutex held. The returned font stays owned by the map, so callers must not close it;
// null means it could not be opened.
TTF_Font* OpenFont(const std::string& resource, int size) {
    OpenFonts& open = RuntimeContext::State<OpenFonts>();
    auto& fonts = open.fonts;
    auto& failed = open.failed;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        // The set doubles as a log-once memory, because insert reports true just the first time.
        // Starting the library is still tried again on each later call.
        if (failed.insert("").second) Log::Error(std::string("Text cannot be drawn: ") + TTF_GetError());
        return nullptr;
    }
    auto key = std::make_pair(resource, size);
    // Open fonts are looked up before failures, so a size that already works keeps working after
    // another size of the same font has failed.
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (failed.count(resource)) return nullptr;
    TTF_Font* font = nullptr;
    if (auto path = Resources::Resolve(resource)) font = TTF_OpenFont(path->string().c_str(), size);
    if (!font) {
        failed.insert(resource);
        Log::Error("Font \"" + resource + "\" cannot be opened: " + TTF_GetError());
        return nullptr;
    }
    fonts.emplace(key, font);
    return font;
}

int TextWidth(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    // Text that cannot be measured counts as width 0, so it fits on any line.
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Byte length of the UTF-8 sequence starting with `c` (1 for stray bytes).
size_t SeqLen(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// Greedy filling: words join the line while it still fits, and the first that does not starts a
// new one. At least one line is pushed even for an empty paragraph, which keeps blank lines in the
// layout.
void WrapParagraph(TTF_Font* font, const std::string& para, int maxWidth, std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
        size_t next = para.find(' ', i);
        if (next == std::string::npos) next = para.size();
        std::string word = para.substr(i, next - i);
        // An empty line takes the word without a space, so leading spaces vanish. Spaces further
        // in survive: "a  b" splits into "a", "" and "b" and is joined back with both spaces.
        std::string candidate = line.empty() ? word : line + " " + word;
        if (TextWidth(font, candidate) <= maxWidth || (line.empty() && word.empty())) {
            line = std::move(candidate);
        } else {
            if (!line.empty()) out.push_back(std::move(line));
            line.clear();
            // A word wider than the line is cut between characters.
            while (TextWidth(font, word) > maxWidth) {
                size_t cut = 0;
                while (cut < word.size()) {
                    size_t len = SeqLen(static_cast<unsigned char>(word[cut]));
                    // A sequence cut off at the end of the word is shortened to what is there, so
                    // cut never passes the word's end.
                    if (cut + len > word.size()) len = word.size() - cut;
                    // The first character is accepted even when it is too wide; otherwise cut
                    // would stay 0 and the outer loop would never end. With 12-pixel letters and a
                    // 10-pixel line, "WWW" becomes three lines of one letter.
                    if (cut > 0 && TextWidth(font, word.substr(0, cut + len)) > maxWidth) break;
                    cut += len;
                }
                if (cut >= word.size()) break;
                out.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            // The remainder stays open as the current line, so the next word can still join it.
            line = std::move(word);
        }
        if (next >= para.size()) break;
        i = next + 1;
    }
    out.push_back(std::move(line));
}

// Call with gMutex held. The font comes back through the reference so that Render draws with the
// one that was measured; with no font or no text the layout stays empty, with zero sizes.
Fonts::Layout LayOutLocked(std::string_view utf8, const TextStyle& style, float width, TTF_Font*& font) {
    Fonts::Layout layout;
    font = OpenFont(style.font, style.pixelSize > 0 ? style.pixelSize : 1);
    if (!font || utf8.empty()) return layout;
    // Rounds to the nearest pixel: 99.5 gives 100 and 99.4 gives 99. A result of 0 or less turns
    // wrapping off.
    int maxWidth = static_cast<int>(std::floor(width + 0.5f));
    std::string text(utf8);
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Text with CR LF line ends lays out like text with plain LF.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (style.wrap && maxWidth > 0) WrapParagraph(font, para, maxWidth, layout.lines);
        else layout.lines.push_back(para);
        // Testing after the push means a final newline adds an empty last line: "a\n" gives "a"
        // and "".
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    layout.lineSkip = static_cast<int>(std::lround(TTF_FontLineSkip(font) * style.lineSpacing));
    for (auto& l : layout.lines) {
        int w = TextWidth(font, l);
        layout.widths.push_back(w);
        layout.width = std::max(layout.width, w);
    }
    int n = static_cast<int>(layout.lines.size());
    // The last line counts with its full font height, not the skip: three lines with skip 20 and
    // font height 24 make 20 * 2 + 24 = 64.
    layout.height = n > 0 ? layout.lineSkip * (n - 1) + TTF_FontHeight(font) : 0;
    return layout;
}

}  // namespace

Fonts::Layout Fonts::LayOut(std::string_view utf8, const TextStyle& style, float width) {
    std::lock_guard lock(gMutex);
    TTF_Font* font = nullptr;
    return LayOutLocked(utf8, style, width, font);
}

Vec2 Fonts::Measure(std::string_view utf8, const TextStyle& style, float width) {
    // LayOut takes the mutex; locking it here as well would deadlock, since std::mutex is not
    // recursive.
    Layout l = LayOut(utf8, style, width);
    return {static_cast<float>(l.width), static_cast<float>(l.height)};
}

std::shared_ptr<Texture> Fonts::Render(std::string_view utf8, const TextStyle& style, float width) {
    std::lock_guard lock(gMutex);
    TTF_Font* font = nullptr;
    // Uses the locked variant because the mutex is already held and the font is needed for
    // drawing.
    Layout layout = LayOutLocked(utf8, style, width, font);
    // Text made up of blank lines has width 0 and so gives no texture either.
    if (!font || layout.width <= 0 || layout.height <= 0) return nullptr;
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!block) return nullptr;
    // Transparent pixels are white too, so smoothing at glyph edges does not mix in a dark colour.
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        if (layout.lines[i].empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), white);
        if (!line) continue;  // undrawable bytes: that line is left out
        int x = 0;
        // In a block 100 wide, a line of 60 starts at 20 when centred and at 40 when
        // right-aligned.
        if (style.horizontal == HorizontalAlign::Center) x = (layout.width - line->w) / 2;
        else if (style.horizontal == HorizontalAlign::Right) x = layout.width - line->w;
        // The row comes from the line's index, so skipped lines still take up their space.
        SDL_Rect dst{x, static_cast<int>(i) * layout.lineSkip, line->w, line->h};
        // Copy, not blend: blending onto transparent pixels would darken the glyph edges.
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(line, nullptr, block, &dst);
        SDL_FreeSurface(line);
    }
    return Texture::FromSurface(block, "text");
}

std::string Fonts::Check(std::string_view resource) {
    // Fonts are not JSON or CSV, but nothing shipped is anywhere near this.
    constexpr uintmax_t kMaxFontBytes = uintmax_t{64} << 20;
    std::string why = Resources::Unreadable(resource, kMaxFontBytes);
    if (!why.empty()) return why;
    auto path = Resources::Resolve(resource);
    if (!path) return "is not a name inside the content folder";
    std::lock_guard lock(gMutex);
    // The library is shut down at the end only if this call started it; quitting it otherwise
    // would pull it from under the fonts kept open.
    const bool started = !TTF_WasInit();
    if (started && TTF_Init() != 0) return std::string("cannot be checked: ") + TTF_GetError();
    TTF_Font* font = TTF_OpenFont(path->string().c_str(), 16);
    if (!font) why = std::string("is not a font that can be opened (") + TTF_GetError() + ")";
    else TTF_CloseFont(font);
    if (started) TTF_Quit();
    return why;
}

}  // namespace platform
