/*
 * Turns a manifest of pictures into sliced interface art and offers the static helpers that lay
 * out nodes and put panels, icons, labels and buttons on them. Load passes each manifest entry to
 * ReadEntry, which checks it and fetches its picture through ShippedPicture. Bad art costs only a
 * warning: the entry is missing from the set, Find returns null, and AddArtPanel takes null as a
 * request for a flat panel. The button helpers are built from the layout, panel and label helpers,
 * and each layout helper overwrites the node's whole rectangle, so the last one called wins.
 */
#include "scenes/UiKit.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/core/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Texture.h"
#include "platform/store/Json.h"
#include "platform/store/Resources.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {

// Four finite, non-negative numbers.
std::optional<std::array<float, 4>> Quad(const Json& value) {
    if (!value.is_array() || value.size() != 4) return std::nullopt;
    std::array<float, 4> out{};
    for (size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) return std::nullopt;
        const double v = value[i].get<double>();
        // Values above 100000 are refused as well, so the cast to float and the later sums of two
        // sides stay in range.
        if (!std::isfinite(v) || v < 0 || v > 1e5) return std::nullopt;
        out[i] = static_cast<float>(v);
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> HexColor(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // The exact length also guarantees that text[i + 1] exists in the loop, where i takes 1, 3, 5
    // and, for nine characters, 7.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha stays 1 when the text has only six digits.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make 0 to 255, scaled to 0 to 1: "80" is 8 * 16 + 0 = 128, which gives about
        // 0.502, and "FF" gives exactly 1.
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// The entry as art, or nothing with the reason in `why`.
std::optional<UiArt> ReadEntry(const std::string& name, const Json& entry, std::string& why) {
    // The comma operator sets `why` first and then returns the empty optional; the refusals below
    // use the same form.
    if (!entry.is_object()) return why = "it is not an object", std::nullopt;
    auto file = entry.find("file");
    if (file == entry.end() || !file->is_string() || file->get_ref<const std::string&>().empty())
        return why = "it names no file", std::nullopt;
    // A missing border is treated like a malformed one. Padding and text colour are required in
    // the same way.
    auto border = entry.contains("border") ? Quad(entry["border"]) : std::nullopt;
    if (!border) return why = "its border is not four non-negative numbers", std::nullopt;
    auto padding = entry.contains("padding") ? Quad(entry["padding"]) : std::nullopt;
    if (!padding) return why = "its padding is not four non-negative numbers", std::nullopt;
    auto text = entry.contains("text") ? HexColor(entry["text"]) : std::nullopt;
    if (!text) return why = "its text colour is not \"#RRGGBB\"", std::nullopt;

    const std::string& picture = file->get_ref<const std::string&>();
    auto shipped = UiKit::ShippedPicture(picture, name);
    if (!shipped) return why = "its picture \"" + picture + "\" cannot be loaded", std::nullopt;
    const float w = static_cast<float>(shipped->width()), h = static_cast<float>(shipped->height());
    const auto [left, top, right, bottom] = *border;
    // At least one pixel must remain between opposite borders: on a picture 64 wide, 32 + 32 is
    // refused while 31 + 32 leaves one column to stretch.
    if (left + right >= w || top + bottom >= h)
        return why = "its border leaves nothing of the " + std::to_string(shipped->width()) + "x" +
                     std::to_string(shipped->height()) + " picture to stretch",
               std::nullopt;
    const Json* size = entry.contains("size") ? &entry["size"] : nullptr;
    const bool sizeMatches = size && size->is_array() && size->size() == 2 && (*size)[0].is_number() &&
                             (*size)[1].is_number() && (*size)[0].get<double>() == w && (*size)[1].get<double>() == h;
    // A missing or different size only warns. The entry is still used, with its border measured
    // against the real picture.
    if (!sizeMatches)
        Log::Warning("UI art \"" + name + "\": the picture is " + std::to_string(shipped->width()) + "x" +
                     std::to_string(shipped->height()) + ", not the size the manifest gives; its border is read in "
                     "the picture's own pixels");

    UiArt art;
    art.picture = std::move(shipped);
    art.border = {left, top, right, bottom};
    art.padding = {(*padding)[0], (*padding)[1], (*padding)[2], (*padding)[3]};
    art.text = *text;
    return art;
}

}  // namespace

// The result is never null: each failure returns an empty set, so callers can use Find without
// checking the load.
std::shared_ptr<const UiArtSet> UiArtSet::Load(std::string_view manifest) {
    auto set = std::make_shared<UiArtSet>();
    const std::string where(manifest);
    auto path = Resources::Resolve(manifest);
    std::error_code ec;
    // The error_code overload reports a file system failure as false instead of throwing.
    if (!path || !std::filesystem::is_regular_file(*path, ec)) {
        Log::Warning("UI art: no \"" + where + "\"; bubbles and buttons are drawn as flat panels");
        return set;
    }
    auto text = Resources::ReadText(manifest);
    // Parsing is told not to throw, so bad syntax gives a discarded value. Unreadable text is
    // given the same value, and one check covers both.
    Json root = text ? Json::parse(*text, nullptr, false) : Json(Json::value_t::discarded);
    if (root.is_discarded() || !root.is_object()) {
        Log::Warning("UI art: \"" + where + "\" is not a JSON object; bubbles and buttons are drawn as flat panels");
        return set;
    }
    for (const auto& [name, entry] : root.items()) {
        std::string why;
        // A bad entry is logged and skipped without stopping the ones after it.
        if (auto art = ReadEntry(name, entry, why))
            set->_art.emplace(name, std::move(*art));
        else
            Log::Warning("UI art \"" + name + "\" in \"" + where + "\" is left out because " + why +
                         "; its panel is drawn flat");
    }
    return set;
}

const UiArt* UiArtSet::Find(std::string_view name) const {
    // The map's transparent comparison accepts the view without building a string. The pointer
    // returned below lives only as long as the set.
    auto it = _art.find(name);
    return it == _art.end() ? nullptr : &it->second;
}

std::shared_ptr<Texture> UiKit::ShippedPicture(std::string_view picture, std::string_view what) {
    auto path = Resources::Resolve(picture);
    std::error_code ec;
    std::shared_ptr<Texture> texture;
    // Loading is tried only for a regular file. Otherwise `texture` stays null and takes the same
    // warning path as an empty picture.
    if (path && std::filesystem::is_regular_file(*path, ec)) texture = Texture::Load(picture);
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        Log::Warning("UI art: the picture \"" + std::string(picture) + "\" of " + std::string(what) +
                     " is not shipped or cannot be read");
        return nullptr;
    }
    return texture;
}

void UiKit::Stretch(Node& node, float margin) {
    RectLayout& r = node.rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    // sizeDelta is measured against the anchored area, so both sides must be taken off: a margin
    // of 8 gives -16, and a parent 300 wide leaves 284.
    r.sizeDelta = {-2 * margin, -2 * margin};
}

void UiKit::Inset(Node& node, float left, float top, float right, float bottom) {
    RectLayout& r = node.rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    // With a centred pivot, uneven insets also shift the centre. Left 24 and right 0 in a parent
    // 200 wide give a shift of 12 and a width of 176, so the node runs from 24 to 200.
    r.anchoredPosition = {(left - right) / 2, (top - bottom) / 2};
    r.sizeDelta = {-(left + right), -(top + bottom)};
}

void UiKit::Band(Node& node, float left, float top, float right, float bottom) {
    RectLayout& r = node.rect();
    r.anchorMin = {left, top};
    r.anchorMax = {right, bottom};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    // With no extra size the edges lie exactly on the anchors, so the node scales with its parent.
    r.sizeDelta = {0, 0};
}

void UiKit::Place(Node& node, Vec2 anchor, Vec2 size) {
    RectLayout& r = node.rect();
    // Both anchors share one point, so sizeDelta is the node's full size whatever the parent's
    // size.
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = size;
}

void UiKit::Pin(Node& node, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    // The values follow the field order of RectLayout. All are Vec2, so a swapped pair would still
    // compile.
    node.rect() = {anchorMin, anchorMax, pivot, position, size};
}

Image* UiKit::AddPanel(Node& node, Color color) {
    auto* image = node.AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Image* UiKit::AddArtPanel(Node& node, const UiArt* art, Color flat) {
    if (!art) return AddPanel(node, flat);
    auto* image = node.AddComponent<Image>();
    image->SetSprite(art->picture);
    image->SetType(Image::Type::Sliced);
    image->SetBorder(art->border);
    // White leaves the picture's own colours untinted. Padding and text colour in `art` are not
    // applied here; whoever adds the text must use them.
    image->SetColor(Color::White());
    return image;
}

Image* UiKit::AddIcon(Node& node, std::string_view picture, Color flat, std::string_view glyph) {
    auto texture = ShippedPicture(picture, "the \"" + node.name() + "\" icon");
    if (!texture) {
        Image* panel = AddPanel(node, flat);
        AddLabel(node, "Icon", glyph, 52, Parchment);
        return panel;
    }
    auto* image = node.AddComponent<Image>();
    image->SetSprite(std::move(texture));
    image->SetColor(Color::White());
    return image;
}

Text* UiKit::AddText(Node& node, std::string_view text, int fontSize, Color color, TextAnchor alignment, bool bold) {
    auto* label = node.AddComponent<Text>();
    label->SetText(text);
    label->SetFont(bold ? BoldFont : RegularFont);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(alignment);
    return label;
}

Text* UiKit::AddLabel(Node& parent, std::string name, std::string_view text, int fontSize, Color color, float margin,
                      TextAnchor alignment, bool bold) {
    // The text gets a child node of its own, so it can be inset without moving the parent or the
    // image on it.
    Node* node = parent.CreateChild(std::move(name));
    Stretch(*node, margin);
    return AddText(*node, text, fontSize, color, alignment, bold);
}

Button* UiKit::AddButton(Node& parent, std::string name, std::string_view label, Vec2 anchor, Vec2 size) {
    Node* node = parent.CreateChild(std::move(name));
    Place(*node, anchor, size);
    AddPanel(*node, Accent);
    auto* button = node->AddComponent<Button>();
    AddLabel(*node, "Label", label, 34, Parchment, 8, TextAnchor::MiddleCenter, true);
    return button;
}

Button* UiKit::AddGlyphButton(Node& parent, std::string name, float top, Color color, std::string_view glyph) {
    Node* node = parent.CreateChild(std::move(name));
    // Anchored to the parent's top-right corner with y down. The position is that of the centre,
    // so top + 48 puts the upper edge of the 96 square at `top`, and -72 leaves 24 free on the
    // right. A `top` of 24 spans 24 to 120.
    Pin(*node, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-72, top + 48}, {96, 96});
    AddPanel(*node, color);
    // The glyph ignores presses so that they land on the button's own panel.
    AddLabel(*node, "Icon", glyph, 48, Parchment, 0, TextAnchor::MiddleCenter, true)->SetRaycastTarget(false);
    return node->AddComponent<Button>();
}
