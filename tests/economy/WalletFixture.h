#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "platform/core/Node.h"
#include "platform/store/PlayerPrefs.h"
#include "support/EngineFixture.h"

// A wallet with its ticket recovery timer on one node, woken by MakeWallet after the test set
// up the store; every wallet event is recorded as text, in order ("crystals 20", "tickets 1/2",
// "crystals+ 6 at 1,2", "no crystals", ...).
class WalletFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        tokens.push_back({0, Wallet::CrystalsChanged.Add([this](int v) { events.push_back("crystals " + std::to_string(v)); })});
        tokens.push_back({1, Wallet::TicketsChanged.Add([this](int v, int max) {
                              events.push_back("tickets " + std::to_string(v) + "/" + std::to_string(max));
                          })});
        tokens.push_back({2, Wallet::CrystalPositionedIncoming.Add([this](int v, platform::Vec2 p) {
                              events.push_back("crystals+ " + std::to_string(v) + " at " + Xy(p));
                          })});
        tokens.push_back({3, Wallet::TicketPositionedIncoming.Add([this](int v, platform::Vec2 p) {
                              events.push_back("tickets+ " + std::to_string(v) + " at " + Xy(p));
                          })});
        tokens.push_back({4, Wallet::CrystalsNotEnoughSpending.Add([this] { events.push_back("no crystals"); })});
        tokens.push_back({5, Wallet::TicketsNotEnoughSpending.Add([this] { events.push_back("no tickets"); })});
    }
    void TearDown() override {
        for (auto [which, token] : tokens) {
            switch (which) {
                case 0: Wallet::CrystalsChanged.Remove(token); break;
                case 1: Wallet::TicketsChanged.Remove(token); break;
                case 2: Wallet::CrystalPositionedIncoming.Remove(token); break;
                case 3: Wallet::TicketPositionedIncoming.Remove(token); break;
                case 4: Wallet::CrystalsNotEnoughSpending.Remove(token); break;
                case 5: Wallet::TicketsNotEnoughSpending.Remove(token); break;
            }
        }
        EngineFixture::TearDown();
    }
    static std::string Xy(platform::Vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    Wallet* MakeWallet(std::string name = "Wallet") {
        platform::Node* node = MakeNode(std::move(name));
        node->SetActive(false);
        Timer* timer = node->AddComponent<Timer>();
        timer->SetTimerKey(ConstantKeys::TimerKeys::TicketsTimer);
        Wallet* made = node->AddComponent<Wallet>();
        made->SetTicketRecoveryTimer(timer);
        node->SetActive(true);
        return made;
    }
    // A ticket countdown of 120 minutes and cap 2 that started `ago` before now.
    void StoreTicketTimer(std::chrono::minutes ago) {
        platform::PlayerPrefs::SetString("TicketsTimer",
                                         Timer::ToJson({Timer::FormatUtc(clock->UtcNow() - ago), 120, 2}));
    }

    std::vector<std::string> events;
    std::vector<std::pair<int, uint64_t>> tokens;
};
