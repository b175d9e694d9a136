#pragma once
#include <functional>
#include <map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace Velmora2::UI {

class CrystalMoving;

// The crystal counter: shows the wallet's balance, and counts an income that comes with a
// position in as pieces flying from there, one sound per landing.
// Wiring (before the node wakes): Wire(template, label, sound). The template builds one piece
// and must put a CrystalMoving on it.
class CrystalsWalletView : public platform::Component {
public:
    void Wire(platform::Prefab crystalMovingTemplate, platform::Text* countLabel, platform::AudioClipPtr incomingSound) {
        _crystalMovingTemplate = std::move(crystalMovingTemplate);
        _countLabel = countLabel;
        _incomingCrystalSound = std::move(incomingSound);
    }

    int BufferedValue() const { return _bufferedValue; }

    // The values of the pieces an income of `incomingValue` flies in as; they add up to it.
    static std::vector<int> SplitIncome(int incomingValue);
    static platform::Vec2 GetRandomPointAround(platform::Vec2 targetPosition, float xyShift);
    // Degrees about the axis out of the screen, in [-|fromToAngle|, |fromToAngle|].
    static float GetRandomRotation(float fromToAngle);

    // How one kind of piece is scattered and timed.
    struct Flight {
        float scatterPerValue, scatterBase, scatterMin, scatterMax;
        float durationMin, durationMax;
        float delayMax;
    };
    // Spawns the pieces of one income under `view`, each reporting to `landed`.
    static void SpawnIncome(platform::Node& view, const platform::Prefab& piece, int incomingValue,
                            platform::Vec2 incomePosition, const Flight& flight,
                            std::map<const CrystalMoving*, platform::ScopedConnection>& landings,
                            const std::function<void(int, CrystalMoving*)>& landed);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCrystalsChanged(int value);
    void OnCrystalPoitionedIncoming(int incomingValue, platform::Vec2 incomePosition);
    void OnCrystalTargetReached(int value, CrystalMoving* crystal);

    platform::Prefab _crystalMovingTemplate;
    platform::Ref<platform::Text> _countLabel;
    platform::AudioClipPtr _incomingCrystalSound;
    int32_t _bufferedValue = 0;
    std::vector<platform::ScopedConnection> _walletEvents;  // made in OnEnable, dropped in OnDisable
    // Kept while disabled: the pieces land as they are disabled with the view.
    std::map<const CrystalMoving*, platform::ScopedConnection> _landings;
};

}  // namespace Velmora2::UI
