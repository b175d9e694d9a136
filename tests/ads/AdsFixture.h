#pragma once
#include <memory>

#include "ads/Ads.h"
#include "ads/InterstitialAds.h"
#include "ads/RewardedAds.h"
#include "platform/core/Node.h"
#include "platform/services/FakeAdService.h"
#include "platform/services/Services.h"
#include "support/EngineFixture.h"

// The ads front with its two workers over a fake ad service attached to the engine, so
// notifications marshalled to the main thread run in the next frame's input phase.
class AdsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::Services::UseFakes();
        service = std::make_shared<platform::FakeAdService>();
        platform::Services::SetAds(service);
        platform::Services::Attach(*engine);
    }
    void TearDown() override {
        platform::Services::Detach(*engine);
        platform::Services::UseFakes();
        EngineFixture::TearDown();
    }
    Ads* MakeAds() {
        platform::Node* node = MakeNode("Ads");
        node->SetActive(false);
        node->AddComponent<InterstitialAds>();
        node->AddComponent<RewardedAds>();
        Ads* made = node->AddComponent<Ads>();
        node->SetActive(true);
        return made;
    }
    std::shared_ptr<platform::FakeAdService> service;
};
