#pragma once
#include "platform/core/Component.h"

namespace platform {

class RenderContext;

// Base of what is drawn in screen space on top of the world (the interface's Canvas). Layers
// are drawn after every world drawable, lower sortingOrder first, then in hierarchy order.
class ScreenLayer : public Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Records the layer's picture in screen pixels. Must not change the scene.
    virtual void DrawScreen(RenderContext& context) = 0;
    // A layer inside another layer's tree is drawn by that layer, not on its own.
    virtual bool drawnByParent() const { return false; }

private:
    int sortingOrder_ = 0;
};

}  // namespace platform
