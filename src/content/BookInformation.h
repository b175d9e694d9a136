#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "foundation/StoredKeys.h"
#include "platform/core/Math.h"

class BookProgressData;

// A book: its texts and pictures for the menus, its chapter scenes (index = chapter number,
// from 0) and two persisted counters, the chapter the player is on and the last one bought.
// Pictures are resource names under the content root.
class BookInformation {
public:
    static constexpr std::string_view SAVE_KEY = StoredKeys::BookChapter.name;
    static constexpr std::string_view SAVE_BUYED_KEY = StoredKeys::BookBought.name;
    // Set when the last chapter was read to its end; only a restart clears it.
    static constexpr std::string_view SAVE_FINISHED_KEY = StoredKeys::BookFinished.name;

    // The texts in the current language.
    std::string BookName() const;
    std::string BookDescription() const;
    const std::string& BookSprite() const { return _bookSprite; }
    platform::Color BookBackgroundColor() const { return _bookBackgroundColor; }
    const std::string& LoadingSprite() const { return _loadingSprite; }
    float LabelYAnchor() const { return _labelYAnchor; }
    bool IsAvailable() const { return _isAvailable; }
    // The title picture of the current language; empty (with an error) when it was not authored.
    std::string BookLabelSprite() const;

    int CurrentChapterNumber() const { return _currentChapterNumber; }
    int BuyedChapterNumber() const { return _buyedChapterNumber; }
    int TotalChapterCount() const { return static_cast<int>(_chapters.size()); }
    // The scene name of the current chapter; empty (with an error) when the counter is outside
    // the chapter list.
    std::string CurrentChapterScene() const;
    bool IsCurrentChapterBuyed() const { return _buyedChapterNumber >= _currentChapterNumber; }

    void LoadProgress();
    void SaveProgress() const;
    // Moves on to the next chapter, unless this is the last one; the end of the last one marks
    // the book finished. False when the book already was finished: that ending earns nothing.
    bool UpdateChapterLevel();
    bool IsFinished() const { return _finished; }
    void BuyNextChapter();
    // Back to chapter 0 with nothing bought, and the in-chapter position reset.
    void Restart();

    BookProgressData* ProgressData() const { return _bookProgressData; }
    const std::string& name() const { return _bookName; }
    const std::vector<std::string>& Chapters() const { return _chapters; }
    // Localization keys of the book's name and description.
    const std::string& NameKey() const { return _nameKey; }
    const std::vector<std::string>& LabelSprites() const { return RU_EN_ESBookLabelSprites; }
    const std::string& DescriptionKey() const { return _descriptionKey; }
    // The fork keys this book adds to the built-in ones.
    const std::vector<std::string>& ForkKeys() const { return _forkKeys; }

private:
    friend class BookCatalogue;
    std::string CurrentKey() const;
    std::string BuyedKey() const;
    std::string FinishedKey() const;

    std::string _bookName;
    std::string _bookDescription;
    std::string _bookSprite;
    platform::Color _bookBackgroundColor{};
    std::vector<std::string> _chapters;
    int _startBuyedChapterNumber = 0;
    bool _isAvailable = true;
    BookProgressData* _bookProgressData = nullptr;
    std::string _loadingSprite;
    std::vector<std::string> RU_EN_ESBookLabelSprites;
    float _labelYAnchor = 0;
    std::string _nameKey;
    std::string _descriptionKey;
    std::vector<std::string> _forkKeys;

    int _currentChapterNumber = 0;
    int _buyedChapterNumber = 0;
    bool _finished = false;
};
