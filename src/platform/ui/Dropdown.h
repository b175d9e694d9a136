#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Text;

// A control that shows one of its options and, when tapped, opens the list of all of them
// over everything else (in a canvas of its own, above every other). Tapping an item picks it
// and closes the list; a press anywhere outside the list closes it without a change. The list
// hangs below the control, or above it when there is no room below, and scrolls when it is
// taller than maxListHeight.
class Dropdown : public PointerHandler {
public:
    Event<int> onValueChanged;  // raised only when the value actually changes

    const std::vector<std::string>& options() const { return options_; }
    void SetOptions(std::vector<std::string> options);
    void AddOptions(const std::vector<std::string>& options);
    void ClearOptions();

    // The picked option's index (0 when there are none).
    int value() const { return value_; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }

    // The label showing the picked option's text.
    Text* captionText() const { return caption_.get(); }
    void SetCaptionText(Text* caption);
    // Builds each list item (its first Text below gets the option's text; a Button is added
    // when it has none). Without one, items are a plain coloured bar with a label.
    void SetItemTemplate(Prefab itemTemplate) { itemTemplate_ = std::move(itemTemplate); }
    float itemHeight() const { return itemHeight_; }
    void SetItemHeight(float referencePixels) { itemHeight_ = referencePixels; }
    float maxListHeight() const { return maxListHeight_; }
    void SetMaxListHeight(float referencePixels) { maxListHeight_ = referencePixels; }
    Color itemColor = {0.95f, 0.95f, 0.95f, 1};
    Color selectedItemColor = {0.8f, 0.86f, 1, 1};
    Color itemTextColor = Color::Black();

    bool isExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();
    // The open list's root node (its own canvas), or null when closed.
    Node* list() const { return list_.get(); }

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }

    bool IsInteractable() const override { return interactable_; }
    void OnClick(const PointerEventData& data) override;

protected:
    void OnDisable() override { Hide(); }

private:
    void Set(int index, bool sendCallback);
    void RefreshShownValue();
    void Pick(int index);
    void BuildItem(Node& content, int index, float width);

    std::vector<std::string> options_;
    int value_ = 0;
    bool interactable_ = true;
    float itemHeight_ = 0;      // 0: the control's own height
    float maxListHeight_ = 600;
    Ref<Text> caption_;
    Prefab itemTemplate_;
    Ref<Node> list_;
};

}  // namespace platform
