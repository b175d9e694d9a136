#pragma once
#include "platform/core/Component.h"

namespace platform {

class RenderContext;

// Base of everything drawn in world space under the camera (sprites, skeletons). Each frame,
// in the drawing phase, the renderer calls Draw on every active and enabled drawable, lower
// sortingOrder first, equal orders in hierarchy order.
class WorldDrawable : public Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Records this drawable's picture for the frame (world or screen space). Must not change
    // the scene: no creating, destroying, activating or moving nodes here.
    virtual void Draw(RenderContext& context) = 0;
    // A drawable that shows some motion at a lower rate than the frames brings it up to the
    // present moment and says true (a screenshot then shows that moment exactly).
    virtual bool CatchUp() { return false; }

private:
    int sortingOrder_ = 0;
};

}  // namespace platform
