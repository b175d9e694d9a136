#pragma once
#include <vector>
#include <array>
#include <string>

#include "foundation/ChoiceKinds.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"

namespace platform {
class Button;
}
class VariantButton;

// Creates the button of each choice from the template of its kind, inside the choice
// container. Reached as Singleton<VariantViewer>::Instance().
//
// Wiring (scene builder): SetSpawnParent(the container, usually with a VerticalLayoutGroup so
// buttons stand in creation order) and the templates. Each template builds a node with a
// platform::Button, a platform::Text label and the button component of its kind. A kind whose
// template is not wired (or makes the wrong component) gets a plain built-in button of that same
// kind, with an error, so a choice can always be taken and is never taken for free.
class VariantViewer : public platform::Component {
public:
    void SetSpawnParent(platform::Node* parent) { _variantButtonSpawnParent = parent; }
    void SetTemplate(ConstantKeys::RewardButtons kind, platform::Prefab t);
    void SetVariantButtonTemplate(platform::Prefab t) { SetTemplate(ConstantKeys::RewardButtons::Free, std::move(t)); }
    void SetPurchaseButtonTemplate(platform::Prefab t) { SetTemplate(ConstantKeys::RewardButtons::Purchase, std::move(t)); }
    void SetAdButtonTemplate(platform::Prefab t) { SetTemplate(ConstantKeys::RewardButtons::AD, std::move(t)); }
    void SetSkinChangerButtonTemplate(platform::Prefab t) {
        SetTemplate(ConstantKeys::RewardButtons::SkinChanger, std::move(t));
    }

    // Creates the button of choice `index` showing `phrase`, initialised with that index.
    void AddVariant(const std::string& phrase, int index, ConstantKeys::RewardButtons type, VariantButton*& button);

    VariantButton* LastButton() const;
    platform::Node* SpawnParent() const { return _variantButtonSpawnParent.get(); }

    // The look of the built-in button of each kind, for scene builders without a template.
    static void BuildPlainButton(platform::Node& node);
    static void BuildPlainButtonOf(platform::Node& node, ConstantKeys::RewardButtons type);

    // The choice the arrow keys stand on (0 from the top), or -1.
    int FocusedChoice() const { return _focused; }

protected:
    // Keyboard play: a number key takes that choice; the arrows move between the choices, which
    // the one stood on shows a little larger, and Enter takes it.
    void Update() override;

private:
    std::vector<platform::Button*> ShownChoices() const;
    void Focus(const std::vector<platform::Button*>& choices, int index);

    const platform::Prefab* TemplateFor(ConstantKeys::RewardButtons type) const;

    platform::Ref<platform::Node> _variantButtonSpawnParent;
    // By kind; a kind outside the list uses the plain choice's.
    std::array<platform::Prefab, ChoiceKinds::KindCount> _templates;
    platform::Ref<VariantButton> _button;
    int _focused = -1;
    platform::Ref<platform::Node> _focusedNode;
    platform::Vec2 _focusedScale{1, 1};  // its own scale, given back when the focus leaves
};
