#pragma once
#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Velmora2::UI {

class MainPanel;
class BookPanel;
class BottomPanel;

// The home menu: the carousel, the book panel and the bottom strip.
// Wiring: put it on the home menu's node (the parent of the three) and call Wire.
class MainMenu : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    void Wire(MainPanel* mainPanel, BookPanel* bookPanel, BottomPanel* bottomPanel);

    void Open();
    void Close();
    // Back to the carousel: book panel closed, bottom strip in its default layout.
    void Reset();
    // The book panel in its finished-chapter layout, bottom strip likewise.
    void OpenFinishedBookPanel();

private:
    template <class T>
    T* Need(const platform::Ref<T>& part, const char* what) const;

    platform::Ref<MainPanel> _mainPanel;
    platform::Ref<BookPanel> _bookPanel;
    platform::Ref<BottomPanel> _bottomPanel;
};

}  // namespace Velmora2::UI
