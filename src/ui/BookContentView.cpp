/*
 * Shows one book on a page and reports taps on it. Awake reads the saved progress and switches the
 * button off for a locked book; Render then fills the name, lock, cover and progress from the
 * book's present state. OnEnable only connects events, so the first drawing needs a call to Render
 * from elsewhere or a change of language.
 */
#include "ui/BookContentView.h"

#include "content/BookInformation.h"
#include "platform/core/Node.h"
#include "platform/store/LocalizationTable.h"
#include "ui/BookProgressView.h"

namespace Velmora2::UI {

void BookContentView::Wire(BookInformation* book, platform::Button* selfButton, platform::Text* bookNameLabel,
                           BookProgressView* bookProgress, platform::Image* cover, platform::Node* locked,
                           platform::Text* lockedLabel) {
    _book = book;
    _selfButton = selfButton;
    _bookNameLabel = bookNameLabel;
    _bookProgress = bookProgress;
    _cover = cover;
    _locked = locked;
    _lockedLabel = lockedLabel;
}

void BookContentView::Awake() {
    if (!_book) return;
    _book->LoadProgress();
    if (platform::Button* button = _selfButton.get(); button && !_book->IsAvailable()) button->SetInteractable(false);
}

void BookContentView::OnEnable() {
    if (platform::Button* button = _selfButton.get())
        _click = button->onClick.Connect(this, &BookContentView::OnSelfButtonClicked);
    // The name is localized: it follows the language while the page is up.
    _languageChanged = platform::LocalizationTable::languageChanged.Connect(this, &BookContentView::Render);
}

// Both connections end here, so a hidden page neither reacts to taps nor redraws on a change of
// language.
void BookContentView::OnDisable() {
    _click.Disconnect();
    _languageChanged.Disconnect();
    if (platform::Image* cover = _cover.get(); cover && cover->sprite()) cover->sprite()->ReleasePixels();
}

bool BookContentView::IsAvailable() const { return _book && _book->IsAvailable(); }

void BookContentView::Render() {
    if (!_book) return;
    if (platform::Text* label = _bookNameLabel.get()) label->SetText(_book->BookName());
    if (platform::Node* locked = _locked.get()) locked->SetActive(!_book->IsAvailable());
    if (platform::Text* label = _lockedLabel.get(); label && !_book->IsAvailable()) label->SetText(_book->BookDescription());
    // White leaves the cover's own colours unchanged. An image without a sprite keeps its colour,
    // as tinting it would show a plain block.
    if (platform::Image* cover = _cover.get(); cover && cover->sprite())
        cover->SetColor(_book->IsAvailable() ? platform::Color::White() : LockedCoverTint);
    BookProgressView* progress = _bookProgress.get();
    if (!progress) return;
    if (!_book->IsAvailable()) {
        progress->Close();
        return;
    }
    // Needed because the bar may have been hidden before, for instance by the Close above while
    // the book was still locked.
    progress->node().SetActive(true);
    progress->Render(_book->CurrentChapterNumber(), _book->TotalChapterCount());
}

// The page decides nothing itself: it hands its book back to the provider, so the caller need not
// know what kind of page it holds.
void BookContentView::Interact(IContentInteractProvider& interactProvider) { interactProvider.OnInteract(_book); }

}  // namespace Velmora2::UI
