/*
 * Switches the home menu between two layouts by driving three wired panels in a fixed order. Reset
 * brings up the carousel, and OpenFinishedBookPanel puts the book panel in its place. Open and
 * Close only toggle this node and give the panels no orders. A missing panel is logged and skipped
 * while the others still change.
 */
#include "ui/MainMenu.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "ui/BookPanel.h"
#include "ui/BottomPanel.h"
#include "ui/MainPanel.h"

namespace Velmora2::UI {

void MainMenu::Wire(MainPanel* mainPanel, BookPanel* bookPanel, BottomPanel* bottomPanel) {
    _mainPanel = mainPanel;
    _bookPanel = bookPanel;
    _bottomPanel = bottomPanel;
}

template <class T>
T* MainMenu::Need(const platform::Ref<T>& part, const char* what) const {
    if (!part) platform::Log::Error("MainMenu on \"" + node().name() + "\" has no " + what + " wired");
    return part.get();
}

void MainMenu::Open() { node().SetActive(true); }

void MainMenu::Close() { node().SetActive(false); }

// Leaves the menu's own node as it is: MainUIRouter::OpenHome resets first and calls Open last, so
// the layout is in place before the menu shows.
void MainMenu::Reset() {
    if (MainPanel* mainPanel = Need(_mainPanel, "main panel")) mainPanel->Open();
    if (BookPanel* bookPanel = Need(_bookPanel, "book panel")) bookPanel->Close();
    if (BottomPanel* bottomPanel = Need(_bottomPanel, "bottom panel")) bottomPanel->RenderDefault();
}

void MainMenu::OpenFinishedBookPanel() {
    Open();
    // The book panel stands in place of the carousel, as when a book is opened from it.
    if (MainPanel* mainPanel = Need(_mainPanel, "main panel")) mainPanel->Close();
    if (BookPanel* bookPanel = Need(_bookPanel, "book panel")) bookPanel->OpenFinished();
    if (BottomPanel* bottomPanel = Need(_bottomPanel, "bottom panel")) bottomPanel->RenderFinishedChapter();
}

void MainMenu::CheckWiring(WiringReport& report) const {
    report.Need(*this, _mainPanel.Exists(), "main panel");
    report.Need(*this, _bookPanel.Exists(), "book panel");
    report.Need(*this, _bottomPanel.Exists(), "bottom panel");
}

}  // namespace Velmora2::UI
