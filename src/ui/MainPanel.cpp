/*
 * Runs the home carousel: it renders the pages, keeps the open button in step with the current one
 * and hands a chosen book to the book panel. A tap on a book page leads straight to OnInteract,
 * while the open button passes the panel to the page's Interact. Event connections last only while
 * the panel is enabled, and they cover the parts wired by then.
 */
#include "ui/MainPanel.h"

#include "content/BookInformation.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/ui/UITweens.h"
#include "ui/BookContentView.h"
#include "ui/BookPanel.h"

namespace Velmora2::UI {

void MainPanel::Wire(const Parts& parts) {
    _mainContentViews.assign(parts.mainContentViews.begin(), parts.mainContentViews.end());
    _scrollSnap = parts.scrollSnap;
    _openBookButton = parts.openBookButton;
    _openBookButtonImage = parts.openBookButtonImage;
    _bookPanel = parts.bookPanel;
    _availableBookButtonColor = parts.availableBookButtonColor;
    _lockedBookButtonColor = parts.lockedBookButtonColor;
}

void MainPanel::SetBookPanel(BookPanel* bookPanel) { _bookPanel = bookPanel; }

void MainPanel::OnEnable() {
    _connections.clear();
    // Only BookContentView pages have their taps heard; an empty slot or another kind of page
    // fails the cast and is passed over.
    for (auto& view : _mainContentViews)
        if (auto* book = dynamic_cast<BookContentView*>(view.get()))
            _connections.push_back(book->Clicked.Connect(this, &MainPanel::OnInteract));
    if (platform::Button* button = _openBookButton.get())
        _connections.push_back(button->onClick.Connect(this, &MainPanel::OnOpenBookButtonClick));
    if (platform::Carousel* carousel = _scrollSnap.get())
        _connections.push_back(carousel->onPageChanged.Connect(this, &MainPanel::OnPanelChanged));
}

void MainPanel::OnDisable() { _connections.clear(); }

void MainPanel::Start() {
    RenderPages();
    // The first page's state, at once: nothing has changed the page yet.
    if (MainContentView* view = CurrentView()) {
        if (platform::Button* button = _openBookButton.get()) button->SetInteractable(view->IsAvailable());
        if (platform::Image* image = _openBookButtonImage.get())
            image->SetColor(view->IsAvailable() ? _availableBookButtonColor : _lockedBookButtonColor);
    }
}

void MainPanel::RenderPages() {
    for (auto& view : _mainContentViews)
        if (MainContentView* v = view.get()) v->Render();
}

void MainPanel::Open() {
    RenderPages();
    node().SetActive(true);
    // Raised last so that listeners, such as MorfedButton, find the pages rendered and the node
    // active.
    Opened.Raise();
}

void MainPanel::Close() { node().SetActive(false); }

// Without a carousel the index falls back to 0. With three pages, index 2 gives the last one and 3
// gives null, as does 0 when there are no pages.
MainContentView* MainPanel::CurrentView() const {
    const platform::Carousel* carousel = _scrollSnap.get();
    const int index = carousel ? carousel->currentPage() : 0;
    if (index < 0 || index >= static_cast<int>(_mainContentViews.size())) return nullptr;
    return _mainContentViews[static_cast<size_t>(index)].get();
}

void MainPanel::OnPanelChanged(int /*page*/) {
    MainContentView* view = CurrentView();
    if (!view) return;
    const bool available = view->IsAvailable();
    if (platform::Button* button = _openBookButton.get()) button->SetInteractable(available);
    if (platform::Image* image = _openBookButtonImage.get())
        platform::DOColor(*image, available ? _availableBookButtonColor : _lockedBookButtonColor, ColorTweenSeconds);
}

void MainPanel::OnOpenBookButtonClick() {
    if (MainContentView* view = CurrentView()) view->Interact(*this);
}

void MainPanel::OnInteract(BookInformation* bookInformation) {
    // Asked again here because a tap on the page does not pass through the open button and its
    // interactable state.
    if (!bookInformation || !bookInformation->IsAvailable()) return;
    BookPanel* panel = _bookPanel.get();
    // Returning before Close keeps the carousel on screen when there is nothing to replace it.
    if (!panel) {
        platform::Log::Error("MainPanel: no book panel to show \"" + bookInformation->name() + "\"");
        return;
    }
    panel->OpenDefault(bookInformation);
    Close();
}

}  // namespace Velmora2::UI
