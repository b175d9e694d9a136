/*
 * Builds the on-screen button of each story choice and lets the keyboard pick among them.
 * AddVariant takes the template of the requested kind, falls back to a built-in button when the
 * template is absent or produces another kind, then initialises the result and fades it in. Update
 * rereads the container's children on every call, moves the focus, and takes a choice through the
 * button's Click. Creation and keyboard play share only the spawn parent, so without one no key
 * reaches a choice.
 */
#include "story/VariantViewer.h"

#include "platform/core/Button.h"
#include "platform/core/Log.h"
#include "platform/render/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "story/AdButton.h"
#include "story/PurchaseButton.h"
#include "story/SkinChangerButton.h"
#include "story/VariantButton.h"

namespace {
std::string KindName(ConstantKeys::RewardButtons type) { return std::string(ConstantKeys::NameOf(type)); }
}  // namespace

// The enum value is the array index, so an undefined kind is dropped here instead of writing
// outside the array.
void VariantViewer::SetTemplate(ConstantKeys::RewardButtons kind, platform::Prefab t) {
    if (ConstantKeys::IsDefined(kind)) _templates[static_cast<size_t>(kind)] = std::move(t);
}

// The result is never null; an unwired kind yields an empty prefab, which AddVariant tests with
// *chosen. Slot 0 stands in for an undefined kind, so it must stay the slot of Free, the kind
// IsOfKind then expects.
const platform::Prefab* VariantViewer::TemplateFor(ConstantKeys::RewardButtons type) const {
    return &_templates[ConstantKeys::IsDefined(type) ? static_cast<size_t>(type) : 0];
}

void VariantViewer::BuildPlainButton(platform::Node& node) { BuildPlainButtonOf(node, ConstantKeys::RewardButtons::Free); }

void VariantViewer::BuildPlainButtonOf(platform::Node& node, ConstantKeys::RewardButtons type) {
    node.rect().sizeDelta = {560, 96};
    auto* image = node.AddComponent<platform::Image>();
    image->SetColor({0.98f, 0.93f, 0.86f, 1});
    node.AddComponent<platform::Button>();
    platform::Node* label = node.CreateChild("Text");
    label->rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-32, -16}};
    auto* text = label->AddComponent<platform::Text>();
    text->SetAlignment(platform::TextAnchor::MiddleCenter);
    text->SetColor({0.24f, 0.16f, 0.28f, 1});
    // No default: a new kind of choice is named here by the compiler until it has its button.
    using RewardButtons = ConstantKeys::RewardButtons;
    switch (type) {
        case RewardButtons::Free: node.AddComponent<VariantButton>(); return;
        case RewardButtons::AD: node.AddComponent<AdButton>(); return;
        case RewardButtons::SkinChanger: node.AddComponent<SkinChangerButton>(); return;
        case RewardButtons::Purchase: {
            platform::Node* price = node.CreateChild("Price");
            price->rect() = {{0.75f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16}};
            auto* priceText = price->AddComponent<platform::Text>();
            priceText->SetAlignment(platform::TextAnchor::MiddleRight);
            priceText->SetColor({0.24f, 0.16f, 0.28f, 1});
            node.AddComponent<PurchaseButton>()->SetPriceView(priceText);
            return;
        }
    }
    node.AddComponent<VariantButton>();  // a number outside the list: the plain choice
}

namespace {
// A number outside the list gets the plain choice, as TemplateFor gives it.
bool IsOfKind(const VariantButton* button, ConstantKeys::RewardButtons type) {
    if (!ConstantKeys::IsDefined(type)) type = ConstantKeys::RewardButtons::Free;
    return button && button->Kind() == type;
}
}  // namespace

void VariantViewer::AddVariant(const std::string& phrase, int index, ConstantKeys::RewardButtons type,
                               VariantButton*& button) {
    const platform::Prefab* chosen = TemplateFor(type);
    // Serves both fallbacks: no template, and a template of the wrong kind. `chosen` may point at
    // this local, so that pointer must not outlive the call.
    const platform::Prefab plain = [type](platform::Node& node) { BuildPlainButtonOf(node, type); };
    if (!*chosen) {
        platform::Log::Error("VariantViewer: no template for " + KindName(type) + " choices; choice " +
                             std::to_string(index) + " gets the plain button of its kind");
        chosen = &plain;
    }
    if (!_variantButtonSpawnParent)
        platform::Log::Warning("VariantViewer: no container for the choice buttons; they go to the scene root");

    platform::Node* node = platform::Instantiate(*chosen, _variantButtonSpawnParent.get(),
                                                 "Variant " + std::to_string(index));
    button = node->GetComponent<VariantButton>();
    // A template that makes no VariantButton gives null, which fails this test as well, so Init
    // below has a button to work on.
    if (!IsOfKind(button, type)) {
        platform::Log::Error("VariantViewer: the template for " + KindName(type) +
                             " choices made no button of that kind; a plain one is used instead");
        platform::Destroy(node);
        node = platform::Instantiate(plain, _variantButtonSpawnParent.get(), "Variant " + std::to_string(index));
        button = node->GetComponent<VariantButton>();
    }
    _button = button;
    button->Init(phrase, index);
    // The entrance: the choice fades in while its Button still waits out its press delay.
    auto* group = node->GetComponent<platform::CanvasGroup>();
    if (!group) group = node->AddComponent<platform::CanvasGroup>();
    group->SetAlpha(0);
    platform::DOFade(*group, 1, VariantButton::EntranceDuration);
}

VariantButton* VariantViewer::LastButton() const { return _button.get(); }

std::vector<platform::Button*> VariantViewer::ShownChoices() const {
    std::vector<platform::Button*> choices;
    platform::Node* parent = _variantButtonSpawnParent.get();
    if (!parent || !parent->activeInHierarchy()) return choices;
    // Positions in the result count only live, active choices, in child order. With children A, B
    // and C, where B is being destroyed, the result is A and C, so the key 2 takes C.
    for (int i = 0; i < parent->childCount(); ++i) {
        platform::Node* child = parent->child(i);
        if (!child->activeInHierarchy() || child->IsDestroying() || !child->GetComponent<VariantButton>()) continue;
        if (auto* button = child->GetComponent<platform::Button>()) choices.push_back(button);
    }
    return choices;
}

void VariantViewer::Focus(const std::vector<platform::Button*>& choices, int index) {
    // The old scale goes back before the new one is saved. Focusing the same button twice
    // therefore gives 1.06 again and not 1.06 * 1.06 = 1.1236.
    if (platform::Node* old = _focusedNode.get()) old->localScale = _focusedScale;
    _focusedNode = nullptr;
    _focused = index;
    if (index < 0 || index >= int(choices.size())) {
        _focused = -1;
        return;
    }
    platform::Node& node = choices[size_t(index)]->node();
    _focusedNode = &node;
    _focusedScale = node.localScale;
    node.localScale = {_focusedScale.x * 1.06f, _focusedScale.y * 1.06f};
}

void VariantViewer::Update() {
    using platform::Input;
    using platform::Key;
    const std::vector<platform::Button*> choices = ShownChoices();
    const int count = int(choices.size());
    if (count == 0) {
        if (_focused >= 0) Focus(choices, -1);
        return;
    }
    int pick = -1;
    for (int n = 0; n < count && n < 9; ++n)
        if (Input::GetKeyDown(Key(int(Key::Digit1) + n))) pick = n;
    // Both arrows wrap. With three choices, Down goes from 2 to (2 + 1) % 3 = 0 and Up goes from 0
    // to 2; with no focus, Down starts at the top and Up at the bottom.
    if (Input::GetKeyDown(Key::Down)) Focus(choices, _focused < 0 ? 0 : (_focused + 1) % count);
    if (Input::GetKeyDown(Key::Up)) Focus(choices, _focused <= 0 ? count - 1 : _focused - 1);
    // A number key outranks Enter. Enter sees a focus moved by an arrow in the same call, and the
    // count test covers a list that has shrunk since the focus was set.
    if (pick < 0 && _focused >= 0 && _focused < count && Input::GetKeyDown(Key::Enter)) pick = _focused;
    if (pick < 0) return;
    // The scale is restored before the click, whose listeners may remove the buttons.
    Focus(choices, -1);
    choices[size_t(pick)]->Click();
}
