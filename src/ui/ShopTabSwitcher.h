#pragma once
#include <memory>

#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Texture.h"

namespace Velmora2::UI {

class ShopTabButton;

// The shop's two tabs: one content shown at a time, its button drawn over the other in the
// opened look. Wiring (before the node wakes): Wire.
class ShopTabSwitcher : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    void Wire(ShopTabButton* crystalTabButton, ShopTabButton* ticketsTabButton,
              std::shared_ptr<platform::Texture> openedButtonSprite,
              std::shared_ptr<platform::Texture> closedButtonSprite);

    void OpenCrystalTab();
    void OpenTicketTab();

    ShopTabButton* CrystalTabButton() const;
    ShopTabButton* TicketsTabButton() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SwitchTabs(ShopTabButton* closingView, ShopTabButton* openingView);

    platform::Ref<ShopTabButton> _crystalTabButton;
    platform::Ref<ShopTabButton> _ticketsTabButton;
    std::shared_ptr<platform::Texture> _openedButtonSprite;
    std::shared_ptr<platform::Texture> _closedButtonSprite;
    platform::ScopedConnection _crystalClicked;
    platform::ScopedConnection _ticketsClicked;
};

}  // namespace Velmora2::UI
