/*
 * Keeps the crystal and ticket balances, stores them after each change and tells subscribers about
 * it. Gains go through the Change methods and payments through Spend. Ticket changes also end in
 * SetupTicketsTimer, which starts or stops the recovery timer; its completion comes back as
 * another ticket change. The timer has to be wired before OnEnable, where the wallet subscribes to
 * it.
 */
#include "economy/Wallet.h"

#include <algorithm>
#include <limits>
#include <string>

#include "economy/Timer.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

using platform::PlayerPrefs;

namespace {
constexpr int kMax = std::numeric_limits<int32_t>::max();

// The sum is taken in 64 bits, so a balance at the maximum plus 5 stays there instead of
// overflowing.
int32_t Sum(int32_t balance, int value) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(balance) + value, 0, kMax));
}

int32_t LoadBalance(std::string_view key, int fallback) {
    const int stored = PlayerPrefs::GetInt(key, fallback);
    if (stored >= 0) return stored;
    platform::Log::Error("Wallet: the stored balance " + std::string(key) + " is " + std::to_string(stored) +
                         "; it is read as 0");
    return 0;
}
}  // namespace

void Wallet::Awake() {
    SimpleSingleton<Wallet>::Awake();
    Load();
}

void Wallet::OnEnable() {
    if (Timer* timer = _ticketRecoveryTimer.get())
        _timerCompleted = timer->Completed.Connect(this, &Wallet::OnTimerCompleted);
}

void Wallet::Start() { StartCoroutine(AnnounceAtEndOfFirstFrame()); }

platform::Routine Wallet::AnnounceAtEndOfFirstFrame() {
    // Waiting lets objects that subscribe during the first frame hear the announcement. The timer
    // is set up first because a stored countdown may complete at once, and FireEvents then reports
    // the recovered tickets too.
    co_await platform::EndOfFrame();
    SetupTicketsTimer();
    FireEvents();
}

void Wallet::OnDisable() {
    _timerCompleted.Disconnect();
    // An instance that is not the registered wallet must not write its own balances over the
    // stored ones.
    if (IsRegistered()) Save();
}

void Wallet::OnApplicationPause(bool) {
    if (IsRegistered()) Save();
}

void Wallet::OnApplicationQuit() {
    if (!IsRegistered()) return;
    Save();
    PlayerPrefs::Save();
}

void Wallet::Save() {
    PlayerPrefs::SetInt(ConstantKeys::GlobalKeys::CrystalsSaveKey, _crystalsBalance);
    PlayerPrefs::SetInt(ConstantKeys::GlobalKeys::TicketsSaveKey, _ticketsBalance);
}

void Wallet::Load() {
    _crystalsBalance = LoadBalance(ConstantKeys::GlobalKeys::CrystalsSaveKey, 20);
    _ticketsBalance = LoadBalance(ConstantKeys::GlobalKeys::TicketsSaveKey, 2);
}

void Wallet::AddCrystals(int value) { ChangeCrystals(value); }
void Wallet::AddCrystals(int value, platform::Vec3 p) { ChangeCrystals(value, platform::Vec2{p.x, p.y}); }
void Wallet::AddTickets(int value) { ChangeTickets(value); }
void Wallet::AddTickets(int value, platform::Vec3 p) { ChangeTickets(value, platform::Vec2{p.x, p.y}); }

void Wallet::ChangeCrystals(int value) {
    _crystalsBalance = Sum(_crystalsBalance, value);
    Save();
    CrystalsChanged.Raise(_crystalsBalance);
}

void Wallet::ChangeCrystals(int incomingValue, platform::Vec2 position) {
    _crystalsBalance = Sum(_crystalsBalance, incomingValue);
    Save();
    // Subscribers get the amount that came in, not the new balance, and CrystalsChanged is not
    // raised on this path.
    CrystalPositionedIncoming.Raise(incomingValue, position);
}

void Wallet::ChangeTickets(int value) {
    _ticketsBalance = Sum(_ticketsBalance, value);
    Save();
    TicketsChanged.Raise(_ticketsBalance, _maxFreeTickets);
    // Kept last because it can re-enter this method: a stored countdown that has run out raises
    // Completed inside TrySetup.
    SetupTicketsTimer();
}

void Wallet::ChangeTickets(int incomingValue, platform::Vec2 position) {
    _ticketsBalance = Sum(_ticketsBalance, incomingValue);
    Save();
    TicketPositionedIncoming.Raise(incomingValue, position);
    SetupTicketsTimer();
}

bool Wallet::TrySpendCrystals(int value, const std::function<void()>& grant) {
    if (!Spend(_crystalsBalance, value, "crystals", CrystalsNotEnoughSpending, grant)) return false;
    CrystalsChanged.Raise(_crystalsBalance);
    return true;
}

bool Wallet::TrySpendTickets(int value, const std::function<void()>& grant) {
    if (!Spend(_ticketsBalance, value, "tickets", TicketsNotEnoughSpending, grant)) return false;
    // The recovery timer flushes the store when it starts: the payment and the grant go together.
    TicketsChanged.Raise(_ticketsBalance, _maxFreeTickets);
    SetupTicketsTimer();
    return true;
}

bool Wallet::Spend(int32_t& balance, int value, const char* currency, const platform::Event<>& notEnough,
                   const std::function<void()>& grant) {
    if (value < 0) {
        platform::Log::Error(std::string("Wallet: a price of ") + std::to_string(value) + " " + currency + " is refused");
        return false;
    }
    if (balance < value) {
        platform::Log::Info(std::string("Not enough ") + currency + " for buying");
        notEnough.Raise();
        return false;
    }
    // From here the payment stands, so grant sees the reduced balance and has no way to refuse. A
    // price of 0 also gets here and runs it.
    balance -= value;
    Save();
    if (grant) grant();
    return true;
}

void Wallet::FireEvents() {
    CrystalsChanged.Raise(_crystalsBalance);
    TicketsChanged.Raise(_ticketsBalance, _maxFreeTickets);
}

void Wallet::SetupTicketsTimer() {
    Timer* timer = _ticketRecoveryTimer.get();
    if (!timer) return;
    // Spending again while a countdown runs does not restart it, since TrySetup leaves a running
    // timer alone. The cap doubles as the limit on periods credited after an absence.
    if (_ticketsBalance < _maxFreeTickets)
        timer->TrySetup(_ticketRecoveryMinutes, _maxFreeTickets);
    else
        timer->EndTimer();
}

void Wallet::OnTimerCompleted(int completedTimes) {
    // With 1 ticket, a cap of 2 and 3 completed periods, 1 ticket is added. The inner max keeps
    // the upper bound from going negative when the balance is above the cap. The timer has already
    // stopped, so even a change of 0 matters: it sets the timer up again if needed.
    ChangeTickets(std::clamp(completedTimes, 0, std::max(0, _maxFreeTickets - _ticketsBalance)));
}
