/*
 * Shows and hides the overlay by switching its node's active state.
 */
#include "ui/TopOverlayCanvas.h"

#include "platform/core/Node.h"

namespace Velmora2::UI {

void TopOverlayCanvas::Open() { node().SetActive(true); }

void TopOverlayCanvas::Close() { node().SetActive(false); }

}  // namespace Velmora2::UI
