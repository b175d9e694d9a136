/*
 * Puts two characters on one stage through selection, slides, emotions, lighting skins and outfit
 * changes, and checks what ends up on their nodes and skeletons. CharacterViewer holds the current
 * character: tests steer it with InitCharacter and MoveCharacter, and the emotion and light
 * viewers act on whichever character it has made current. Time moves on when a test calls Step,
 * reckoned at 60 frames a second, so slides and mixes are counted in frames. A value read straight
 * after a call, with no Step between, checks an immediate effect.
 */
#include <gtest/gtest.h>

#include "customization/SavedSkins.h"
#include "customization/SkinInitializer.h"
#include "platform/core/Tween.h"
#include "stage/CharacterMover.h"
#include "stage/CharacterViewer.h"
#include "stage/EmotionViewer.h"
#include "content/NpcData.h"
#include "stage/OutfitFixture.h"
#include "stage/ReflectedLightViewer.h"
#include "stage/SkinToggler.h"

using platform::LogLevel;
using Velmora2::Castomization::SkinInitializer;
using Characters = ConstantKeys::Characters;
using Emotions = ConstantKeys::Emotions;

namespace {

// The x positions of the two markers. Characters are created at x = 3, which is neither, so a
// character found at one of these values was put there by the code under test.
constexpr float kOnStage = 0.5f;
constexpr float kOffStage = -8;

// A stage with the heroine (dressed by her SkinInitializer) and Dimitriy, both on the same
// markers, with the emotion and light viewers listening, as a chapter scene wires them.
class CharacterStageTest : public OutfitFixture {
protected:
    // The order follows the constructor arguments: the markers before the movers, the movers
    // before the viewer, the viewer before the emotion viewer and the toggler, which takes its
    // SkinInitializer from viewer->Velmora().
    void SetUp() override {
        OutfitFixture::SetUp();
        stage = MakeNode("Stage");
        platform::Node* start = stage->CreateChild("OnStage");
        start->localPosition = {kOnStage, 3, 0};
        platform::Node* finish = stage->CreateChild("OffStage");
        finish->localPosition = {kOffStage, 7, 2};
        velmora = AddCharacter("Velmora", start, finish);
        velmora->node().AddComponent<SkinInitializer>(base);
        dimitriy = AddCharacter("Dimitriy", start, finish);
        // The heroine is first in the list, which makes her the current character at the start.
        viewer = stage->AddComponent<CharacterViewer>(std::vector<CharacterMover*>{velmora, dimitriy});
        light = stage->AddComponent<ReflectedLightViewer>();
        emotions = MakeNode("Emotions")->AddComponent<EmotionViewer>(viewer);
        toggler = MakeNode("Toggler")->AddComponent<SkinToggler>(viewer->Velmora());
        // Subscribed before the first frame, so the opening announcement is recorded too. Tests
        // that count changes clear the list first.
        viewer->CharacterChanged.Add([this](CharacterMover* mover) { changes.push_back(mover->node().name()); });
        Step();
    }
    // The skeleton goes on the node before the mover; a mover on a node without one logs an error,
    // as the missing-wiring test shows.
    CharacterMover* AddCharacter(const char* name, platform::Node* start, platform::Node* finish) {
        platform::Node* node = stage->CreateChild(name);
        // Differs from both markers in all three coordinates, so a test can tell which coordinates
        // were taken over and which were left alone.
        node->localPosition = {3, -2, 5};
        AddSkeleton(*node);
        return node->AddComponent<CharacterMover>(start, finish);
    }
    static float X(CharacterMover* mover) { return mover->node().position().x; }
    // Track 0 carries the emotion. Tests compare the returned pointers: the same entry means the
    // animation went on, a different one that it was started anew.
    platform::TrackEntry* Playing(CharacterMover* mover) { return mover->Skeleton()->state()->GetCurrent(0); }

    platform::Node* stage = nullptr;
    CharacterMover* velmora = nullptr;
    CharacterMover* dimitriy = nullptr;
    CharacterViewer* viewer = nullptr;
    ReflectedLightViewer* light = nullptr;
    EmotionViewer* emotions = nullptr;
    SkinToggler* toggler = nullptr;
    // Node names in the order the viewer announced them.
    std::vector<std::string> changes;
};

TEST_F(CharacterStageTest, TheStageStartsWithTheFirstCharacterCurrentAndEveryoneOffStage) {
    for (CharacterMover* mover : {velmora, dimitriy}) {
        // Of this starting position just x comes from the marker: y is still the -2 the node was
        // created with, and z is 0 rather than the node's 5 or the off-stage marker's 2.
        const platform::Vec3 at = mover->node().position();
        EXPECT_FLOAT_EQ(at.x, kOffStage);
        EXPECT_FLOAT_EQ(at.y, -2) << "the height is the node's own";
        EXPECT_FLOAT_EQ(at.z, 0);
    }
    EXPECT_EQ(viewer->CurrentCharacter(), velmora);
    EXPECT_EQ(emotions->CurrentSkeleton(), velmora->Skeleton()) << "announced on the first frame";
    EXPECT_EQ(light->ActiveCharacterSpine(), velmora->Skeleton());
    EXPECT_EQ(viewer->Velmora(), velmora->node().GetComponent<SkinInitializer>());
}

TEST_F(CharacterStageTest, InitCharacterSelectsByNodeNameAndAnnouncesOnlyAChange) {
    changes.clear();
    struct Case {
        Characters name;
        CharacterMover* current;
        std::vector<std::string> announced;
    };
    // The rows run in order on one viewer and the list is not cleared between them, so each
    // expected list holds the announcements so far. Selecting Nurse leaves Dimitriy current and
    // adds nothing; the final Velmora row adds a second entry.
    const Case cases[] = {
        {Characters::Velmora, velmora, {}},
        {Characters::Dimitriy, dimitriy, {"Dimitriy"}},
        {Characters::Nurse, dimitriy, {"Dimitriy"}},  // no such node on this stage
        {static_cast<Characters>(999), dimitriy, {"Dimitriy"}},
        {Characters::Velmora, velmora, {"Dimitriy", "Velmora"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.name));
        viewer->InitCharacter(c.name);
        EXPECT_EQ(viewer->CurrentCharacter(), c.current);
        EXPECT_EQ(changes, c.announced);
    }
    // Asking for a character who is not on the stage is quietly ignored, not logged as an error.
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(CharacterStageTest, SlidesTakeExactlyTheMovingDurationAndKeepTheHeight) {
    // The cast truncates, so adding 0.5 rounds to the nearest whole frame: a duration of 0.2 s,
    // for example, would give 12.5 and then 12, even if the float product fell just under 12.
    const int frames = static_cast<int>(ConstantKeys::GlobalKeys::CharacterMovingDuration * 60 + 0.5f);
    viewer->MoveCharacter(true);
    // One frame short of the end the character must still be strictly between the markers; the
    // next frame has to land exactly on the target, neither early nor late.
    Step(frames - 1);
    EXPECT_GT(X(velmora), kOffStage);
    EXPECT_LT(X(velmora), kOnStage);
    Step();
    EXPECT_FLOAT_EQ(X(velmora), kOnStage);
    EXPECT_FLOAT_EQ(velmora->node().position().y, -2);
    EXPECT_FLOAT_EQ(X(dimitriy), kOffStage) << "only the current character moves";

    viewer->MoveCharacter(false);
    Step(frames - 1);
    EXPECT_GT(X(velmora), kOffStage);
    Step();
    EXPECT_FLOAT_EQ(X(velmora), kOffStage);
}

TEST_F(CharacterStageTest, ASlideAskedForMidwayEndsWhereTheLaterOneGoes) {
    viewer->MoveCharacter(true);
    Step(5);
    viewer->MoveCharacter(false);
    // Enough frames for a whole slide, so the first one, had it survived, would have had time to
    // pull her back to the on-stage marker.
    Step(15);
    EXPECT_FLOAT_EQ(X(velmora), kOffStage);

    viewer->MoveCharacter(true);
    Step(5);
    // Reset acts at once, with no Step needed. Unlike a slide, which leaves y at -2, it takes over
    // the marker's y of 7 and z of 2 as well.
    viewer->Reset();
    const platform::Vec3 at = velmora->node().position();
    EXPECT_EQ(at, (platform::Vec3{kOffStage, 7, 2})) << "all three coordinates of the marker";
    Step(15);
    EXPECT_EQ(velmora->node().position(), at) << "the interrupted slide does not carry her back";
}

TEST_F(CharacterStageTest, TheSameEmotionKeepsPlayingAndANewOneMixesInOnTrackZero) {
    emotions->ShowEmotion(Emotions::smiling);
    platform::TrackEntry* smiling = Playing(velmora);
    ASSERT_NE(smiling, nullptr);
    EXPECT_EQ(smiling->animation().name(), "smiling");
    EXPECT_TRUE(smiling->Loop());
    EXPECT_FLOAT_EQ(smiling->MixDuration(), ConstantKeys::GlobalKeys::AnimationMixDuration);
    // 30 frames are 0.5 s, the track time expected below if the animation is not restarted.
    Step(30);

    // Selecting the character who is already current is no change, so the emotion viewer still
    // remembers "smiling" and leaves the entry alone.
    viewer->InitCharacter(Characters::Velmora);
    emotions->ShowEmotion(Emotions::smiling);
    EXPECT_EQ(Playing(velmora), smiling) << "not restarted";
    EXPECT_NEAR(smiling->TrackTime(), 0.5f, 1e-4);

    emotions->ShowEmotion(Emotions::sad);
    platform::TrackEntry* sad = Playing(velmora);
    EXPECT_EQ(sad->animation().name(), "sad");
    EXPECT_EQ(sad->MixingFrom(), smiling);
    Step(30);
    // Half a second into the mix the head is at 20 + 0.5 * (-10 - 20) = 5 degrees. The tolerance
    // of 0.5 is what one frame of a one-second mix turns it: 30 degrees / 60.
    EXPECT_NEAR(HeadRotation(*velmora->Skeleton()), 5, 0.5f) << "halfway from 20 to -10";
    Step(30);
    EXPECT_NEAR(HeadRotation(*velmora->Skeleton()), -10, 1e-3);
    EXPECT_EQ(emotions->PreviousEmotion(), "sad");
}

TEST_F(CharacterStageTest, TheFirstEmotionAfterACharacterChangeAlwaysStarts) {
    emotions->ShowEmotion(Emotions::smiling);
    viewer->InitCharacter(Characters::Dimitriy);
    emotions->ShowEmotion(Emotions::smiling);
    ASSERT_NE(Playing(dimitriy), nullptr);
    EXPECT_EQ(Playing(dimitriy)->animation().name(), "smiling");

    // Back to the heroine, whose "smiling" is still running: it starts over.
    Step(10);
    // Her entry survives while Dimitriy is current. A change of character makes the viewer forget
    // the last emotion, so the request below gives her a new entry at time 0 although the name is
    // the same.
    platform::TrackEntry* before = Playing(velmora);
    viewer->InitCharacter(Characters::Velmora);
    emotions->ShowEmotion(Emotions::smiling);
    EXPECT_NE(Playing(velmora), before);
    EXPECT_FLOAT_EQ(Playing(velmora)->TrackTime(), 0);
}

TEST_F(CharacterStageTest, AHiddenCharacterIsResetToNormalWhichAShownOneThenKeeps) {
    emotions->ShowEmotion(Emotions::sad);
    viewer->MoveCharacter(false);
    // The reset counts as the last emotion shown: the request for normal below finds it already
    // running and keeps its entry, together with the mix of one second.
    emotions->ResetEmotion();
    platform::TrackEntry* normal = Playing(velmora);
    EXPECT_EQ(normal->animation().name(), "normal");
    EXPECT_FLOAT_EQ(normal->MixDuration(), 1);

    viewer->MoveCharacter(true);
    emotions->ShowEmotion(Emotions::normal);
    EXPECT_EQ(Playing(velmora), normal);
    emotions->ShowEmotion(Emotions::interest);
    EXPECT_EQ(Playing(velmora)->animation().name(), "interest");
    // One frame more than a second, after which the eyes slot must show what "interest" keys at
    // time 0.
    Step(61);
    EXPECT_EQ(velmora->Skeleton()->skeleton()->FindSlot("eyes")->attachment, "eyes-closed")
        << "emotions switch attachments too";
}

TEST_F(CharacterStageTest, AMissingEmotionIsReportedAndTheRunningOneKept) {
    viewer->InitCharacter(Characters::Dimitriy);
    emotions->ShowEmotion(Emotions::sad);
    platform::TrackEntry* sad = Playing(dimitriy);
    // The skeleton has no "fear" animation, and the cast value has no emotion name, so the log
    // gives its number instead. Both requests leave "sad" on the track and remembered, which is
    // why asking for it again does not restart it.
    emotions->ShowEmotion(Emotions::fear);
    emotions->ShowEmotion(static_cast<Emotions>(0));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Emotion fear doesn't found in Dimitriy"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Emotion 0 doesn't found in Dimitriy"));
    EXPECT_EQ(Playing(dimitriy), sad);
    emotions->ShowEmotion(Emotions::sad);
    EXPECT_EQ(Playing(dimitriy), sad) << "a failed request does not count as a change";

    // Built without a viewer, it logs this while being added, before a frame has run. Later calls
    // log the null skeleton and return.
    EmotionViewer* orphan = MakeNode("Orphan")->AddComponent<EmotionViewer>();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "EmotionViewer on Orphan: no CharacterViewer to follow"));
    orphan->ShowEmotion(Emotions::sad);
    orphan->ResetEmotion();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "_currentSkeleton is null"));
}

TEST_F(CharacterStageTest, LightingVariantsSkinOnlyOtherCharacters) {
    // The heroine's skin is put together from her outfit, so a lighting variant must not replace
    // it while she is current.
    const platform::Skin* heroineSkin = velmora->Skeleton()->skeleton()->skin();
    light->SetReflect("blue");
    EXPECT_EQ(velmora->Skeleton()->skeleton()->skin(), heroineSkin);

    viewer->InitCharacter(Characters::Dimitriy);
    light->SetReflect("");
    EXPECT_EQ(dimitriy->Skeleton()->skeleton()->skin(), nullptr);
    light->SetReflect("blue");
    ASSERT_NE(dimitriy->Skeleton()->skeleton()->skin(), nullptr);
    EXPECT_EQ(dimitriy->Skeleton()->skeleton()->skin()->name(), "blue");
    // An unknown variant is logged and the skin worn before it stays.
    light->SetReflect("yellow");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Skin yellow not found on Dimitriy"));
    EXPECT_EQ(dimitriy->Skeleton()->skeleton()->skin()->name(), "blue");
}

TEST_F(CharacterStageTest, TheHeroineWearsAUnitsPresetAndAReloadShowsTheStoredOutfit) {
    SkinInitializer* heroine = viewer->Velmora();
    // The preset names a dress and shoes. The red dress takes the place of the default blue one,
    // the shoes are added, and the long hair from the default outfit stays.
    toggler->SetSkin(Preset("Red"));
    EXPECT_EQ(Drawn(*velmora->Skeleton()),
              (Images{"body.png", "dress_red.png", "shoes_red.png", "hair_long.png", "eyes.png"}));
    EXPECT_EQ(heroine->CurrentOutfit().SavedGuid(),
              (std::vector<std::string>{"G-body", "G-hair-long", "G-dress-red", "G-shoes-red"}));

    // Merging shows the preset without storing it, so the reload brings back the long hair.
    // "hat/straw" has no skin in this skeleton and adds no image.
    heroine->MergePreset(Preset("Straw"));
    viewer->ReloadVelmora();
    EXPECT_EQ(Drawn(*velmora->Skeleton()), (Images{"body.png", "dress_red.png", "shoes_red.png", "hair_short.png", "eyes.png"}));
    // The reload takes effect a frame later: right after the call the short hair is still drawn.
    Step();
    EXPECT_EQ(Drawn(*velmora->Skeleton()),
              (Images{"body.png", "dress_red.png", "shoes_red.png", "hair_long.png", "eyes.png"}));
}

TEST_F(CharacterStageTest, HidingTheStageKeepsTheCharacterOnStageCurrent) {
    viewer->InitCharacter(Characters::Dimitriy);
    viewer->MoveCharacter(true);
    Step(15);
    changes.clear();
    stage->SetActive(false);  // what the wardrobe does to the chapter
    Step();
    stage->SetActive(true);
    Step();
    EXPECT_EQ(viewer->CurrentCharacter(), dimitriy);
    EXPECT_TRUE(changes.empty());
    // Sliding off again shows that the viewer still steers Dimitriy after the stage has been
    // hidden and shown.
    viewer->MoveCharacter(false);
    Step(15);
    EXPECT_FLOAT_EQ(X(dimitriy), kOffStage);
}

TEST_F(CharacterStageTest, MissingWiringIsReportedNotFatal) {
    // With no characters each of these calls must return without touching a mover; the reload also
    // logs that it has nothing to work on.
    CharacterViewer* empty = MakeNode("EmptyStage")->AddComponent<CharacterViewer>();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "CharacterViewer on EmptyStage: no characters"));
    empty->InitCharacter(Characters::Velmora);
    empty->MoveCharacter(true);
    empty->Reset();
    empty->ReloadVelmora();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "CharacterViewer on EmptyStage: no SkinInitializer to reload"));

    platform::Node* loose = MakeNode("Loose");
    CharacterMover* unmarked = loose->AddComponent<CharacterMover>();
    unmarked->Appear();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "CharacterMover on Loose: no skeleton on the node"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "CharacterMover on Loose: no on-stage marker"));

    SkinToggler* toggle = MakeNode("LooseToggler")->AddComponent<SkinToggler>();
    toggle->SetSkin(Preset("Red"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "SkinToggler on LooseToggler: no SkinInitializer for the heroine"));
    // Runs frames with the incomplete components in place, so their updates are covered as well as
    // the direct calls.
    Step(20);
}

TEST_F(CharacterStageTest, NpcQueriesKeepTheirOwnResults) {
    NpcData npcs({dimitriy->Skeleton()});
    // Both pointers are taken before either is read: the second query must not overwrite the list
    // returned by the first.
    const std::vector<std::string>* emotionNames = npcs.GetEmotions("Dimitriy");
    const std::vector<std::string>* lights = npcs.GetRefleecteedLightVariants("Dimitriy");
    ASSERT_NE(emotionNames, nullptr);
    ASSERT_NE(lights, nullptr);
    // Names come in the order the skeleton lists its animations.
    EXPECT_EQ(*emotionNames, (std::vector<std::string>{"normal", "smiling", "sad", "interest"}));
    EXPECT_EQ(lights->front(), "default");
    EXPECT_EQ(lights->back(), "blue");
    EXPECT_EQ(npcs.GetEmotions("Velmora"), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Npc not found in database"));
}

}  // namespace
