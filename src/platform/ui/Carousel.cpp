/*
 * Shows one page of a row by moving the content node: page i is in view when the content's x is -i
 * times the page width. Layout places the pages, and LateUpdate repeats it when the pages or the
 * width have changed. A drag moves the content directly; its release chooses a page and leaves the
 * rest to the tween made by SnapTo. Page changes go through ChangePage, which updates current_ and
 * raises the event.
 */
#include "platform/ui/Carousel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UITree.h"

namespace platform {
namespace {
constexpr double kFlickWindow = 0.1;  // seconds of drag the release speed is measured over
}  // namespace

void Carousel::Awake() {
    Node& self = node();
    self.rect();
    if (!self.GetComponent<RectMask>()) self.AddComponent<RectMask>();
    // A clear image gives the viewport something to catch presses with where no page covers it.
    if (!self.GetComponent<Graphic>()) self.AddComponent<Image>()->SetColor(Color::Clear());
    content();
    Layout();
}

// Creates the node on demand even though it is const, hence the mutable content_. The other
// methods read content_ directly and do nothing when it is empty, so they never create it.
Node* Carousel::content() const {
    if (!content_) {
        Node* made = node().CreateChild("Content");
        made->rect();
        content_ = made;
    }
    return content_.get();
}

void Carousel::OnEnable() { Layout(); }

void Carousel::OnDisable() {
    // With the flag cleared, drag events that still arrive after this are ignored.
    dragging_ = false;
    samples_.clear();
    snap_.Kill(true);  // land on the page rather than freeze between two
}

void Carousel::SetContent(Node* content) {
    // The running tween moves the old content node, so it is stopped where it is.
    snap_.Kill(false);
    content_ = content;
    laidOutPages_.clear();
    Layout();
}

std::vector<Node*> Carousel::Pages() const {
    std::vector<Node*> pages;
    Node* content = content_.get();
    if (!content) return pages;
    for (int i = 0; i < content->childCount(); ++i) {
        Node* page = content->child(i);
        if (page->activeSelf() && !page->IsDestroying()) pages.push_back(page);
    }
    return pages;
}

int Carousel::pageCount() const { return static_cast<int>(Pages().size()); }

float Carousel::ScreenScale() const {
    UIState s;
    return UITree::StateOf(node(), s) && s.scale > 0 ? s.scale : 1;
}

float Carousel::PageWidth() const {
    UIState s;
    if (!UITree::StateOf(node(), s) || s.scale <= 0) return node().rect().sizeDelta.x;
    // The state's rectangle is in screen pixels: 1080 at scale 1.5 is a page width of 720.
    return s.rect.w / s.scale;
}

bool Carousel::LayoutChanged() const {
    std::vector<Node*> pages = Pages();
    if (pages.size() != laidOutPages_.size() || PageWidth() != laidOutWidth_) return true;
    // The stored pointers are only compared, never followed, so pages destroyed since the last
    // layout do no harm here.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] != laidOutPages_[i]) return true;
    return false;
}

void Carousel::Layout() {
    Node* content = content_.get();
    if (!content) return;
    float w = PageWidth();
    std::vector<Node*> pages = Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        RectLayout& r = pages[i]->rect();
        // Anchored to the left edge and stretched over the full height. With a width of 720, page
        // 2 starts at x = 1440.
        r.anchorMin = {0, 0};
        r.anchorMax = {0, 1};
        r.pivot = {0, 0.5f};
        r.sizeDelta = {w, 0};
        r.anchoredPosition = {w * static_cast<float>(i), 0};
    }
    RectLayout& c = content->rect();
    c.anchorMin = {0, 0};
    c.anchorMax = {0, 1};
    c.pivot = {0, 0.5f};
    c.sizeDelta = {w * static_cast<float>(pages.size()), 0};
    c.anchoredPosition.y = 0;
    laidOutPages_.assign(pages.begin(), pages.end());
    laidOutWidth_ = w;

    // Without pages this is 0, which keeps the clamp's range valid and sends the carousel back to
    // page 0.
    int last = std::max(0, static_cast<int>(pages.size()) - 1);
    int page = std::clamp(current_, 0, last);
    // During a drag the pointer decides the position, so only the pages are laid out again.
    if (!dragging_) {
        snap_.Kill(false);
        c.anchoredPosition.x = -w * static_cast<float>(page);
    }
    // Last, so that listeners find the new layout finished.
    ChangePage(page);
}

void Carousel::LateUpdate() {
    if (LayoutChanged()) Layout();
}

void Carousel::SetPage(int page, bool animate) {
    int count = pageCount();
    if (count == 0) return;
    page = std::clamp(page, 0, count - 1);
    // current_ changes as soon as the slide begins, so two quick NextPage calls move two pages.
    SnapTo(page, animate);
    ChangePage(page);
}

void Carousel::SnapTo(int page, bool animate) {
    snap_.Kill(false);
    Node* content = content_.get();
    if (!content) return;
    float target = -PageWidth() * static_cast<float>(page);
    if (!animate || snapDuration_ <= 0) {
        content->rect().anchoredPosition.x = target;
        return;
    }
    // The tween's functions hold a Ref and test it, since the content may be destroyed while the
    // slide runs.
    Ref<Node> ref(content);
    snap_ = TweenFloat(
        this, [ref] { return ref ? ref->rect().anchoredPosition.x : 0.0f; },
        [ref](float x) { if (ref) ref->rect().anchoredPosition.x = x; }, target, snapDuration_);
    snap_->SetEase(snapEase_);
}

void Carousel::ChangePage(int page) {
    if (page == current_) return;
    current_ = page;
    onPageChanged.Raise(page);
}

void Carousel::OnBeginDrag(const PointerEventData& data) {
    if (!content_) return;
    snap_.Kill(false);  // the pages stay where the finger caught them
    dragging_ = true;
    contentStartX_ = content_->rect().anchoredPosition.x;
    pointerStartX_ = data.position.x;
    samples_.clear();
    samples_.push_back({Time::unscaledTime(), data.position.x});
}

void Carousel::OnDrag(const PointerEventData& data) {
    if (!dragging_ || !content_) return;
    float w = PageWidth();
    float lowest = -w * static_cast<float>(std::max(0, pageCount() - 1));
    // Pointer travel is in screen pixels: 300 to the left at scale 1.5 moves the content by -200.
    // The clamp below stops it at the first and last page, between -1440 and 0 for three pages of
    // 720.
    float x = contentStartX_ + (data.position.x - pointerStartX_) / ScreenScale();
    content_->rect().anchoredPosition.x = std::clamp(x, lowest, 0.0f);
    double now = Time::unscaledTime();
    samples_.push_back({now, data.position.x});
    // Keep one sample at or before the window's start so the window is always covered.
    while (samples_.size() > 2 && samples_[1].time <= now - kFlickWindow) samples_.pop_front();
}

void Carousel::OnEndDrag(const PointerEventData& data) {
    if (!dragging_) return;
    dragging_ = false;
    int count = pageCount();
    if (count == 0) return;
    int target = current_;
    // A cancelled drag keeps the current page as its target and slides back to it.
    if (!data.canceled) {
        float scale = ScreenScale();
        float moved = (data.position.x - data.pressPosition.x) / scale;
        double now = Time::unscaledTime();
        float speed = 0;
        if (!samples_.empty()) {
            // Starts from the oldest sample and moves to the latest one at or before the window's
            // start, so a drag shorter than the window is measured over its own length.
            const Sample* from = &samples_.front();
            for (const Sample& s : samples_)
                if (s.time <= now - kFlickWindow) from = &s;
            // Without elapsed time the speed stays 0 instead of dividing by zero.
            if (now > from->time) speed = static_cast<float>((data.position.x - from->x) / scale / (now - from->time));
        }
        int direction = 0;
        // Distance is tested first and speed only when it falls short. At a width of 720 and a
        // threshold of 0.25, moving more than 180 to the left selects the next page whatever the
        // final speed.
        if (std::fabs(moved) > swipeThreshold_ * PageWidth()) direction = moved < 0 ? 1 : -1;
        else if (std::fabs(speed) > flickSpeed_) direction = speed < 0 ? 1 : -1;
        target = std::clamp(current_ + direction, 0, count - 1);
    }
    samples_.clear();
    SnapTo(target, true);
    ChangePage(target);
}

}  // namespace platform
