/*
 * Switches the strip between its two layouts by toggling their nodes and setting its own height in
 * the same call, so the two cannot drift apart. While enabled it listens to the book panel's
 * Closed event and falls back to the default layout. The finished layout is entered only through
 * RenderFinishedChapter.
 */
#include "ui/BottomPanel.h"

#include "platform/core/Log.h"
#include "ui/BookPanel.h"

namespace Velmora2::UI {

void BottomPanel::SetBookPanel(BookPanel* bookPanel) { _bookPanel = bookPanel; }

void BottomPanel::Awake() { _selfTransform = &node(); }

void BottomPanel::OnEnable() {
    if (!_bookPanel) {
        platform::Log::Error("BottomPanel on \"" + node().name() +
                             "\" has no book panel wired; it will not follow the panel closing");
        return;
    }
    _bookPanelClosed = _bookPanel->Closed.Connect(this, &BottomPanel::OnBookPanelClosed);
}

void BottomPanel::OnDisable() { _bookPanelClosed.Disconnect(); }

void BottomPanel::OnBookPanelClosed() { RenderDefault(); }

void BottomPanel::RenderDefault() { Render(false, _basicDeltaY); }

void BottomPanel::RenderFinishedChapter() { Render(true, _increasedDeltaY); }

// Either layout may be absent; the height is applied all the same. Until Awake has stored the
// node, node() is used directly.
void BottomPanel::Render(bool finished, float height) {
    if (_defaultLayout) _defaultLayout->SetActive(!finished);
    if (_finishedChapterLayout) _finishedChapterLayout->SetActive(finished);
    // Only the height changes; the anchors keep the strip where it was authored.
    platform::Node& self = _selfTransform ? *_selfTransform : node();
    self.rect().sizeDelta.y = height;
}

void BottomPanel::CheckWiring(WiringReport& report) const {
    report.Need(*this, _bookPanel.Exists(), "book panel");
}

}  // namespace Velmora2::UI
