#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace platform {

// Makes its node as tall as its label needs: the label's wrapped height at the label's own
// width, plus the room the node keeps around the label, and never less than `minHeight`. A
// button whose text runs to two lines grows instead of letting the lines spill over its edges.
// Fits when enabled and before each draw; a VerticalLayoutGroup on the parent lays out again at
// once, so the stack never shows a button at its old height.
class TextHeightFitter : public Component {
public:
    void SetLabel(Text* label) { label_ = label; }
    void SetMinHeight(float height) { minHeight_ = height; }
    float minHeight() const { return minHeight_; }

    void FitNow();

protected:
    void OnEnable() override { FitNow(); }
    void LateUpdate() override { FitNow(); }

private:
    Ref<Text> label_;
    float minHeight_ = 0;
};

}  // namespace platform
