#pragma once
#include "platform/core/Component.h"

namespace platform {

// Opacity and input for a whole interface subtree.
// - alpha multiplies the alpha of every graphic at and below the node (groups nest by product);
// - interactable false: controls at and below take no presses (they still catch them);
// - blocksRaycasts: true (the default) makes the group catch presses over its node's
//   rectangle that no control above it takes, so nothing under the group gets them and
//   IsPointerOverUI is true there; false makes the whole subtree transparent to presses.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace platform
