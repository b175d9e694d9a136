/*
 * Shows or hides the carousel's node and announces each opening to listeners.
 */
#include "ui/MainPanel.h"

#include "platform/core/Node.h"

namespace Velmora2::UI {

void MainPanel::Open() {
    node().SetActive(true);
    Opened.Raise();
}

void MainPanel::Close() { node().SetActive(false); }

}  // namespace Velmora2::UI
