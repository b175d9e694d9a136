/*
 * Checks the content folder itself: loads all books once and walks through their chapters to prove
 * that texts, pictures, sounds, skeletons, story forks and fades fit together. SetUp() collects
 * the parts and units reachable from the listed chapters, including both lines of a fork, and the
 * tests then run over these sets. Two tests go through the chapters in order instead, since
 * whether a fork key is written in time, or a black screen is lifted, depends on what is played
 * before and after. FirstUnitsAfter() answers the second question by stepping over the
 * alternatives of a choice.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/BookInformation.h"
#include "content/SkinPreset.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Log.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/LocalizationTable.h"
#include "platform/store/Resources.h"
#include "scenes/GameContent.h"
#include "content/BackgroundSpineEffect.h"
#include "story/Bubble.h"
#include "content/ForkData.h"
#include "content/ForkPart.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "content/StoryUnit.h"
#include "content/VariantUnit.h"
#include "support/EngineFixture.h"

using namespace platform;
using Characters = ConstantKeys::Characters;

namespace {

// A name counts as shipped when it resolves to a regular file, so a directory of the same name
// does not pass.
bool Shipped(const std::string& resource) {
    auto path = Resources::Resolve(resource);
    return path && std::filesystem::is_regular_file(*path);
}

// An author runs these checks on a folder of their own with VELMORA_TEST_CONTENT=DIR.
const char* OwnContent() {
    const char* dir = std::getenv("VELMORA_TEST_CONTENT");
    // An empty variable is treated like an unset one, so both lead to the built-in content folder.
    return dir && *dir ? dir : nullptr;
}

// The shipped demo as the game reads it: every chapter of every book, loaded once.
class ShippedContentTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The root has to be set before the load below. A fatal failure in SetUp() makes
        // GoogleTest skip the test body, so the tests can rely on loaded content.
        ASSERT_TRUE(ContentRoot::Set(OwnContent() ? OwnContent() : VELMORA_CONTENT_DIR));
        std::vector<ContentProblem> problems;
        content = GameContent::Load(problems);
        std::string text;
        // Joined before the checks, so that a failed load prints all its problems together.
        for (const ContentProblem& p : problems) text += p.ToString() + "\n";
        ASSERT_NE(content, nullptr) << text;
        // Stricter than the check before it: content that was loaded but reported a problem fails
        // as well.
        ASSERT_TRUE(problems.empty()) << text;
        for (const GameContent::ChapterEntry& entry : content->Chapters()) CollectChapter(*entry.chapter);
    }

    // Every part a chapter can play: the listed ones and both lines of its forks.
    void CollectChapter(const StoryChapter& chapter) {
        for (const StoryPart* part : chapter.StoryParts()) {
            // The listed part is collected along with its fork lines, not replaced by them.
            Collect(part, chapter);
            if (const ForkPart* fork = part->ForkPart()) {
                Collect(fork->FirstLineFork(), chapter);
                Collect(fork->SecondLineFork(), chapter);
            }
        }
    }
    void Collect(const StoryPart* part, const StoryChapter& chapter) {
        // The insert also serves as the test for parts seen before: one reached a second time, or
        // a null fork line, ends here.
        if (!part || !parts.insert(part).second) return;
        chapterOf[part] = &chapter;
        // A set, so a unit that several parts use is checked once.
        for (const StoryUnit* unit : part->GetUnits()) units.insert(unit);
    }

    // The units that can come right after the end of the part at `position` of the chapter.
    std::vector<const StoryUnit*> FirstUnitsAfter(const StoryChapter& chapter, size_t position) const {
        const auto& list = chapter.StoryParts();
        // The usual case, the next part in the list; the loop corrects it when the part turns out
        // to be an alternative.
        size_t next = position + 1;
        // An alternative is followed by the part after all the alternatives of its choice.
        for (size_t k = 0; k < position; ++k) {
            const VariantUnit* choice = list[k]->Variable() ? list[k]->GetVariantUnit() : nullptr;
            if (!choice) continue;
            const size_t alternatives = static_cast<size_t>(choice->NextPartsLength());
            // With a choice at index 3 that has two alternatives, those are parts 4 and 5. For
            // either position next becomes 3 + 2 + 1 = 6, so part 4 is not taken to run on into
            // part 5. If several choices cover the position, the nearest one before it wins,
            // because it is examined last.
            if (position > k && position <= k + alternatives) next = k + alternatives + 1;
        }
        std::vector<const StoryUnit*> firsts;
        // An empty result means that the chapter ends here, which the fade test treats as a
        // failure for a part that ends in black.
        if (next >= list.size()) return firsts;
        auto addFirst = [&](const StoryPart* p) {
            if (p && !p->GetUnits().empty()) firsts.push_back(p->GetUnits().front());
        };
        // Which line plays is decided by a stored key, so both are possible and the result can
        // hold two units.
        if (const ForkPart* fork = list[next]->ForkPart()) {
            addFirst(fork->FirstLineFork());
            addFirst(fork->SecondLineFork());
        } else {
            addFirst(list[next]);
        }
        return firsts;
    }

    std::shared_ptr<GameContent> content;
    std::set<const StoryPart*> parts;
    std::map<const StoryPart*, const StoryChapter*> chapterOf;
    std::set<const StoryUnit*> units;
};

TEST_F(ShippedContentTest, EveryBookOpensItsChaptersAndTheMainBookHasSeveral) {
    // The number of books is fixed for the shipped demo alone; an author's own folder may hold any
    // other number.
    if (!OwnContent()) {
        ASSERT_EQ(content->books().Books().size(), 2u) << "the demo and the book to come";
    }
    const BookInformation& velmora = *content->books().Books()[0];
    EXPECT_TRUE(velmora.IsAvailable());
    EXPECT_GE(velmora.TotalChapterCount(), 2);
    for (const GameContent::ChapterEntry& entry : content->Chapters()) {
        SCOPED_TRACE(entry.scene);
        // A book that can be played needs at least five parts in each chapter, while one that is
        // announced but not available gets by with a single part.
        EXPECT_GE(entry.chapter->StoryParts().size(), entry.book->IsAvailable() ? 5u : 1u);
        for (const std::string& picture : {entry.book->BookSprite(), entry.book->LoadingSprite()})
            EXPECT_TRUE(Shipped(picture)) << picture;
    }
}

TEST_F(ShippedContentTest, EveryTextTheStoryShowsExistsInEveryLanguage) {
    // Many units can share a key, and the set makes sure that each is looked up once per language.
    std::set<std::string> keys;
    for (const StoryUnit* unit : units) {
        for (const std::string& key : unit->LocalizationKeys) keys.insert(key);
        // A choice has one more text, its push-up line, which is not among the unit's ordinary
        // keys and may be left empty.
        if (const auto* choice = dynamic_cast<const VariantUnit*>(unit))
            if (!choice->PushUpLocalizationKey().empty()) keys.insert(choice->PushUpLocalizationKey());
        // The speaker's name is shown as text too, so its key needs a translation; it is empty for
        // characters without a displayed name.
        const std::string speaker(Bubble::FindNameToView(unit->Character()));
        if (!speaker.empty()) keys.insert(speaker);
    }
    // Keeps the loops below from passing on next to nothing if the collecting went wrong.
    ASSERT_GT(keys.size(), 40u);
    for (const char* language : {"RU", "EN", "ES"}) {
        SCOPED_TRACE(language);
        LocalizationTable::SetCurrentLanguage(language);
        // Cleared for each language, so that the errors counted at the end of the round belong to
        // this language.
        log->Clear();
        for (const std::string& key : keys) {
            const std::string text = LocalizationTable::Localize(key);
            EXPECT_FALSE(text.empty()) << key;
            // A text equal to its own key is taken as a missing translation.
            EXPECT_NE(text, key) << key << " has no text";
        }
        // Asked inside the language loop, so the names and descriptions are tested under each of
        // the three languages.
        for (const auto& book : content->books().Books()) {
            EXPECT_FALSE(book->BookName().empty()) << book->name();
            EXPECT_FALSE(book->BookDescription().empty()) << book->name();
        }
        EXPECT_EQ(log->Count(LogLevel::Error), 0u) << "a key is missing in " << language;
    }
}

TEST_F(ShippedContentTest, EveryPictureClipAndEffectAUnitNamesIsShipped) {
    for (const StoryUnit* unit : units) {
        SCOPED_TRACE(unit->name());
        EXPECT_TRUE(Shipped("Backgrounds/" + unit->Background() + ".png")) << unit->Background();
        // Both clips are optional and may come as .ogg or .wav, whereas the background above is
        // required for each unit.
        for (const std::string& clip : {unit->SoundEffect, unit->Music})
            if (!clip.empty()) {
                EXPECT_TRUE(Shipped("Audio/" + clip + ".ogg") || Shipped("Audio/" + clip + ".wav")) << clip;
            }
        if (const BackgroundSpineEffect* effect = unit->BackgroundSpineEffect()) {
            EXPECT_NE(SkeletonJson::LoadShared("Effects/" + effect->Effect() + ".json"), nullptr) << effect->Effect();
            // A repeated effect is recognised only when the asset carries its template's name.
            EXPECT_EQ(effect->name(), effect->Effect());
        }
    }
}

TEST_F(ShippedContentTest, EveryCharacterOnStageHasItsSkeletonEmotionsAndOutfits) {
    std::map<Characters, std::shared_ptr<const SkeletonData>> skeletons;
    auto skeletonOf = [&](Characters who) -> const SkeletonData* {
        // try_emplace adds an empty entry on the first request, and just that request loads the
        // file. A failed load stays null in the map, so it is not tried again for the next unit.
        auto [it, fresh] = skeletons.try_emplace(who);
        if (fresh) it->second = SkeletonJson::LoadShared("Skeletons/" + std::string(ConstantKeys::NameOf(who)) + ".json");
        return it->second.get();
    };
    for (const StoryUnit* unit : units) {
        SCOPED_TRACE(unit->name());
        const Characters who = unit->Character();
        // Without a character there is no skeleton to look up; what remains to check is that the
        // unit does not ask for one to be shown.
        if (who == Characters::None) {
            EXPECT_FALSE(unit->ShowCharacterOnStart());
            continue;
        }
        const SkeletonData* skeleton = skeletonOf(who);
        ASSERT_NE(skeleton, nullptr) << ConstantKeys::NameOf(who);
        // A character that leaves the stage goes back to "normal".
        EXPECT_NE(skeleton->FindAnimation("normal"), nullptr);
        if (unit->HasEmotions()) {
            // One emotion for each line of the unit, each of which must exist as an animation of
            // the same name.
            for (int i = 0; i < unit->Lenght(); ++i)
                EXPECT_NE(skeleton->FindAnimation(ConstantKeys::NameOf(unit->GetEmotion(i))), nullptr)
                    << ConstantKeys::NameOf(unit->GetEmotion(i)) << " on " << ConstantKeys::NameOf(who);
        }
        if (const auto* preset = unit->Skin()) {
            // The outfits are looked up on Velmora's skeleton, whichever character the unit shows.
            for (const std::string& skin : preset->Skins())
                EXPECT_NE(skeletonOf(Characters::Velmora)->FindSkin(skin), nullptr) << skin;
        }
    }
}

TEST_F(ShippedContentTest, EveryForkKeyIsWrittenBeforeItIsReadAndBothValuesCanHappen) {
    using Keys = ConstantKeys::StoryVariantKeys;
    std::map<Keys, std::set<int>> written;
    std::map<Keys, int> read;
    // Book order: chapters in the order their book plays them, parts in chapter order.
    for (const GameContent::ChapterEntry& entry : content->Chapters()) {
        for (const StoryPart* part : entry.chapter->StoryParts()) {
            if (const ForkPart* fork = part->ForkPart()) {
                // Tested before the writes of the same part are recorded, so a part cannot supply
                // the values for its own fork. A key never written gets an empty set here and
                // fails with size 0.
                EXPECT_EQ(written[fork->Key()].size(), 2u)
                    << part->name() << " reads " << ConstantKeys::NameOf(fork->Key()) << " before both values are written";
                ++read[fork->Key()];
            }
            const VariantUnit* choice = part->Variable() ? part->GetVariantUnit() : nullptr;
            // A choice writes through its alternatives: each next part with fork data adds its
            // value, for example 0 from one and 1 from the other. The condition on choice skips
            // the loop for parts without one.
            for (int i = 0; choice && i < choice->NextPartsLength(); ++i)
                if (const ForkData* data = choice->GetNextPart(i)->ForkData())
                    written[data->Key()].insert(data->Value());
            if (part->ForkData()) written[part->ForkData()->Key()].insert(part->ForkData()->Value());
        }
    }
    for (Keys key : {Keys::VanessaKnowsAboutKey, Keys::ExtinguisherVersusFight, Keys::DimitriyKnowsAboutVelmoraDreams}) {
        // Exactly 0 and 1: a third value would fail just like a missing one.
        EXPECT_EQ(written[key], (std::set<int>{0, 1})) << ConstantKeys::NameOf(key);
        EXPECT_GE(read[key], 1) << ConstantKeys::NameOf(key);
    }
}

// A unit that fades to black leaves the screen black and deaf to taps until a unit fades back.
TEST_F(ShippedContentTest, EveryFadeToBlackIsFollowedByAFadeBack) {
    for (const StoryPart* part : parts) {
        const auto& list = part->GetUnits();
        // Pairs within one part. Written as i + 1 < size() because size() - 1 would wrap around
        // for an empty part; the last unit is left to the second half of the test.
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            // FadeIn() is the fade to black and FadeOut() the fade back, so the unit after the
            // first must have the second.
            if (list[i]->FadeIn()) {
                EXPECT_TRUE(list[i + 1]->FadeOut()) << list[i]->name() << " then " << list[i + 1]->name();
            }
        }
    }
    // Now the seams between parts: a part whose last unit fades to black needs a fade back at the
    // start of whatever follows it.
    for (const GameContent::ChapterEntry& entry : content->Chapters()) {
        const auto& listed = entry.chapter->StoryParts();
        for (size_t k = 0; k < listed.size(); ++k) {
            std::vector<const StoryPart*> played{listed[k]};
            // A fork plays one of its two lines in place of the listed part, so both are examined
            // at the fork's position.
            if (const ForkPart* fork = listed[k]->ForkPart()) played = {fork->FirstLineFork(), fork->SecondLineFork()};
            for (const StoryPart* part : played) {
                // The test for an empty part comes first, because back() on an empty list is
                // undefined.
                if (part->GetUnits().empty() || !part->GetUnits().back()->FadeIn()) continue;
                const auto next = FirstUnitsAfter(*entry.chapter, k);
                EXPECT_FALSE(next.empty()) << part->name() << " ends its chapter in black";
                for (const StoryUnit* first : next)
                    EXPECT_TRUE(first->FadeOut()) << part->name() << " fades to black, " << first->name() << " does not fade back";
            }
        }
    }
}

}  // namespace
