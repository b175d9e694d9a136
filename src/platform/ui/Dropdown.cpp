/*
 * Keeps a chosen index, shows its text in the caption and builds the list of options when clicked.
 * Show creates a separate root canvas holding a blocker, a scrolling panel and one item per
 * option; Hide destroys it all, so each opening starts from the current options and value. A click
 * on an item goes through Pick, which closes the list and then sets the value. Changing the
 * options also closes the list, because built items are not updated.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/Button.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITree.h"

namespace platform {
namespace {

// Above every canvas the game makes.
constexpr int kListSortingOrder = 30000;

// The invisible full-screen layer under the open list: a press on it closes the list.
class DropdownBlocker final : public PointerHandler {
public:
    // The list is a root of its own and not a child of the dropdown, so the link is a Ref tested
    // before use.
    Ref<Dropdown> owner;
    void OnPointerDown(const PointerEventData&) override {
        if (owner) owner->Hide();
    }
};

void Stretch(RectLayout& r) {
    // Anchors on opposite corners with no extra size make the rectangle equal to its parent's.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = {0, 0};
}

// A full-width row pinned to the top of its parent at `top`.
void Row(RectLayout& r, float top, float height) {
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 0};
    r.pivot = {0.5f, 0};
    r.anchoredPosition = {0, top};
    r.sizeDelta = {0, height};
}

}  // namespace

void Dropdown::SetOptions(std::vector<std::string> options) {
    Hide();  // an open list would show the old options
    options_ = std::move(options);
    // Clamps the old index to the new options and notifies only if that moves it: index 4 becomes
    // 2 when three options are left.
    Set(value_, true);
    // Set returns early when the index stays the same, but the text at that index may be new.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    Hide();
    options_.insert(options_.end(), options.begin(), options.end());
    // The index stays valid when options are appended; the caption needs this when the list was
    // empty before.
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    // Reset directly, so clearing raises no onValueChanged.
    value_ = 0;
    Hide();
    RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* caption) {
    caption_ = caption;
    RefreshShownValue();
}

void Dropdown::Set(int index, bool sendCallback) {
    // With no options the index can only be 0, which is why RefreshShownValue checks the size
    // before reading options_.
    int last = std::max(0, static_cast<int>(options_.size()) - 1);
    index = std::clamp(index, 0, last);
    if (index == value_) return;
    value_ = index;
    RefreshShownValue();
    if (sendCallback) onValueChanged.Raise(value_);
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = caption_.get())
        caption->SetText(value_ < static_cast<int>(options_.size()) ? options_[static_cast<size_t>(value_)] : "");
}

void Dropdown::OnClick(const PointerEventData&) {
    if (isExpanded()) Hide();
    else Show();
}

void Dropdown::Hide() {
    if (Node* list = list_.get()) Destroy(list);
    // Forgotten at once, so a second Hide has nothing left to destroy.
    list_.Reset();
}

void Dropdown::Pick(int index) {
    Hide();
    SetValue(index);
}

void Dropdown::Show() {
    if (isExpanded() || options_.empty() || !isActiveAndEnabled()) return;
    Canvas* home = Canvas::RootOf(node());
    UIState state;
    if (!home || !UITree::StateOf(node(), state)) return;

    // Built under this node, then made a root of the same scene so it lives and dies with it.
    Node* root = node().CreateChild("Dropdown List");
    root->SetParent(nullptr);
    list_ = root;
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->SetReferenceResolution(home->referenceResolution());
    canvas->SetMatchWidthOrHeight(home->matchWidthOrHeight());
    canvas->SetSortingOrder(kListSortingOrder);
    // Screen pixels are divided by this scale below, so the list is laid out in reference pixels.
    float s = canvas->scaleFactor();
    if (s <= 0) s = 1;

    // Created before the panel and therefore underneath it: presses on the list stay there, those
    // beside it reach the blocker.
    Node* blocker = root->CreateChild("Blocker");
    Stretch(blocker->rect());
    blocker->AddComponent<Image>()->SetColor(Color::Clear());
    blocker->AddComponent<DropdownBlocker>()->owner = this;

    const Rect own = state.rect;
    const float screenH = static_cast<float>(Screen::height()) / s;
    const float itemH = itemHeight_ > 0 ? itemHeight_ : own.h / s;
    const float contentH = itemH * static_cast<float>(options_.size());
    float listH = maxListHeight_ > 0 ? std::min(contentH, maxListHeight_) : contentH;
    const float below = (own.y + own.h) / s, above = own.y / s;
    const float roomBelow = screenH - below, roomAbove = above;
    // Opens downwards if the list fits there or that side has at least as much room. On a screen
    // 1280 high, a button from 1000 to 1080 leaves 200 below and 1000 above, so a list of 800
    // opens upwards with its top at 200.
    bool down = listH <= roomBelow || roomBelow >= roomAbove;
    // Cuts the list to the room on the chosen side but keeps at least one row; the remaining rows
    // are reached by scrolling.
    listH = std::min(listH, std::max(itemH, down ? roomBelow : roomAbove));
    const float top = down ? below : above - listH;

    Node* panel = root->CreateChild("List");
    RectLayout& pr = panel->rect();
    pr.anchorMin = pr.anchorMax = {0, 0};
    pr.pivot = {0, 0};
    pr.anchoredPosition = {own.x / s, top};
    pr.sizeDelta = {own.w / s, listH};
    panel->AddComponent<Image>()->SetColor(itemColor);
    auto* scroll = panel->AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);

    Node* content = panel->CreateChild("Content");
    Row(content->rect(), 0, contentH);
    scroll->SetContent(content);
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) BuildItem(*content, i, itemH);

    // Bring the picked item into view.
    float firstShown = std::clamp(itemH * static_cast<float>(value_), 0.0f, std::max(0.0f, contentH - listH));
    // y grows downwards, so a negative value moves the rows up. For value 8 with rows of 80, a
    // content of 800 and a list of 400, 640 is clamped to 400 and the last rows show.
    content->rect().anchoredPosition.y = -firstShown;
}

// Uses the template if there is one, or else builds a plain row with a label. Both then get the
// same placement, text and click handling, so a template needs neither a Button nor a Graphic on
// its root.
void Dropdown::BuildItem(Node& content, int index, float height) {
    const std::string name = "Item " + std::to_string(index) + ": " + options_[static_cast<size_t>(index)];
    Node* item = nullptr;
    if (itemTemplate_) {
        item = Instantiate(itemTemplate_, &content, name);
    } else {
        item = content.CreateChild(name);
        item->AddComponent<Image>()->SetColor(index == value_ ? selectedItemColor : itemColor);
        Node* label = item->CreateChild("Label");
        Stretch(label->rect());
        // The stretched label is 40 narrower than the row and centred, leaving 20 on each side.
        label->rect().sizeDelta = {-40, 0};
        auto* text = label->AddComponent<Text>();
        text->SetAlignment(TextAnchor::MiddleLeft);
        text->SetColor(itemTextColor);
        text->SetWrap(false);
        if (Text* caption = caption_.get()) {
            text->SetFont(caption->font());
            text->SetFontSize(caption->fontSize());
        } else {
            text->SetFontSize(std::max(1, static_cast<int>(height * 0.5f)));
        }
    }
    // Replaces the layout a template came with: item 3 of height 80 sits at 240.
    Row(item->rect(), height * static_cast<float>(index), height);
    if (Text* text = item->GetComponentInChildren<Text>(true)) text->SetText(options_[static_cast<size_t>(index)]);
    if (!item->GetComponent<Graphic>()) item->AddComponent<Image>()->SetColor(Color::Clear());
    Button* button = item->GetComponent<Button>();
    if (!button) button = item->AddComponent<Button>();
    // The index is captured by value, as the loop that passed it has long ended when the click
    // comes.
    button->onClick.Add(*this, [this, index] { Pick(index); });
}

}  // namespace platform
