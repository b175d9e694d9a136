/*
 * Shows one book on the home menu and opens its current chapter on a tap. Progress is loaded on
 * waking, before the labels first read the chapter counter; they are filled again on each showing
 * and language change.
 */
#include "scenes/HomeBookEntry.h"

#include "content/BookInformation.h"
#include "books/SceneManagement.h"
#include "platform/core/Log.h"
#include "platform/store/LocalizationTable.h"
#include "scenes/TextFormat.h"

void HomeBookEntry::Awake() {
    BaseButton::Awake();
    if (_book) _book->LoadProgress();
}

void HomeBookEntry::OnEnable() {
    BaseButton::OnEnable();
    Refresh();
    _languageChanged = platform::LocalizationTable::languageChanged.Connect(this, &HomeBookEntry::Refresh);
}

void HomeBookEntry::OnDisable() {
    _languageChanged.Disconnect();
    if (platform::Image* cover = _cover.get(); cover && cover->sprite()) cover->sprite()->ReleasePixels();
    BaseButton::OnDisable();
}

void HomeBookEntry::Refresh() {
    if (!_book) return;
    if (_nameLabel) _nameLabel->SetText(_book->BookName());
    if (_chapterLabel) {
        // The counter starts from 0 and is shown from 1, so a stored 2 reads as 3.
        const std::string key = _book->IsAvailable() ? "SCN_HOME_CHAPTER" : "SCN_HOME_SOON";
        _chapterLabel->SetText(
            TextFormat::Fill(platform::LocalizationTable::Localize(key), _book->CurrentChapterNumber() + 1));
    }
}

void HomeBookEntry::OnButtonClicked() {
    // A book that is not available keeps its entry, but a tap on it does nothing.
    if (!_book || !_book->IsAvailable()) return;
    SceneManagement* flow = SceneManagement::Instance();
    if (!flow) {
        platform::Log::Error("HomeBookEntry: no scene flow to open \"" + _book->name() + "\"");
        return;
    }
    flow->LoadCurrentBookChapter(_book);
}
