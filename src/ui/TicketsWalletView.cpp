/*
 * Keeps the ticket label in step with the wallet while enabled. A plain change replaces the shown
 * count, while an income with a position spawns flying pieces, each adding its own value to the
 * buffered count as it lands.
 */
#include "ui/TicketsWalletView.h"

#include <algorithm>
#include <string>

#include "economy/CrystalMoving.h"
#include "economy/Wallet.h"
#include "ui/CrystalsWalletView.h"

namespace Velmora2::UI {

namespace {

constexpr CrystalsWalletView::Flight TicketFlight{7, 20, 50, 200, 0.85f, 1.1f, 0.25f};
// The cap shown while tickets fly in.
constexpr int FlyInMaxShown = 2;

}  // namespace

void TicketsWalletView::OnEnable() {
    _walletEvents.push_back(Wallet::TicketsChanged.Connect(this, &TicketsWalletView::OnTicketsChanged));
    _walletEvents.push_back(
        Wallet::TicketPositionedIncoming.Connect(this, &TicketsWalletView::OnTicketsPositionedIncoming));
    // Quietly without a wallet, as in a layer built alone.
    if (Wallet* wallet = platform::FindObjectOfType<Wallet>()) wallet->FireEvents();
}

void TicketsWalletView::OnDisable() { _walletEvents.clear(); }

void TicketsWalletView::OnTicketsChanged(int value, int maxValue) {
    _bufferedValue = value;
    // With a cap of 5, a value of 5 reads "5/5" and 6 reads "6".
    if (platform::Text* label = _countLabel.get())
        label->SetText(value <= maxValue ? std::to_string(value) + "/" + std::to_string(maxValue)
                                         : std::to_string(value));
}

void TicketsWalletView::OnTicketsPositionedIncoming(int incomingValue, platform::Vec2 incomePosition) {
    CrystalsWalletView::SpawnIncome(node(), _ticketsMovingTemplate, incomingValue, incomePosition, TicketFlight,
                                    _landings,
                                    [this](int value, CrystalMoving* ticket) { OnCrystalTargetReached(value, ticket); });
}

void TicketsWalletView::OnCrystalTargetReached(int value, CrystalMoving* ticket) {
    // The sum is taken in 64 bits and capped at INT32_MAX, so a large income cannot wrap to a
    // negative count.
    OnTicketsChanged(static_cast<int32_t>(std::min<int64_t>(int64_t{_bufferedValue} + value, INT32_MAX)),
                     FlyInMaxShown);
    // The landing entry is keyed by the piece, so it goes before the piece is destroyed.
    _landings.erase(ticket);
    platform::Destroy(&ticket->node());
}

}  // namespace Velmora2::UI
