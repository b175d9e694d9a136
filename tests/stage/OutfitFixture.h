/*
 * Gives outfit and character tests a ready engine with a preferences store, a parsed outfit
 * catalogue and a parsed heroine skeleton. The JSON texts go through StoryContentLoader and
 * SkeletonJson, so tests work on loaded content and not on hand-built objects. Skin names tie the
 * two together: a catalogue entry can be drawn when the skeleton has a skin of the same name, and
 * a worn skin is recognised by its image. Derived fixtures call SetUp first, then put the skeleton
 * on their nodes with AddSkeleton and read the result through Drawn and HeadRotation.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/SkinDataBase.h"
#include "content/SkinPreset.h"
#include "platform/core/Log.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "content/StoryContentLoader.h"
#include "support/EngineFixture.h"

// A small heroine: one slot per outfit category, each skin showing its own image, so what is
// drawn tells which skins are worn. "normal" turns the head to 10 degrees, "smiling" to 20,
// "sad" to -10; "wink" switches the eyes.
inline constexpr const char* kHeroineSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 200}],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "dress", "bone": "root", "attachment": "dress"},
    {"name": "shoes", "bone": "root", "attachment": "shoes"},
    {"name": "hair", "bone": "head", "attachment": "hair"},
    {"name": "eyes", "bone": "head", "attachment": "eyes"}],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"body": {"image": "body.png", "width": 10, "height": 10}},
      "eyes": {"eyes": {"image": "eyes.png", "width": 4, "height": 2},
               "eyes-closed": {"image": "eyes_closed.png", "width": 4, "height": 1}}}},
    {"name": "hair/long", "attachments": {"hair": {"hair": {"image": "hair_long.png", "width": 9, "height": 9}}}},
    {"name": "hair/short", "attachments": {"hair": {"hair": {"image": "hair_short.png", "width": 9, "height": 5}}}},
    {"name": "dress/blue", "attachments": {"dress": {"dress": {"image": "dress_blue.png", "width": 9, "height": 9}}}},
    {"name": "dress/red", "attachments": {"dress": {"dress": {"image": "dress_red.png", "width": 9, "height": 9}}}},
    {"name": "shoes/red", "attachments": {"shoes": {"shoes": {"image": "shoes_red.png", "width": 3, "height": 1}}}},
    {"name": "def", "attachments": {}}, {"name": "blue", "attachments": {}}],
  "animations": [
    {"name": "normal", "duration": 2, "bones": {"head": {"rotate": [{"time": 0, "value": 10}]}}},
    {"name": "smiling", "duration": 2, "bones": {"head": {"rotate": [{"time": 0, "value": 20}]}}},
    {"name": "sad", "duration": 2, "bones": {"head": {"rotate": [{"time": 0, "value": -10}]}}},
    {"name": "interest", "duration": 2, "bones": {"head": {"rotate": [{"time": 0, "value": 5}]}},
     "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes-closed"}]}}}]
})";

// "body" is permanent; the default outfit has no shoes and no hat; the hats are not in the
// skeleton; "hair/short", "dress/red" and the hats cost crystals until bought.
inline constexpr const char* kOutfitCatalogue = R"({
  "SkinDataBase": { "Skins": { "_saveKey": "Outfit", "_defaultSkinPreset": "Default",
    "_skins": [
      { "_guid": "G-body", "_name": "body", "_isPremanent": true },
      { "_guid": "G-hair-long", "_name": "hair/long" },
      { "_guid": "G-hair-short", "_name": "hair/short", "_basicPrice": 30 },
      { "_guid": "G-dress-blue", "_name": "dress/blue" },
      { "_guid": "G-dress-red", "_name": "dress/red", "_basicPrice": 50 },
      { "_guid": "G-shoes-red", "_name": "shoes/red" },
      { "_guid": "G-hat-straw", "_name": "hat/straw", "_basicPrice": 40 },
      { "_guid": "G-hat-beret", "_name": "hat/beret", "_basicPrice": 40 } ] } },
  "SkinPreset": {
    "Default": { "_dataBase": "Skins", "_skins": ["hair/long", "dress/blue"] },
    "Red": { "_dataBase": "Skins", "_skins": ["dress/red", "shoes/red"] },
    "RedTwice": { "_dataBase": "Skins", "_skins": ["dress/blue", "cape/none", "dress/red"] },
    "Straw": { "_dataBase": "Skins", "_skins": ["hat/straw", "hair/short"] } } })";

// An engine with a preferences store, the outfit catalogue and a skeleton data to put on nodes.
class OutfitFixture : public EngineFixture {
protected:
    // The store is opened first, so it is current before a test creates components that read or
    // save an outfit. If the catalogue or skeleton fails to load, the assertion leaves this
    // function with the loader's message, and GoogleTest skips the test body.
    void SetUp() override {
        EngineFixture::SetUp();
        OpenStore();
        auto loaded = StoryContentLoader::LoadSources({{"skins.json", kOutfitCatalogue}});
        ASSERT_TRUE(loaded.ok()) << loaded.ErrorText();
        content = loaded.content;
        base = content->FindSkinDataBase("Skins");
        auto skeleton = platform::SkeletonJson::Parse(kHeroineSkeleton, "heroine.json");
        ASSERT_TRUE(skeleton) << (skeleton.errors.empty() ? "" : skeleton.errors.front());
        heroineData = skeleton.data;
    }
    // Opening the same file again is what a restart of the game does to the store.
    void OpenStore() {
        // The order matters: pending values are saved while the old store is still current,
        // PlayerPrefs lets go of it before it is destroyed, and it is destroyed before the same
        // file is opened again. On the first call there is no store, so nothing is saved.
        if (store) platform::PlayerPrefs::Save();
        platform::PlayerPrefs::SetCurrent(nullptr);
        store.reset();
        store = platform::PreferencesStore::Open(tempDir / "prefs.db");
        platform::PlayerPrefs::SetCurrent(store.get());
    }
    // Initialize gets the shared heroineData, so several nodes can carry the same skeleton while
    // each keeps its own animation state and skin.
    platform::SkeletonAnimation* AddSkeleton(platform::Node& node) {
        auto* skeleton = node.AddComponent<platform::SkeletonAnimation>();
        skeleton->Initialize(heroineData);
        return skeleton;
    }
    const Velmora2::Castomization::SkinPreset* Preset(const char* name) const { return content->FindSkinPreset(name); }
    // For names that are in the catalogue: the returned reference is made from the pointer the
    // lookup fills in.
    const Velmora2::Castomization::SkinData& Skin(const char* name) const {
        const Velmora2::Castomization::SkinData* skin = nullptr;
        base->TryGetSkinByName(name, skin);
        return *skin;
    }
    // The images the skeleton draws, back to front.
    static std::vector<std::string> Drawn(const platform::SkeletonAnimation& skeleton) {
        // Follows the slot order of the skeleton: body, dress, shoes, hair, eyes. A slot for which
        // no worn skin has an attachment adds no entry, so an outfit without shoes gives four
        // images and not five.
        std::vector<std::string> out;
        for (const auto& drawn : skeleton.WorldQuads()) out.push_back(drawn.attachment->image);
        return out;
    }
    // The head bone has no rotation of its own in the skeleton, so this is the value the animation
    // keys, or a blend of two during a mix: halfway from "smiling" to "sad" it is (20 - 10) / 2 =
    // 5.
    static float HeadRotation(platform::SkeletonAnimation& skeleton) {
        return skeleton.skeleton()->FindBone("head")->local.rotation;
    }

    std::unique_ptr<platform::PreferencesStore> store;
    // Held for the whole test, because base and the presets are plain pointers obtained from it.
    std::shared_ptr<const StoryContent> content;
    const Velmora2::Castomization::SkinDataBase* base = nullptr;
    std::shared_ptr<const platform::SkeletonData> heroineData;
};

using Images = std::vector<std::string>;
