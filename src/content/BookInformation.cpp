/*
 * Gives the menus a book's texts and pictures and keeps its counters in PlayerPrefs. LoadProgress
 * brings the counters in and corrects a chapter number outside the book; UpdateChapterLevel,
 * BuyNextChapter and Restart change them in memory and write the change to PlayerPrefs before
 * returning. The finished mark has a key of its own, set at the end of the last chapter and
 * deleted by a restart.
 */
#include "content/BookInformation.h"

#include "content/BookProgressData.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Log.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/PlayerPrefs.h"

using platform::PlayerPrefs;

// Saved values hang on _bookName, so changing it in the book list cuts the book off from what was
// saved under the old name.
std::string BookInformation::CurrentKey() const { return _bookName + std::string(SAVE_KEY); }
std::string BookInformation::BuyedKey() const { return _bookName + std::string(SAVE_BUYED_KEY); }
std::string BookInformation::FinishedKey() const { return _bookName + std::string(SAVE_FINISHED_KEY); }

std::string BookInformation::BookName() const {
    return platform::LocalizationTable::Localize(_nameKey);
}

std::string BookInformation::BookDescription() const {
    return platform::LocalizationTable::Localize(_descriptionKey);
}

std::string BookInformation::BookLabelSprite() const {
    auto language = ConstantKeys::Languages::RU;
    const std::string code = platform::LocalizationTable::CurrentLanguage();
    if (!ConstantKeys::TryParse(code, language)) {
        platform::Log::Error("Book " + _bookName + ": no title picture for language " + code);
        return {};
    }
    // The enum value is the index, so the pictures have to be listed in the enum's order.
    const auto index = static_cast<size_t>(language);
    if (index >= RU_EN_ESBookLabelSprites.size()) {
        platform::Log::Error("Book " + _bookName + ": no title picture for language " + code);
        return {};
    }
    return RU_EN_ESBookLabelSprites[index];
}

std::string BookInformation::CurrentChapterScene() const {
    if (_currentChapterNumber < 0 || _currentChapterNumber >= TotalChapterCount()) {
        platform::Log::Error("Book " + _bookName + " has no chapter " +
                             std::to_string(_currentChapterNumber));
        return {};
    }
    return _chapters[static_cast<size_t>(_currentChapterNumber)];
}

void BookInformation::LoadProgress() {
    _currentChapterNumber = PlayerPrefs::GetInt(CurrentKey(), 0);
    _buyedChapterNumber = PlayerPrefs::GetInt(BuyedKey(), _startBuyedChapterNumber);
    _finished = PlayerPrefs::GetInt(FinishedKey(), 0) != 0;
    // A saved chapter outside the book (a damaged store, or a book that lost chapters) would
    // open nothing; the player goes on from the nearest chapter that exists.
    const int last = TotalChapterCount() - 1;
    if (_currentChapterNumber < 0 || _currentChapterNumber > last) {
        // With 3 chapters a saved 7 becomes 2 and a saved -1 becomes 0; a book without chapters
        // also gets 0. Only the member is corrected here; the store keeps its value until the next
        // SaveProgress.
        const int kept = _currentChapterNumber < 0 || last < 0 ? 0 : last;
        platform::Log::Error("Book " + _bookName + ": saved chapter " +
                             std::to_string(_currentChapterNumber) + " does not exist, using " +
                             std::to_string(kept));
        _currentChapterNumber = kept;
    }
}

void BookInformation::SaveProgress() const {
    PlayerPrefs::SetInt(CurrentKey(), _currentChapterNumber);
    PlayerPrefs::SetInt(BuyedKey(), _buyedChapterNumber);
}

bool BookInformation::UpdateChapterLevel() {
    // With 3 chapters, successive calls go from 0 to 1, from 1 to 2, then set the finished mark,
    // and after that return false.
    if (_currentChapterNumber + 1 < TotalChapterCount()) {
        ++_currentChapterNumber;
        SaveProgress();
        return true;
    }
    // The last chapter stays the current one, and its saved place stays at its end: without the
    // mark, every reopening would end it again and pay for it again.
    if (_finished) return false;
    _finished = true;
    PlayerPrefs::SetInt(FinishedKey(), 1);
    PlayerPrefs::Save();
    return true;
}

void BookInformation::BuyNextChapter() {
    ++_buyedChapterNumber;
    SaveProgress();
}

void BookInformation::Restart() {
    _currentChapterNumber = 0;
    // -1 lies below chapter 0, so IsCurrentChapterBuyed is false even there. It is saved too, so
    // LoadProgress does not fall back to _startBuyedChapterNumber.
    _buyedChapterNumber = -1;
    _finished = false;
    // SaveProgress does not touch this mark, so it is removed here; LoadProgress reads an absent
    // key as unfinished.
    PlayerPrefs::DeleteKey(FinishedKey());
    SaveProgress();
    if (_bookProgressData)
        _bookProgressData->Clear();
    else
        platform::Log::Error("Book " + _bookName + " has no progress slot to clear");
}
