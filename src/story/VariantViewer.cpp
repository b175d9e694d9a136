#include "story/VariantViewer.h"

#include "platform/core/Button.h"
#include "platform/core/Log.h"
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

void VariantViewer::SetTemplate(ConstantKeys::RewardButtons kind, platform::Prefab t) {
    if (ConstantKeys::IsDefined(kind)) _templates[static_cast<size_t>(kind)] = std::move(t);
}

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
