/*
 * Checks how a worn outfit is built from a skin catalogue, saved in the preferences as a JSON list
 * of GUIDs and read back, and how prices are stored under a skin's name. SetUp opens a store,
 * parses the in-memory catalogue and finds its database; each SavedSkins then works on that
 * database. PlayerPrefs is a static front to whichever store is current, so the store has to be
 * opened and made current before a test touches a key. The database pointer comes out of the load
 * result, which therefore stays a fixture member.
 */
#include <gtest/gtest.h>

#include <memory>

#include "customization/SavedSkins.h"
#include "customization/SkinDataExtention.h"
#include "content/SkinPreset.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "content/StoryContentLoader.h"
#include "support/EngineFixture.h"

using namespace Velmora2::Castomization;
using platform::LogLevel;
using platform::PlayerPrefs;

namespace {

// Permanent body and face, then the wearable skins; "hair/long" appears twice on purpose.
constexpr const char* kCatalogue = R"({
  "SkinDataBase": { "Skins": { "_saveKey": "Outfit", "_defaultSkinPreset": "Default",
    "_skins": [
      { "_guid": "G-body", "_name": "body", "_isPremanent": true },
      { "_guid": "G-face", "_name": "face", "_isPremanent": true },
      { "_guid": "G-hair-long", "_name": "hair/long", "_basicPrice": 30 },
      { "_guid": "G-dress-red", "_name": "dress/red" },
      { "_guid": "G-hair-short", "_name": "hair/short", "_basicPrice": 10 },
      { "_guid": "G-hair-long-2", "_name": "hair/long", "_basicPrice": 99 } ] } },
  "SkinPreset": {
    "Default": { "_dataBase": "Skins", "_skins": ["hair/long", "dress/red", "hat/none"] },
    "Ghost": { "_dataBase": "Skins", "_skins": ["cape/gold", "hair/long"] } } })";

class SavedSkinsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        OpenStore();
        result = StoryContentLoader::LoadSources({{"skins.json", kCatalogue}});
        ASSERT_TRUE(result.ok()) << result.ErrorText();
        base = result.content->FindSkinDataBase("Skins");
        ASSERT_NE(base, nullptr);
    }
    // Opening the same file again is what a restart of the game does to the store.
    void OpenStore() {
        // The order matters: save while the old store is still current, detach it so that
        // PlayerPrefs does not point at a destroyed store, and close it before the same file is
        // opened again. On the first call there is no old store to save.
        if (store) PlayerPrefs::Save();
        PlayerPrefs::SetCurrent(nullptr);
        store.reset();
        store = platform::PreferencesStore::Open(tempDir / "prefs.db");
        PlayerPrefs::SetCurrent(store.get());
    }
    // The name must be in the catalogue, because the pointer is dereferenced whatever the lookup
    // answered.
    const SkinData& Skin(const char* name) {
        const SkinData* skin = nullptr;
        EXPECT_TRUE(base->TryGetSkinByName(name, skin)) << name;
        return *skin;
    }
    static std::vector<std::string> Names(const std::vector<const SkinData*>& skins) {
        std::vector<std::string> out;
        for (auto* s : skins) out.push_back(s->Name());
        return out;
    }
    // The usual way the game obtains the current outfit.
    SavedSkins Current() {
        // TryLoad answers false both when nothing is stored and when the stored text is damaged,
        // and either way the default preset is put on. A stored empty list counts as loaded and
        // does not bring the default back.
        SavedSkins saved(*base);
        if (!saved.TryLoad()) saved.SetupDefault();
        return saved;
    }

    std::unique_ptr<platform::PreferencesStore> store;
    StoryContentLoadResult result;
    const SkinDataBase* base = nullptr;
};

TEST(SkinKey, IsTheNameUpToTheFirstSlash) {
    // A name without a slash is its own key, a leading slash gives an empty key, and in
    // "dress/red/v2" only the first slash counts.
    const std::pair<const char*, const char*> cases[] = {
        {"hair/long", "hair"}, {"necklace", "necklace"}, {"/x", ""}, {"dress/red/v2", "dress"}, {"", ""}};
    for (auto [name, key] : cases)
        EXPECT_EQ(SkinDataExtention::GetSkinKey(SkinData(name, "", false)), key) << name;
}

TEST_F(SavedSkinsTest, PriceIsTheBasicOneUntilBoughtAndStaysBoughtAfterARestart) {
    EXPECT_EQ(Skin("hair/long").Price(), 30);
    // Reading a price must not write it; the key, the skin's name plus "priceSaveKey", appears
    // only once a price is set.
    EXPECT_FALSE(PlayerPrefs::HasKey("hair/longpriceSaveKey"));
    Skin("hair/long").Price(0);
    EXPECT_EQ(Skin("hair/long").Price(), 0);
    OpenStore();
    EXPECT_EQ(Skin("hair/long").Price(), 0);
    // The fallback of -5 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("hair/longpriceSaveKey", -5), 0);
}

TEST_F(SavedSkinsTest, LookupsByNameFindTheFirstOfTwoSkinsWithTheSameName) {
    EXPECT_EQ(Skin("hair/long").GUID(), "G-hair-long");
    // Starts as a non-null dummy that is not dereferenced, so the check below proves that a failed
    // lookup resets the pointer to null. The capital H shows that names are matched by case.
    const SkinData* none = reinterpret_cast<const SkinData*>(1);
    EXPECT_FALSE(base->TryGetSkinByName("Hair/long", none));
    EXPECT_EQ(none, nullptr);

    const SkinPreset* preset = result.content->FindSkinPreset("Default");
    // A preset's price is that of its first skin, here hair/long at 30, and setting it writes that
    // skin's key.
    EXPECT_EQ(preset->Price(), 30);
    preset->Price(0);
    EXPECT_EQ(Skin("hair/long").Price(), 0);
    // Has no _basicPrice in the catalogue, so it reads 0 without having been bought.
    EXPECT_EQ(Skin("dress/red").Price(), 0);
    // Index 5 is the second hair/long, with a basic price of 99; it reads 0 because the stored
    // price is found by name and not by GUID.
    EXPECT_EQ(base->Data()[5].Price(), 0) << "both share one price key, by name";
}

TEST_F(SavedSkinsTest, APresetWhoseFirstSkinIsUnknownIsFreeAndWritesNothing) {
    const SkinPreset* ghost = result.content->FindSkinPreset("Ghost");
    // The first name, cape/gold, is not in the catalogue. The preset does not move on to
    // hair/long, so it costs 0 and the 50 set below goes nowhere.
    EXPECT_EQ(ghost->Price(), 0);
    ghost->Price(50);
    EXPECT_FALSE(PlayerPrefs::HasKey("cape/goldpriceSaveKey"));
    EXPECT_EQ(Skin("hair/long").Price(), 30) << "only the first skin's price is ever touched";
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Ghost cannot find skin cape/gold in database."));
}

TEST_F(SavedSkinsTest, AddingTwiceStoresOnceAndRemoveTakesItOff) {
    SavedSkins saved(*base);
    saved.AddSkin(Skin("dress/red"));
    saved.AddSkin(Skin("dress/red"));
    // The first two GUIDs were not added here: a new SavedSkins already wears the permanent skins.
    EXPECT_EQ(saved.SavedGuid(), (std::vector<std::string>{"G-body", "G-face", "G-dress-red"}));
    saved.RemoveSkin(Skin("dress/red"));
    EXPECT_EQ(Names(saved.Data()), (std::vector<std::string>{"body", "face"}));
}

TEST_F(SavedSkinsTest, FirstRunWearsThePermanentSkinsAndTheDefaultPresetInCatalogueOrder) {
    SavedSkins saved(*base);
    EXPECT_EQ(Names(saved.Data()), (std::vector<std::string>{"body", "face"}));
    // Nothing is stored under "Outfit" yet, so there is nothing to load.
    EXPECT_FALSE(saved.TryLoad());
    saved.SetupDefault();
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Setup Default skin hat/none")) << "unknown names are skipped after their line";
    // The second hair/long in the catalogue is not worn, as the preset's name resolves to the
    // first one only.
    EXPECT_EQ(Names(saved.Data()), (std::vector<std::string>{"body", "face", "hair/long", "dress/red"}));

    saved.Save();
    EXPECT_EQ(PlayerPrefs::GetString("Outfit"),
              R"({"_savedGuid":["G-body","G-face","G-hair-long","G-dress-red"]})");
}

TEST_F(SavedSkinsTest, TheStoredListIsTheTruthEvenWhenEmpty) {
    // An empty list is a valid outfit: it replaces even the permanent skins that the constructor
    // put on.
    PlayerPrefs::SetString("Outfit", R"({"_savedGuid":[]})");
    SavedSkins empty(*base);
    EXPECT_TRUE(empty.TryLoad());
    EXPECT_TRUE(empty.Data().empty());

    PlayerPrefs::SetString("Outfit", R"({"_savedGuid":["G-hair-short","G-gone","G-body"]})");
    SavedSkins saved = Current();
    // The stored order is hair first and body last, but Data() follows the catalogue. G-gone
    // matches no skin, so it is left out here while its GUID is kept.
    EXPECT_EQ(Names(saved.Data()), (std::vector<std::string>{"body", "hair/short"})) << "catalogue order";
    EXPECT_EQ(saved.SavedGuid().size(), 3u) << "an unknown GUID stays in the list";
    EXPECT_TRUE(log->ContainsSubstring("Loading skin completed. "));
}

TEST_F(SavedSkinsTest, RemovingACategoryTakesOffEveryWornSkinOfIt) {
    SavedSkins saved(*base);
    saved.AddSkin(Skin("hair/long"));
    saved.AddSkin(Skin("hair/short"));
    saved.AddSkin(Skin("dress/red"));
    // The argument is a skin key, the part before the slash, so it matches both hair/long and
    // hair/short and leaves dress/red on.
    saved.RemoveAllSkinByKey("hair");
    EXPECT_EQ(Names(saved.Data()), (std::vector<std::string>{"body", "face", "dress/red"}));
}

TEST_F(SavedSkinsTest, ADamagedSavedOutfitFallsBackToTheDefault) {
    // Among these are text that is no JSON, an object without the list, a list that is a plain
    // string, a list with a number in it, and an array at the root. One bad element rejects the
    // whole list, so G-body is not salvaged from the fourth.
    const char* damaged[] = {"not json", R"({"other":1})", R"({"_savedGuid":"G-body"})",
                             R"({"_savedGuid":["G-body",3]})", R"(["G-body"])", ""};
    for (const char* text : damaged) {
        PlayerPrefs::SetString("Outfit", text);
        // Cleared each round, so the message found below belongs to this text and not to the one
        // before.
        log->Clear();
        SavedSkins saved = Current();
        EXPECT_EQ(Names(saved.Data()), (std::vector<std::string>{"body", "face", "hair/long", "dress/red"})) << text;
        EXPECT_TRUE(log->ContainsSubstring("Saved outfit Outfit is damaged")) << text;
        EXPECT_FALSE(PlayerPrefs::HasKey("Outfit")) << "left in the store, it is reported at every start: " << text;
    }
}

TEST_F(SavedSkinsTest, DuplicatedStoredGuidsAreKeptOnceSoOneRemovalTakesTheSkinOff) {
    PlayerPrefs::SetString("Outfit", R"({"_savedGuid":["G-dress-red","G-dress-red"]})");
    SavedSkins saved = Current();
    saved.RemoveSkin(Skin("dress/red"));
    // Body and face are missing too, because the stored list did not name them.
    EXPECT_TRUE(saved.Data().empty());
}

TEST_F(SavedSkinsTest, TheShippedCatalogueLoads) {
    // Points the content root at the real content directory, which the path given to LoadFiles is
    // relative to.
    ASSERT_TRUE(platform::ContentRoot::Set(VELMORA_CONTENT_DIR));
    auto shipped = StoryContentLoader::LoadFiles({"Skins/SkinDataBase.json"});
    ASSERT_TRUE(shipped.ok()) << shipped.ErrorText();
    const SkinDataBase* velmora = shipped.content->FindSkinDataBase("VelmoraSkins");
    ASSERT_NE(velmora, nullptr);
    ASSERT_NE(velmora->DefaultSkinPreset(), nullptr);
    SavedSkins saved(*velmora);
    saved.SetupDefault();
    EXPECT_EQ(Names(saved.Data()), (std::vector<std::string>{"body", "face", "hair/long", "dress/red"}));
}

}  // namespace
