/*
 * Shows the wallet balance on a label and turns an income that has a screen position into pieces
 * flying towards the counter. While enabled it listens to two wallet events: a plain change
 * overwrites the buffered value, and a positioned income goes to SpawnIncome. That splits the
 * amount, scatters one node per part, and connects each landing before starting its flight. Every
 * landing then adds its own part to the buffered value, so the label climbs piece by piece until
 * the next plain change sets it outright.
 */
#include "ui/CrystalsWalletView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/CrystalMoving.h"
#include "economy/Wallet.h"
#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "platform/store/Random.h"
#include "stage/SoundPlayer.h"

namespace Velmora2::UI {

namespace {

// Scatter side is 5 per crystal plus 15, held within 30 to 250: an income of 1 gives 20 and is
// raised to 30, 10 gives 65, and anything from 47 up stays at 250.
constexpr CrystalsWalletView::Flight CrystalFlight{5, 15, 30, 250, 0.9f, 1.2f, 0.35f};
constexpr float StartRotation = -25;

}  // namespace

// Below 32 every crystal is its own piece. From 32 on there are 15 equal pieces plus one for what
// the division leaves: 100 gives step 6 and remainder 10, so fifteen 6s and a 10. The count
// therefore never exceeds 31, however large the income.
std::vector<int> CrystalsWalletView::SplitIncome(int incomingValue) {
    std::vector<int> pieces;
    // Zero or a negative amount yields no pieces, so SpawnIncome spawns nothing for it.
    if (incomingValue <= 0) return pieces;
    const int step = incomingValue < 32 ? 1 : incomingValue / 15;
    const int remainder = incomingValue < 32 ? 0 : incomingValue - 15 * step;
    pieces.assign(static_cast<size_t>((incomingValue - remainder) / step), step);
    if (remainder != 0) pieces.push_back(remainder);
    return pieces;
}

// xyShift is the full side of a square centred on the target, so each axis moves by at most half
// of it.
platform::Vec2 CrystalsWalletView::GetRandomPointAround(platform::Vec2 target, float xyShift) {
    const float half = xyShift / 2;
    return {platform::Random::Range(target.x - half, target.x + half),
            platform::Random::Range(target.y - half, target.y + half)};
}

float CrystalsWalletView::GetRandomRotation(float fromToAngle) {
    return platform::Random::Range(-fromToAngle, fromToAngle);
}

void CrystalsWalletView::SpawnIncome(platform::Node& view, const platform::Prefab& piece, int incomingValue,
                                     platform::Vec2 incomePosition, const Flight& flight,
                                     std::map<const CrystalMoving*, platform::ScopedConnection>& landings,
                                     const std::function<void(int, CrystalMoving*)>& landed) {
    if (!piece) return;
    // The scatter grows with the whole income, not with the piece; the product is taken wide
    // so a huge income clamps instead of overflowing.
    const float side = static_cast<float>(std::clamp(static_cast<double>(flight.scatterPerValue) * incomingValue +
                                                         flight.scatterBase,
                                                     static_cast<double>(flight.scatterMin),
                                                     static_cast<double>(flight.scatterMax)));
    for (int value : SplitIncome(incomingValue)) {
        const platform::Vec2 start = GetRandomPointAround(incomePosition, side);
        const float rotation = GetRandomRotation(StartRotation);
        platform::Node* node = platform::Instantiate(piece, &view, "Piece");
        node->SetPosition({start.x, start.y, 0});
        node->localRotation = rotation;
        // One factor for both axes keeps the piece's proportions, relative to the template's own
        // scale.
        const float factor = platform::Random::Range(0.8f, 1.4f);
        node->localScale = {node->localScale.x * factor, node->localScale.y * factor};
        auto* moving = node->GetComponent<CrystalMoving>();
        // The same template builds every piece, so the loop stops at the first failure instead of
        // logging once per piece.
        if (!moving) {
            platform::Log::Error("The wallet counter's piece template on \"" + view.name() + "\" has no CrystalMoving");
            platform::Destroy(node);
            return;
        }
        // Connected before SetMoving, so the landing has a listener from the moment the flight
        // starts. The connection lives in the caller's map, which has to outlast the flights.
        landings[moving] = moving->TargetReached.Connect(view, landed);
        moving->SetMoving(value, platform::Random::Range(flight.durationMin, flight.durationMax),
                          platform::Random::Range(0.0f, flight.delayMax), view);
    }
}

void CrystalsWalletView::OnEnable() {
    _walletEvents.push_back(Wallet::CrystalsChanged.Connect(this, &CrystalsWalletView::OnCrystalsChanged));
    _walletEvents.push_back(
        Wallet::CrystalPositionedIncoming.Connect(this, &CrystalsWalletView::OnCrystalPoitionedIncoming));
    // Quietly without a wallet, as in a layer built alone.
    if (Wallet* wallet = platform::FindObjectOfType<Wallet>()) wallet->FireEvents();
}

void CrystalsWalletView::OnDisable() { _walletEvents.clear(); }

void CrystalsWalletView::OnCrystalsChanged(int value) {
    _bufferedValue = value;
    if (platform::Text* label = _countLabel.get()) label->SetText(std::to_string(value));
}

void CrystalsWalletView::OnCrystalPoitionedIncoming(int incomingValue, platform::Vec2 incomePosition) {
    SpawnIncome(node(), _crystalMovingTemplate, incomingValue, incomePosition, CrystalFlight, _landings,
                [this](int value, CrystalMoving* crystal) { OnCrystalTargetReached(value, crystal); });
}

void CrystalsWalletView::OnCrystalTargetReached(int value, CrystalMoving* crystal) {
    if (_incomingCrystalSound)
        if (SoundPlayer* player = Singleton<SoundPlayer>::Instance()) player->Play(_incomingCrystalSound);
    // Added in 64 bits and capped: 2147483640 plus 10 stays at 2147483647 instead of wrapping to a
    // negative count.
    _bufferedValue = static_cast<int32_t>(std::min<int64_t>(int64_t{_bufferedValue} + value, INT32_MAX));
    if (platform::Text* label = _countLabel.get()) label->SetText(std::to_string(_bufferedValue));
    // The entry goes while the pointer is still a valid key; once the node is handed to Destroy,
    // the piece must not be used again.
    _landings.erase(crystal);
    platform::Destroy(&crystal->node());
}

}  // namespace Velmora2::UI
