#pragma once
#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"

namespace Velmora2::UI {

class BookPanel;

// The strip at the bottom of the home menu: a default layout, and a taller finished-chapter
// layout shown under the chapter-finish popup. It goes back to the default whenever the book
// panel closes.
// Wiring (before the node wakes): SetBookPanel, SetLayouts(default, finished); the heights
// default to 320 and 480 (SetHeights). Its own rectangle is the one resized.
class BottomPanel : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    void SetBookPanel(BookPanel* bookPanel);
    void SetLayouts(platform::Node* defaultLayout, platform::Node* finishedChapterLayout) {
        _defaultLayout = defaultLayout;
        _finishedChapterLayout = finishedChapterLayout;
    }
    void SetHeights(float basicDeltaY, float increasedDeltaY) {
        _basicDeltaY = basicDeltaY;
        _increasedDeltaY = increasedDeltaY;
    }

    void RenderDefault();
    void RenderFinishedChapter();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBookPanelClosed();
    void Render(bool finished, float height);

    platform::Ref<BookPanel> _bookPanel;
    float _basicDeltaY = 320;
    float _increasedDeltaY = 480;
    platform::Ref<platform::Node> _defaultLayout;
    platform::Ref<platform::Node> _finishedChapterLayout;
    platform::Node* _selfTransform = nullptr;  // its own node, which outlives the component
    platform::ScopedConnection _bookPanelClosed;
};

}  // namespace Velmora2::UI
