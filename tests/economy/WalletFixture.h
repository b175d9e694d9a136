/*
 * Builds a wallet and its ticket timer on one node and turns the wallet's events into a single
 * ordered list of strings. A test first fills the store, then calls MakeWallet, which wakes both
 * components, and finally compares the list with what it expects. Because the events belong to the
 * Wallet class and not to an instance, listening starts before a wallet exists.
 */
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
        connections.push_back(Wallet::CrystalsChanged.Connect([this](int v) { events.push_back("crystals " + std::to_string(v)); }));
        connections.push_back(Wallet::TicketsChanged.Connect([this](int v, int max) {
                              events.push_back("tickets " + std::to_string(v) + "/" + std::to_string(max));
                          }));
        connections.push_back(Wallet::CrystalPositionedIncoming.Connect([this](int v, platform::Vec2 p) {
                              events.push_back("crystals+ " + std::to_string(v) + " at " + Xy(p));
                          }));
        connections.push_back(Wallet::TicketPositionedIncoming.Connect([this](int v, platform::Vec2 p) {
                              events.push_back("tickets+ " + std::to_string(v) + " at " + Xy(p));
                          }));
        connections.push_back(Wallet::CrystalsNotEnoughSpending.Connect([this] { events.push_back("no crystals"); }));
        connections.push_back(Wallet::TicketsNotEnoughSpending.Connect([this] { events.push_back("no tickets"); }));
    }
    void TearDown() override {
        // The handlers capture this fixture and write to events, so they are disconnected before
        // the engine is torn down.
        connections.clear();
        EngineFixture::TearDown();
    }
    // Cuts the coordinates to whole numbers to keep the expected strings short.
    static std::string Xy(platform::Vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    Wallet* MakeWallet(std::string name = "Wallet") {
        platform::Node* node = MakeNode(std::move(name));
        // The node stays inactive while it is wired. Activating it at once would wake the wallet
        // before it has its timer and the timer before it has its key.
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
        // Has to be called before MakeWallet, since the record is picked up when the wallet
        // resumes its timer.
        platform::PlayerPrefs::SetString("TicketsTimer",
                                         Timer::ToJson({Timer::FormatUtc(clock->UtcNow() - ago), 120, 2}));
    }

    std::vector<std::string> events;
    // Each entry keeps one handler connected for as long as it lives; clearing the vector
    // disconnects them.
    std::vector<platform::ScopedConnection> connections;
};
