/*
 * Shows the lines read so far on a panel and keeps them current while it is open. Open activates
 * the panel, rebuilds the entries through Refill and only then raises Opened; Close hides it and
 * raises Closed. History and language changes lead to the same Refill, but only while the panel is
 * open, since opening rebuilds everything anyway.
 */
#include "ui/HistoryPanel.h"

#include "platform/core/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextHeightFitter.h"
#include "platform/ui/VerticalLayoutGroup.h"

void HistoryPanel::Wire(ReadingHistory* history, platform::Node* panel, platform::ScrollRect* scroll,
                        platform::Button* close, platform::Node* empty, LineBuilder buildLine) {
    _history = history;
    _panel = panel;
    _scroll = scroll;
    _close = close;
    _empty = empty;
    _buildLine = std::move(buildLine);
    if (panel) panel->SetActive(false);
    // When the component is already enabled, OnEnable has run with the earlier references, so the
    // connections are made again for the new ones.
    if (isActiveAndEnabled()) Connect();
}

void HistoryPanel::OnEnable() { Connect(); }
void HistoryPanel::OnDisable() { _connections.clear(); }

void HistoryPanel::Connect() {
    // Both Wire and OnEnable come here; clearing first keeps a press or change from being handled
    // twice.
    _connections.clear();
    if (platform::Button* close = _close.get()) _connections.push_back(close->onClick.Connect(this, &HistoryPanel::Close));
    if (ReadingHistory* history = _history.get())
        _connections.push_back(history->Changed.Connect(*this, [this] { if (IsOpen()) Refill(); }));
    _connections.push_back(platform::LocalizationTable::languageChanged.Connect(*this, [this] {
        if (IsOpen()) Refill();
    }));
}

bool HistoryPanel::IsOpen() const {
    const platform::Node* panel = _panel.get();
    return panel && panel->activeSelf();
}

void HistoryPanel::Open() {
    platform::Node* panel = _panel.get();
    // Opening an open panel neither refills it nor raises Opened again; Close mirrors this.
    if (!panel || IsOpen()) return;
    panel->SetActive(true);
    Refill();
    Opened.Raise();
}

void HistoryPanel::Close() {
    platform::Node* panel = _panel.get();
    if (!panel || !IsOpen()) return;
    panel->SetActive(false);
    Closed.Raise();
}

void HistoryPanel::Refill() {
    platform::ScrollRect* scroll = _scroll.get();
    platform::Node* content = scroll ? scroll->content() : nullptr;
    // The panel stays as it is: Open still leaves it visible and raises Opened, only without fresh
    // entries.
    if (!content || !_buildLine) {
        platform::Log::Warning("HistoryPanel: no scroll content or line builder; the history is not shown");
        return;
    }
    // From the last child down, so a removal can't shift the indices still to be visited.
    for (int i = content->childCount() - 1; i >= 0; --i) platform::Destroy(content->child(i));
    const std::vector<ReadingHistory::Line> lines =
        _history ? _history->Lines() : std::vector<ReadingHistory::Line>{};
    std::vector<platform::TextHeightFitter*> fitters;
    for (const ReadingHistory::Line& line : lines) {
        platform::Node* entry = content->CreateChild("Line");
        _buildLine(*entry, line);
        if (auto* fitter = entry->GetComponent<platform::TextHeightFitter>()) fitters.push_back(fitter);
    }
    if (platform::Node* empty = _empty.get()) empty->SetActive(lines.empty());
    // Widths first, then each entry's height at its width, so the newest line is in view at once.
    auto* stack = content->GetComponent<platform::VerticalLayoutGroup>();
    if (stack) stack->LayoutNow();
    for (platform::TextHeightFitter* fitter : fitters) fitter->FitNow();
    // The second pass stacks the entries again with the heights the fitters have just set.
    if (stack) stack->LayoutNow();
    // Leftover scrolling is stopped first, so it can't carry the view away from the bottom,
    // position 0, where the newest line is.
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(0);
}
