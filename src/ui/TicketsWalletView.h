#pragma once
#include <functional>
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace Velmora2::UI {

class CrystalMoving;

// The ticket counter: "value/max" up to the cap, the bare value above it; an income with a
// position flies in as pieces. It shows no time (a TimerView beside it does).
// Wiring (before the node wakes): Wire(template, label); the template must put a CrystalMoving
// on its piece.
class TicketsWalletView : public platform::Component {
public:
    void Wire(platform::Prefab ticketsMovingTemplate, platform::Text* countLabel) {
        _ticketsMovingTemplate = std::move(ticketsMovingTemplate);
        _countLabel = countLabel;
    }

    int BufferedValue() const { return _bufferedValue; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTicketsChanged(int value, int maxValue);
    void OnTicketsPositionedIncoming(int incomingValue, platform::Vec2 incomePosition);
    void OnCrystalTargetReached(int value, CrystalMoving* ticket);

    platform::Prefab _ticketsMovingTemplate;
    platform::Ref<platform::Text> _countLabel;
    int32_t _bufferedValue = 0;
    std::vector<platform::ScopedConnection> _walletEvents;  // made in OnEnable, dropped in OnDisable
    std::map<const CrystalMoving*, platform::ScopedConnection> _landings;
};

}  // namespace Velmora2::UI
