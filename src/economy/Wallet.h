#pragma once
#include <cstdint>
#include <functional>

#include "foundation/SimpleSingleton.h"
#include "platform/core/ContextEvent.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include "economy/Timer.h"

// The player's crystals and tickets, kept for the whole run. Every change is announced through
// the class-level events and written to the preferences store at once, so a change and whatever
// the same frame granted for it are committed together at the end of that frame. Tickets
// recover one per period up to `_maxFreeTickets` on the recovery timer.
//
// Balances stay within 0 .. INT32_MAX: an addition saturates, a negative amount or price is
// refused, and a stored balance outside that range reads as the nearest end (logged).
//
// Wiring (before the node wakes): SetTicketRecoveryTimer (a Timer keyed TicketsTimer),
// optionally SetTicketRecovery(cap, minutes).
class Wallet : public SimpleSingleton<Wallet> {
public:
    // Class-level, with their subscribers kept by the run's context.
    struct CrystalsChangedTag;
    struct CrystalPositionedIncomingTag;
    struct CrystalsNotEnoughSpendingTag;
    struct TicketsChangedTag;
    struct TicketPositionedIncomingTag;
    struct TicketsNotEnoughSpendingTag;
    static inline platform::ContextEvent<CrystalsChangedTag, int> CrystalsChanged{};
    static inline platform::ContextEvent<CrystalPositionedIncomingTag, int, platform::Vec2> CrystalPositionedIncoming{};
    static inline platform::ContextEvent<CrystalsNotEnoughSpendingTag> CrystalsNotEnoughSpending{};
    static inline platform::ContextEvent<TicketsChangedTag, int, int> TicketsChanged{};
    static inline platform::ContextEvent<TicketPositionedIncomingTag, int, platform::Vec2> TicketPositionedIncoming{};
    static inline platform::ContextEvent<TicketsNotEnoughSpendingTag> TicketsNotEnoughSpending{};

    void SetTicketRecoveryTimer(Timer* timer) { _ticketRecoveryTimer = timer; }
    void SetTicketRecovery(int maxFreeTickets, int recoveryMinutes) {
        _maxFreeTickets = maxFreeTickets;
        _ticketRecoveryMinutes = recoveryMinutes;
    }

    int Crystals() const { return _crystalsBalance; }
    // For tools and tests; the game learns the ticket balance from TicketsChanged.
    int TicketsForTools() const { return _ticketsBalance; }
    int MaxFreeTickets() const { return _maxFreeTickets; }
    Timer* TicketRecoveryTimer() const { return _ticketRecoveryTimer.get(); }

    void AddCrystals(int value);
    void AddCrystals(int value, platform::Vec3 incomePosition);
    void AddTickets(int value);
    void AddTickets(int value, platform::Vec3 incomePosition);
    // Spends when the balance covers the price. With `grant`, it runs after the balance is taken
    // and before anything is announced, so what it writes commits with the payment.
    bool TrySpendCrystals(int value, const std::function<void()>& grant = {});
    bool TrySpendTickets(int value, const std::function<void()>& grant = {});

    void FireEvents();
    void Save();
    void Load();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void ChangeCrystals(int value);
    void ChangeCrystals(int incomingValue, platform::Vec2 uiIncomePosition);
    void ChangeTickets(int value);
    void ChangeTickets(int incomingValue, platform::Vec2 uiIncomingPosition);
    // The one spend path: refuses a negative price, announces a short balance on `notEnough`,
    // else takes the price, saves and runs `grant`; the caller announces the new balance.
    bool Spend(int32_t& balance, int value, const char* currency, const platform::Event<>& notEnough,
               const std::function<void()>& grant);
    void SetupTicketsTimer();
    void OnTimerCompleted(int completedTimes);
    platform::Routine AnnounceAtEndOfFirstFrame();

    int32_t _maxFreeTickets = 2;
    platform::Ref<Timer> _ticketRecoveryTimer;
    int32_t _ticketRecoveryMinutes = 120;
    int32_t _crystalsBalance = 20;
    int32_t _ticketsBalance = 2;
    platform::ScopedConnection _timerCompleted;
};
