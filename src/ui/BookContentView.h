#pragma once
#include "platform/core/Button.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/MainContentView.h"

namespace Velmora2::UI {

class BookProgressView;

// A carousel page showing one book: cover, name and reading progress. A book not available
// shows its locked state and its page ignores taps. The cover's pixels are freed while the page
// is hidden and read again when it is next drawn. A locked book's cover is drawn dimmed.
// Wiring (before the node wakes): Wire(book, button, name, progress, cover, locked, lockedLabel);
// `locked` (may be null) is shown only for a book not available, and `lockedLabel` (may be null)
// in it tells the book's description in place of a progress.
class BookContentView : public MainContentView {
public:
    // The cover of a book not available is drawn dimmed by this.
    static constexpr platform::Color LockedCoverTint{0.55f, 0.55f, 0.55f, 1};

    void Wire(BookInformation* book, platform::Button* selfButton, platform::Text* bookNameLabel,
              BookProgressView* bookProgress, platform::Image* cover, platform::Node* locked,
              platform::Text* lockedLabel);
    BookInformation* Book() const { return _book; }

    bool IsAvailable() const override;
    void Render() override;
    void Interact(IContentInteractProvider& interactProvider) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSelfButtonClicked() { FireClickedEvent(_book); }

    BookInformation* _book = nullptr;  // owned by the content, which outlives every scene
    platform::Ref<platform::Button> _selfButton;
    platform::Ref<platform::Text> _bookNameLabel;
    platform::Ref<BookProgressView> _bookProgress;
    platform::Ref<platform::Image> _cover;
    platform::Ref<platform::Node> _locked;
    platform::Ref<platform::Text> _lockedLabel;
    platform::ScopedConnection _click;
    platform::ScopedConnection _languageChanged;
};

}  // namespace Velmora2::UI
