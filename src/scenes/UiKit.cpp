#include "scenes/UiKit.h"

#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"

using namespace platform;

void UiKit::Stretch(Node& node, float margin) {
    RectLayout& r = node.rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = {-2 * margin, -2 * margin};
}

void UiKit::Band(Node& node, float left, float top, float right, float bottom) {
    RectLayout& r = node.rect();
    r.anchorMin = {left, top};
    r.anchorMax = {right, bottom};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = {0, 0};
}

void UiKit::Place(Node& node, Vec2 anchor, Vec2 size) {
    RectLayout& r = node.rect();
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = size;
}

Image* UiKit::AddPanel(Node& node, Color color) {
    auto* image = node.AddComponent<Image>();
    image->SetColor(color);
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
