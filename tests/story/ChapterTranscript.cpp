/*
 * Plays a chapter through without a screen and writes its prompts, variants and phrases as text.
 * PrintChapterPhrases walks the parts in order, finishes forks, answers choices from the caller's
 * list and passes the units to ReadWholeUnit, which runs the reader's coroutine frame by frame and
 * prints what its signals deliver. Fork data is really saved on the way, not just inspected. The
 * current language is shared through LocalizationTable, so it is switched for the run and put back
 * at the end.
 */
#include "story/ChapterTranscript.h"

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/ConstantKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/SceneManager.h"
#include "platform/store/LocalizationTable.h"
#include "content/ForkData.h"
#include "content/ForkPart.h"
#include "content/StoryContent.h"
#include "story/StoryUnitIndexer.h"
#include "story/UnitReader.h"
#include "content/VariantUnit.h"

namespace {

// Reads one unit to its end, a frame per phrase, as the tap loop would.
void ReadWholeUnit(platform::Engine& engine, UnitReader& reader, const StoryUnit& unit, std::ostream& out) {
    bool ended = false;
    // Both handlers capture locals by reference. The scoped connections drop them on return, so a
    // later unit read by the same reader cannot reach a dead variable or print twice.
    platform::ScopedConnection readed =
        reader.UnitReaded.Connect([&](const std::string& phrase, const StoryUnit& u, int index) {
            std::string speaker = u.GetType(index) == ConstantKeys::PhraseTypes::Author
                                      ? std::string("Author")
                                      : ConstantKeys::ToString(u.Character());
            out << "  " << speaker << " (" << ConstantKeys::ToString(u.GetType(index)) << "): " << phrase << "\n";
        });
    platform::ScopedConnection finished = reader.UnitPhrasesEnded.Connect([&] { ended = true; });
    // Bounded: a unit has Lenght() phrases, then one read that ends it.
    for (int guard = 0; !ended && guard <= unit.Lenght() + 1; ++guard) {
        // Each pass starts a new read and gives it one frame. A unit with 3 phrases needs 4 reads,
        // the last raising UnitPhrasesEnded; the guard allows 5, so a unit that never reports its
        // end cannot hang the run.
        reader.StartCoroutine(reader.ReadUnit(unit));
        engine.Step();
    }
}

}  // namespace

// Returns false, after writing a message, when the chapter or the language is not found. Both
// checks come before the language is switched or a node is created, so those exits have nothing to
// undo. Entries in choices are zero-based and used up in the order the choices are met.
bool PrintChapterPhrases(const StoryContent& content, std::string_view chapterName, std::string_view language,
                         std::ostream& out, const std::vector<int>& choices) {
    const StoryChapter* chapter = content.FindChapter(chapterName);
    if (!chapter) {
        out << "No chapter named " << chapterName << "\n";
        return false;
    }
    if (!platform::LocalizationTable::loaded()) platform::LocalizationTable::LoadTables("Localization");
    const auto languages = platform::LocalizationTable::Languages();
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
        out << "No texts in language " << language << "\n";
        return false;
    }
    const std::string previousLanguage = platform::LocalizationTable::CurrentLanguage();
    platform::LocalizationTable::SetCurrentLanguage(language);

    // A caller without an engine gets a private one with an empty scene. It is held at function
    // scope so that it outlives the reader node destroyed near the end.
    std::unique_ptr<platform::Engine> ownEngine;
    if (!platform::Engine::CurrentOrNull()) {
        ownEngine = std::make_unique<platform::Engine>();
        ownEngine->scenes().Register("Transcript", "Transcript", [](platform::Scene&) {});
        ownEngine->scenes().LoadScene("Transcript");
    }
    platform::Engine& engine = platform::Engine::Current();
    platform::Node* node = platform::CreateNode("ChapterTranscript");
    auto* indexer = node->AddComponent<StoryUnitIndexer>();
    auto* reader = node->AddComponent<UnitReader>();
    reader->SetIndexer(indexer);

    out << "== " << chapter->name() << " (" << language << ") ==\n";
    size_t nextChoice = 0;
    const auto& parts = chapter->StoryParts();
    for (size_t k = 0; k < parts.size(); ++k) {
        const StoryPart* part = parts[k];
        // Taken from the listed part before FinishFork may put another part in its place, so the
        // prompt and the variants still come from the part that stands in the chapter.
        const VariantUnit* choice = part->Variable() ? part->GetVariantUnit() : nullptr;
        if (part->ForkData()) part->ForkData()->Save();
        if (part->ForkPart()) part = part->ForkPart()->FinishFork();
        if (!part) continue;
        out << "[" << part->name() << "]\n";
        if (choice) {
            const std::string prompt = choice->PushUpLocalizationKey().empty()
                                           ? std::string()
                                           : platform::LocalizationTable::Localize(choice->PushUpLocalizationKey());
            if (!prompt.empty()) out << "  " << prompt << "\n";
            platform::ScopedConnection listed =
                reader->VariantPrepared.Connect([&](const std::string& phrase, int index, const StoryUnit&) {
                    out << "  > " << index + 1 << ". " << phrase << "\n";
                });
            reader->PrepareVariants(*choice);
            listed.Disconnect();
            int picked = nextChoice < choices.size() ? choices[nextChoice] : 0;
            ++nextChoice;
            // When the list runs out the first variant is taken, and out-of-range picks are pulled
            // in: 5 among 3 variants becomes 2 and prints as "chosen: 3". The inner max keeps the
            // upper bound at 0 for a unit with no variants, since clamp needs a range that is not
            // reversed.
            picked = std::clamp(picked, 0, std::max(0, choice->Lenght() - 1));
            out << "  chosen: " << picked + 1 << "\n";
            // With fewer than two next parts all variants share the part at index 0, and one part
            // is skipped. Otherwise the whole group is: for a choice at k = 4 with 3 alternatives,
            // k becomes 7 and the loop's own increment moves on to part 8.
            const int alternatives = choice->NextPartsLength() < 2 ? 1 : choice->NextPartsLength();
            const StoryPart* alternative = choice->GetNextPart(choice->NextPartsLength() < 2 ? 0 : picked);
            // The alternatives stand right after the choice part; the story continues after them.
            k += static_cast<size_t>(alternatives);
            // k has already moved past the group, so a null alternative skips the whole choice and
            // the story resumes after it.
            if (!alternative) continue;
            if (alternative->ForkData()) alternative->ForkData()->Save();
            if (alternative->ForkPart()) alternative = alternative->ForkPart()->FinishFork();
            if (!alternative) continue;
            out << "[" << alternative->name() << "]\n";
            // The units read below are now the alternative's; the choice part itself contributes
            // just its heading, prompt and variants.
            part = alternative;
        }
        for (const StoryUnit* unit : part->GetUnits()) {
            if (unit->NeedCustomizationTutorial()) out << "  (the wardrobe tutorial opens)\n";
            ReadWholeUnit(engine, *reader, *unit, out);
            // A unit marked as the last ends the part even if more units follow it in the list.
            if (unit->LastUnitInPart()) break;
        }
    }
    platform::Destroy(node);
    // Destruction is deferred, so one more frame lets the node go while the engine still exists.
    engine.Step();
    // An empty previous name means there is no language to return to, so the requested one stays
    // set.
    if (!previousLanguage.empty() && previousLanguage != language)
        platform::LocalizationTable::SetCurrentLanguage(previousLanguage);
    return true;
}
