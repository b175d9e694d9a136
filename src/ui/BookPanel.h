#pragma once
#include "books/SceneManagement.h"
#include "foundation/Singleton.h"
#include "foundation/Wiring.h"
#include "platform/core/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class BookInformation;

namespace Velmora2::UI {

class BookProgressView;
class PopupsMenu;

// The panel of the book chosen on home: cover, name, description and progress in its default
// layout, a chapter label in its finished-chapter layout. Its open buttons start the current
// chapter (after the buy-chapter popup when it is not bought yet, with an interstitial from
// the third chapter on); its restart button asks the restart popup.
// Wiring (before the node wakes): Wire(parts); every part may be absent.
class BookPanel : public platform::Component, public IWired {
public:
    struct Parts {
        platform::Image* bookImage = nullptr;
        platform::Node* defaultLayout = nullptr;
        platform::Text* bookName = nullptr;
        platform::Text* bookDescription = nullptr;
        BookProgressView* bookProgress = nullptr;
        platform::Image* backgroundImage = nullptr;
        platform::Image* backgroundOverBookImage = nullptr;
        platform::Image* backgroundOverBookFinishedImage = nullptr;
        platform::CanvasGroup* additionalGroup = nullptr;
        platform::Node* finishedChapterLayout = nullptr;
        platform::Text* chapterLabel = nullptr;
        platform::Button* openBookButton = nullptr;
        platform::Button* openNextChapterButton = nullptr;
        platform::Button* restartButton = nullptr;
        PopupsMenu* popupsPanel = nullptr;
    };

    platform::Event<> Opened;
    // Raised before the panel hides, however it is closed.
    platform::Event<> Closed;

    void Wire(const Parts& parts);
    // The scene flow a chapter opens through (without it, the one the locator finds).
    void SetSceneFlow(SceneManagement* flow) { _flow.Set(flow); }
    void CheckWiring(WiringReport& report) const override { report.Need(*this, _flow.IsHanded(), "scene flow"); }

    // Shows `book` in the default layout.
    void OpenDefault(BookInformation* book);
    // Shows the book of the last OpenDefault in the finished-chapter layout.
    void OpenFinished();
    void Close();
    void OnOpenBookButtonClick();
    void OnRestartButtonClick();

    BookInformation* CurrentBook() const { return _currentBook; }
    platform::Button* OpenBookButton() const { return _openBookButton.get(); }
    platform::Button* OpenNextChapterButton() const { return _openNextChapterButton.get(); }
    // Whether the finished-chapter layout is the one shown.
    bool ShowsFinishedLayout() const { return _finishedChapterLayout && _finishedChapterLayout->activeSelf(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<platform::ScopedConnection> _connections;  // made in OnEnable, dropped in OnDisable
    void RenderMain();

    platform::Ref<platform::Image> _bookImage;
    platform::Ref<platform::Node> _defaultLayout;
    platform::Ref<platform::Text> _bookName;
    platform::Ref<platform::Text> _bookDescription;
    platform::Ref<BookProgressView> _bookProgress;
    platform::Ref<platform::Image> _backgroundImage;
    platform::Ref<platform::Image> _backgroundOverBookImage;
    platform::Ref<platform::Image> _backgroundOverBookFinishedImage;
    platform::Ref<platform::CanvasGroup> _additionalGroup;
    platform::Ref<platform::Node> _finishedChapterLayout;
    platform::Ref<platform::Text> _chapterLabel;
    platform::Ref<platform::Button> _openBookButton;
    platform::Ref<platform::Button> _openNextChapterButton;
    platform::Ref<platform::Button> _restartButton;
    platform::Ref<PopupsMenu> _popupsPanel;
    Handed<SceneManagement> _flow;
    BookInformation* _currentBook = nullptr;  // owned by the content
    platform::ScopedConnection _languageChanged;  // for the panel's whole life
};

}  // namespace Velmora2::UI
