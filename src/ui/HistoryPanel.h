#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "story/ReadingHistory.h"

namespace platform {
class Button;
class Node;
class ScrollRect;
}  // namespace platform

// The history of the chapter on a panel over the story: one entry per line read, the newest at
// the bottom and shown first, scrolled by dragging. It fills itself from the reading history
// when it opens, and again when a line is added or the language changes while it is open. The
// panel covers the story, so no press reaches it while it is open.
//
// Wiring (scene builder): Wire, with this component on a node that stays active and `panel` a
// child of it; `buildLine` makes one entry on a fresh node under the scroll view's content.
class HistoryPanel : public platform::Component {
public:
    using LineBuilder = std::function<void(platform::Node& entry, const ReadingHistory::Line& line)>;

    void Wire(ReadingHistory* history, platform::Node* panel, platform::ScrollRect* scroll, platform::Button* close,
              platform::Node* empty, LineBuilder buildLine);

    void Open();
    void Close();
    bool IsOpen() const;
    platform::ScrollRect* Scroll() const { return _scroll.get(); }

    platform::Event<> Opened;
    platform::Event<> Closed;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Connect();
    void Refill();

    platform::Ref<ReadingHistory> _history;
    platform::Ref<platform::Node> _panel;
    platform::Ref<platform::ScrollRect> _scroll;
    platform::Ref<platform::Button> _close;
    platform::Ref<platform::Node> _empty;
    LineBuilder _buildLine;
    std::vector<platform::ScopedConnection> _connections;
};
