/*
 * Drives the panel of one book, which has two layouts: one for reading on and one for a finished
 * chapter or book. OpenDefault stores the book and picks the layout, and the other methods work on
 * that stored book. RenderMain fills the parts common to both layouts. The buttons lead to the
 * purchase popup, the restart popup or the loading of the current chapter.
 */
#include "ui/BookPanel.h"

#include <filesystem>

#include "ads/Ads.h"
#include "content/BookInformation.h"
#include "books/SceneManagement.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/Resources.h"
#include "ui/BookProgressView.h"
#include "ui/PopupsMenu.h"

namespace Velmora2::UI {

void BookPanel::Wire(const Parts& p) {
    _bookImage = p.bookImage;
    _defaultLayout = p.defaultLayout;
    _bookName = p.bookName;
    _bookDescription = p.bookDescription;
    _bookProgress = p.bookProgress;
    _backgroundImage = p.backgroundImage;
    _backgroundOverBookImage = p.backgroundOverBookImage;
    _backgroundOverBookFinishedImage = p.backgroundOverBookFinishedImage;
    _additionalGroup = p.additionalGroup;
    _finishedChapterLayout = p.finishedChapterLayout;
    _chapterLabel = p.chapterLabel;
    _openBookButton = p.openBookButton;
    _openNextChapterButton = p.openNextChapterButton;
    _restartButton = p.restartButton;
    _popupsPanel = p.popupsPanel;
}

// Connected in Awake rather than OnEnable, so the texts follow the language while the panel is
// closed as well; before a book is set, RenderMain returns at once.
void BookPanel::Awake() {
    _languageChanged = platform::LocalizationTable::languageChanged.Connect(*this, [this] { RenderMain(); });
}


// The open and next-chapter buttons share one handler, since the book itself knows which chapter
// is current.
void BookPanel::OnEnable() {
    if (platform::Button* b = _openBookButton.get()) _connections.push_back(b->onClick.Connect(this, &BookPanel::OnOpenBookButtonClick));
    if (platform::Button* b = _openNextChapterButton.get()) _connections.push_back(b->onClick.Connect(this, &BookPanel::OnOpenBookButtonClick));
    if (platform::Button* b = _restartButton.get()) _connections.push_back(b->onClick.Connect(this, &BookPanel::OnRestartButtonClick));
}

void BookPanel::OnDisable() {
    _connections.clear();
}

void BookPanel::RenderMain() {
    BookInformation* book = _currentBook;
    if (!book) return;
    const platform::Color color = book->BookBackgroundColor();
    for (const auto& image : {_backgroundImage, _backgroundOverBookImage, _backgroundOverBookFinishedImage})
        if (image) image->SetColor(color);
    if (platform::Image* cover = _bookImage.get(); cover && !book->BookSprite().empty()) {
        auto path = platform::Resources::Resolve(book->BookSprite());
        // The cover changes only when its file is really there; otherwise the image keeps the
        // sprite and colour it had.
        if (path && std::filesystem::exists(*path)) {
            cover->SetSprite(platform::Texture::Load(book->BookSprite()));
            cover->SetColor(platform::Color::White());
        }
    }
    if (platform::Text* name = _bookName.get()) name->SetText(book->BookName());
    if (platform::Text* description = _bookDescription.get()) description->SetText(book->BookDescription());
}

void BookPanel::OpenDefault(BookInformation* book) {
    // Stored before anything else, because OpenFinished and RenderMain take the book from this
    // field and not from a parameter.
    _currentBook = book;
    if (book && book->IsFinished()) {
        // Nothing is left to read: the finished layout, with the restart and without a next chapter.
        OpenFinished();
        return;
    }
    RenderMain();
    if (platform::Node* layout = _defaultLayout.get()) layout->SetActive(true);
    // All three are set together: alpha alone would hide or show the group without changing
    // whether it takes taps. OpenFinished sets the opposite values.
    if (platform::CanvasGroup* group = _additionalGroup.get()) {
        group->SetAlpha(1);
        group->SetInteractable(true);
        group->SetBlocksRaycasts(true);
    }
    if (BookProgressView* progress = _bookProgress.get(); progress && book)
        progress->Render(book->CurrentChapterNumber(), book->TotalChapterCount());
    if (platform::Node* layout = _finishedChapterLayout.get()) layout->SetActive(false);
    node().SetActive(true);
    // Raised last, so listeners find the panel active with its layout and texts in place.
    Opened.Raise();
}

// Serves two cases: a finished chapter with more to read, where the next-chapter button is shown,
// and a finished book, where it is hidden and the restart remains.
void BookPanel::OpenFinished() {
    RenderMain();
    if (platform::Button* next = _openNextChapterButton.get())
        next->node().SetActive(!(_currentBook && _currentBook->IsFinished()));
    if (platform::Node* layout = _finishedChapterLayout.get()) layout->SetActive(true);
    if (platform::CanvasGroup* group = _additionalGroup.get()) {
        group->SetAlpha(0);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
    }
    // The label is the localized word, a space and the number, so chapter 3 gives that word
    // followed by " 3".
    if (platform::Text* label = _chapterLabel.get(); label && _currentBook)
        label->SetText(platform::LocalizationTable::Localize("UI_007") + " " +
                       std::to_string(_currentBook->CurrentChapterNumber()));
    if (platform::Node* layout = _defaultLayout.get()) layout->SetActive(false);
    node().SetActive(true);
    Opened.Raise();
}

// Closed is raised first, so its listeners run while the panel is still active.
void BookPanel::Close() {
    Closed.Raise();
    node().SetActive(false);
}

// The order matters: an unpaid chapter ends in the purchase popup, before any ad is shown or
// anything is loaded.
void BookPanel::OnOpenBookButtonClick() {
    BookInformation* book = _currentBook;
    if (!book) {
        platform::Log::Error("BookPanel: no book to open");
        return;
    }
    if (!book->IsCurrentChapterBuyed()) {
        if (PopupsMenu* popups = _popupsPanel.get()) popups->OpenBuyChapter(book);
        return;
    }
    // Chapter 1 opens without an ad; from chapter 2 on an interstitial is asked for, and the
    // loading call follows whether or not Ads is present.
    if (book->CurrentChapterNumber() >= 2)
        if (Ads* ads = Ads::Instance()) ads->ShowInterstitial("int_def");
    if (SceneManagement* flow = _flow.get()) flow->LoadCurrentBookChapter(book);
}

// Nothing is reset here; the popup receives the book and takes over from there.
void BookPanel::OnRestartButtonClick() {
    if (PopupsMenu* popups = _popupsPanel.get()) popups->OpenRestart(_currentBook);
}

}  // namespace Velmora2::UI
