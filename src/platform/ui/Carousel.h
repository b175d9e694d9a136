#pragma once
#include <deque>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Node;

// A horizontally snapping carousel. The carousel's node is the viewport (it clips, and catches
// presses on empty space); the active children of its content node are the pages, laid out
// side by side, each as wide and as tall as the viewport. A drag moves the pages with the
// pointer; at the release a drag longer than swipeThreshold of the width, or a flick faster
// than flickSpeed, moves one page in its direction, anything else snaps back. A tap (no drag)
// goes to the control on the page as usual.
class Carousel : public PointerHandler {
public:
    // The current page changed (by a swipe, SetPage or pages going away); the argument is the
    // new page. Never raised when the page stays the same.
    Event<int> onPageChanged;

    int currentPage() const { return current_; }
    int pageCount() const;
    // Clamps to the pages there are; animate slides there with the snap tween.
    void SetPage(int page, bool animate = true);
    void NextPage(bool animate = true) { SetPage(current_ + 1, animate); }
    void PreviousPage(bool animate = true) { SetPage(current_ - 1, animate); }
    // The pages in order (active children of the content).
    std::vector<Node*> Pages() const;

    // Created as a child named "Content" when first asked for (also while a Prefab builds).
    Node* content() const;
    void SetContent(Node* content);

    // Fraction of the viewport's width a drag must pass to change page.
    float swipeThreshold() const { return swipeThreshold_; }
    void SetSwipeThreshold(float fraction) { swipeThreshold_ = fraction; }
    // Reference pixels per second, measured over the last tenth of a second of the drag.
    float flickSpeed() const { return flickSpeed_; }
    void SetFlickSpeed(float speed) { flickSpeed_ = speed; }
    float snapDuration() const { return snapDuration_; }
    void SetSnapDuration(float seconds) { snapDuration_ = seconds; }
    Ease snapEase() const { return snapEase_; }
    void SetSnapEase(Ease ease) { snapEase_ = ease; }

    bool dragging() const { return dragging_; }
    bool snapping() const { return snap_.IsActive(); }

    // Lays the pages out now (otherwise done before drawing when something changed).
    void Layout();

    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Sample { double time; float x; };
    float PageWidth() const;  // reference pixels
    float ScreenScale() const;
    void SnapTo(int page, bool animate);
    void ChangePage(int page);
    bool LayoutChanged() const;

    mutable Ref<Node> content_;
    int current_ = 0;
    float swipeThreshold_ = 0.25f;
    float flickSpeed_ = 1200;
    float snapDuration_ = 0.3f;
    Ease snapEase_ = Ease::OutCubic;
    bool dragging_ = false;
    float contentStartX_ = 0;  // reference pixels, at the start of the drag
    float pointerStartX_ = 0;  // screen pixels
    std::deque<Sample> samples_;
    TweenHandle snap_;
    // What the last layout was made for.
    std::vector<const Node*> laidOutPages_;
    float laidOutWidth_ = -1;
};

}  // namespace platform
