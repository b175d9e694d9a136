/*
 * Resizes a node by comparing its height now with the height its label needs, both in reference
 * pixels, and has the parent's layout group run again after a change.
 */
#include "platform/ui/TextHeightFitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/ui/UITree.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace platform {

void TextHeightFitter::FitNow() {
    Text* label = label_.get();
    if (!label) return;
    // A layout that changes the width changes the wrapping: a second pass measures again.
    for (int pass = 0; pass < 2; ++pass) {
        UIState own, text;
        if (!UITree::StateOf(node(), own) || !UITree::StateOf(label->node(), text)) return;
        if (own.scale <= 0 || text.scale <= 0 || text.rect.w <= 0) return;
        const float height = own.rect.h / own.scale;
        // A node 60 high with a label 40 high keeps 20 around it; text needing 70 then asks for
        // 90, and sizeDelta.y grows by 30.
        const float around = height - text.rect.h / text.scale;
        const float wanted = std::max(minHeight_, label->PreferredSize(text.rect.w / text.scale).y + around);
        // The tolerance stops rounding differences from causing endless small resizes.
        if (std::fabs(wanted - height) < 0.5f) return;
        node().rect().sizeDelta.y += wanted - height;
        Node* parent = node().parent();
        VerticalLayoutGroup* group = parent ? parent->GetComponent<VerticalLayoutGroup>() : nullptr;
        if (!group) return;
        group->LayoutNow();
    }
}

}  // namespace platform
