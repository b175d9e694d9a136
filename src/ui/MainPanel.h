#pragma once
#include <vector>

#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Math.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Image.h"
#include "ui/MainContentView.h"

namespace Velmora2::UI {

class BookPanel;

// The home carousel, one page per book: the player swipes through the books and opens the
// current one with the open button (or a tap on its page), which opens the book panel on it and
// closes the carousel. The open button takes the available or the locked colour, and ignores
// taps, as the current page's book allows.
// Wiring (before the node wakes): Wire(parts), SetBookPanel when it is built later.
class MainPanel : public platform::Component, public IContentInteractProvider {
public:
    struct Parts {
        std::vector<MainContentView*> mainContentViews;  // in the carousel's page order
        platform::Carousel* scrollSnap = nullptr;
        platform::Button* openBookButton = nullptr;
        platform::Image* openBookButtonImage = nullptr;
        BookPanel* bookPanel = nullptr;
        platform::Color availableBookButtonColor = platform::Color::White();
        platform::Color lockedBookButtonColor = platform::Color::White();
    };
    static constexpr float ColorTweenSeconds = 0.3f;

    // Raised after the panel has been shown.
    platform::Event<> Opened;

    void Wire(const Parts& parts);
    // The book panel is built after the carousel.
    void SetBookPanel(BookPanel* bookPanel);
    void Open();
    void Close();
    void OnInteract(BookInformation* bookInformation) override;

    // The page under the carousel's current index (null without pages).
    MainContentView* CurrentView() const;
    int ViewCount() const { return static_cast<int>(_mainContentViews.size()); }
    MainContentView* View(int index) const { return _mainContentViews.at(static_cast<size_t>(index)).get(); }
    platform::Carousel* ScrollSnap() const { return _scrollSnap.get(); }
    platform::Button* OpenBookButton() const { return _openBookButton.get(); }
    platform::Color AvailableColor() const { return _availableBookButtonColor; }
    platform::Color LockedColor() const { return _lockedBookButtonColor; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void RenderPages();
    void OnPanelChanged(int page);
    void OnOpenBookButtonClick();

    std::vector<platform::Ref<MainContentView>> _mainContentViews;
    platform::Ref<platform::Carousel> _scrollSnap;
    platform::Ref<platform::Button> _openBookButton;
    platform::Ref<platform::Image> _openBookButtonImage;
    platform::Ref<BookPanel> _bookPanel;
    platform::Color _availableBookButtonColor = platform::Color::White();
    platform::Color _lockedBookButtonColor = platform::Color::White();
    std::vector<platform::ScopedConnection> _connections;
};

}  // namespace Velmora2::UI
