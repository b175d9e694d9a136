#pragma once
#include "foundation/BaseButton.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class BookInformation;

// The home menu's entry for one book until the carousel takes its place: the book's name and
// current chapter, and a tap that opens that chapter through the scene flow. The labels follow
// the chapter counter and the language each time the entry is shown.
// The cover's pixels are freed while the entry is hidden and read again when it is next drawn.
// Wiring (before the node wakes): a Button on the same node, SetBook, SetLabels, SetCover.
class HomeBookEntry : public Velmora2::UI::BaseButton {
public:
    void SetBook(BookInformation* book) { _book = book; }
    void SetLabels(platform::Text* name, platform::Text* chapter) {
        _nameLabel = name;
        _chapterLabel = chapter;
    }
    void SetCover(platform::Image* cover) { _cover = cover; }
    BookInformation* Book() const { return _book; }
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnButtonClicked() override;

private:
    BookInformation* _book = nullptr;  // owned by the content, which outlives every scene
    platform::Ref<platform::Text> _nameLabel;
    platform::Ref<platform::Text> _chapterLabel;
    platform::Ref<platform::Image> _cover;
    platform::ScopedConnection _languageChanged;
};
