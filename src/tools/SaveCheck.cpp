/*
 * Reduces loaded content to the names a save can hold, then compares two such views to tell what a
 * save made under the first would miss under the second. SaveView::Of gathers the books, saved
 * parts, skins and fork keys, and then builds the stored keys out of those same collections.
 * Losses reads two finished views and touches no content itself. It reports from the specific to
 * the general: books and chapters, parts, skins, fork keys, and last the stored keys that the
 * earlier lines do not already account for.
 */
#include "tools/SaveCheck.h"

#include <algorithm>
#include <utility>

#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "content/BookProgressData.h"
#include "content/ForkData.h"
#include "content/ForkPart.h"
#include "content/SkinDataBase.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "foundation/StoredKeys.h"
#include "scenes/GameContent.h"

// The order of the steps matters: the switch on stored keys at the end reads view.books,
// savedParts, skins and keysWritten, so a collection filled after it would yield no keys.
SaveView SaveView::Of(const GameContent& content) {
    SaveView view;
    const auto& books = content.books().Books();
    for (size_t b = 0; b < books.size(); ++b) {
        const BookInformation& book = *books[b];
        // A book without progress data is filed under its asset name, so it still has an entry to
        // compare between two views.
        const std::string slot = book.ProgressData() ? ConstantKeys::ToString(book.ProgressData()->Key())
                                                     : content.books().AssetName(b);
        view.books[slot] = {book.name(), book.Chapters()};
    }
    // The chapter's own list is what the progress saver records; alternatives and fork lines
    // are played from it and never saved.
    for (const GameContent::ChapterEntry& entry : content.Chapters()) {
        // Indexing creates the entry even for a chapter whose list is empty, so its scene still
        // yields keys in the ChapterScene case below.
        auto& parts = view.savedParts[entry.scene];
        for (const StoryPart* part : entry.chapter->StoryParts())
            if (part) parts.push_back(part->name());
    }
    // emplace keeps the first name seen when a GUID turns up twice.
    for (const auto* base : content.story().SkinDataBases())
        for (const auto& skin : base->Data()) view.skins.emplace(skin.GUID(), skin.Name());
    for (const ForkData* data : content.story().ForkValues()) view.keysWritten.insert(ConstantKeys::ToString(data->Key()));
    for (const ForkPart* fork : content.story().Forks()) view.keysRead.insert(ConstantKeys::ToString(fork->Key()));
    for (const StoredKey* stored : StoredKeys::All) {
        // Each key is kept with the name it was made from, which lets Losses tell whether an
        // earlier line already covers it. When two origins make the same key, the first one stays.
        auto add = [&](const std::string& of) { view.keys.emplace(stored->For(of), SaveView::Key{stored, of}); };
        switch (stored->from) {
            case StoredKey::From::Nothing: add(""); break;
            case StoredKey::From::BookName:
                for (const auto& [slot, book] : view.books) add(book.name);
                break;
            // Goes back to the book list because view.books may also hold asset names, which are
            // not progress slots.
            case StoredKey::From::ProgressSlot:
                for (const auto& book : books)
                    if (book->ProgressData()) add(ConstantKeys::ToString(book->ProgressData()->Key()));
                break;
            case StoredKey::From::ChapterScene:
                for (const auto& [scene, parts] : view.savedParts) add(scene);
                break;
            case StoredKey::From::SkinName:
                for (const auto& [guid, name] : view.skins) add(name);
                break;
            case StoredKey::From::CatalogueKey:
                for (const auto* base : content.story().SkinDataBases())
                    if (!base->SaveKey().empty()) add(base->SaveKey());
                break;
            case StoredKey::From::ForkKey:
                for (const std::string& key : view.keysWritten) add(key);
                break;
            // These names come from an enum in the program and not from the content, so two views
            // made by one build agree on them.
            case StoredKey::From::TimerKey:
                for (std::string_view name : ConstantKeys::NamesOf<ConstantKeys::TimerKeys>().names) add(std::string(name));
                break;
        }
    }
    return view;
}

namespace SaveCheck {

// The books loop has to run first, since it fills goneScenes, which both the saved parts loop and
// the stored key pass use to avoid reporting one loss twice. The order of lines is stable because
// the maps and sets are sorted and the vectors keep content order.
std::vector<std::string> Losses(const SaveView& before, const SaveView& after) {
    std::vector<std::string> lines;
    std::set<std::string> goneScenes;
    for (const auto& [slot, book] : before.books) {
        auto now = after.books.find(slot);
        if (now == after.books.end()) {
            lines.push_back("book " + slot + " (\"" + book.name + "\") is gone: its saved progress opens nothing");
            for (const std::string& scene : book.chapters) goneScenes.insert(scene);
            continue;
        }
        const auto& newChapters = now->second.chapters;
        size_t gone = 0;
        for (size_t i = 0; i < book.chapters.size(); ++i) {
            const std::string& scene = book.chapters[i];
            // Scenes are matched by name at any index, so one that merely moved counts as kept.
            if (std::find(newChapters.begin(), newChapters.end(), scene) != newChapters.end()) continue;
            ++gone;
            goneScenes.insert(scene);
            // Chapter numbers count from 0. With {A, B, C} becoming {A, X, C}, the line for B says
            // that chapter 1 is now "X"; when the new list is too short to have that index, this
            // stays empty.
            const std::string instead = i < newChapters.size() ? "; chapter " + std::to_string(i) + " is now \"" + newChapters[i] + "\"" : "";
            lines.push_back("chapter scene \"" + scene + "\" (chapter " + std::to_string(i) + " of " + slot +
                            ") is renamed or removed: a player saved in it restarts the chapter" + instead);
        }
        // A shrink the removed scenes do not explain moves saved chapter numbers past the end.
        if (newChapters.size() < book.chapters.size() && book.chapters.size() - newChapters.size() > gone)
            lines.push_back("book " + slot + " has " + std::to_string(newChapters.size()) + " chapters, had " +
                            std::to_string(book.chapters.size()) + ": a saved chapter number beyond them is lost");
    }
    for (const auto& [scene, parts] : before.savedParts) {
        // The chapter itself already has a line, so its parts would only repeat the loss.
        if (goneScenes.count(scene)) continue;
        auto now = after.savedParts.find(scene);
        if (now == after.savedParts.end()) continue;
        for (const std::string& part : parts)
            if (std::find(now->second.begin(), now->second.end(), part) == now->second.end())
                lines.push_back("saved part \"" + part + "\" of chapter \"" + scene +
                                "\" is gone: a player there would restart the chapter");
    }
    for (const auto& [guid, name] : before.skins)
        if (!after.skins.count(guid))
            lines.push_back("skin GUID " + guid + " (\"" + name + "\") is gone: an outfit saved with it is lost");
    for (const std::string& key : before.keysWritten)
        if (!after.keysWritten.count(key)) {
            // Collects the keys that are new in `after` as candidates for a rename. Nothing pairs
            // old with new, hence the question mark: {K1, K2} becoming {K2, K3, K4} reports K1 as
            // renamed to "K3, K4?".
            std::string now;
            for (const std::string& other : after.keysWritten)
                if (!before.keysWritten.count(other)) now += (now.empty() ? "" : ", ") + other;
            lines.push_back("fork key " + key + " is no longer written (renamed" + (now.empty() ? "" : " to " + now + "?") +
                            " or removed): a value saved under it is never read again");
        }
    // Any other key no longer made from the content: a book or a skin renamed, a catalogue's
    // save key changed. Keys of what the lines above report gone are not repeated.
    using From = StoredKey::From;
    // Pairs have the same form as the source and name kept in SaveView::Key, so the loop below can
    // look a key's origin up directly.
    std::set<std::pair<From, std::string>> reported;
    for (const auto& [slot, book] : before.books)
        if (!after.books.count(slot)) {
            reported.insert({From::ProgressSlot, slot});
            reported.insert({From::BookName, book.name});
        }
    for (const std::string& scene : goneScenes) reported.insert({From::ChapterScene, scene});
    // Only skins whose GUID is gone go in. A skin that keeps its GUID but changes its name is left
    // out, so a key made from the old name still gets its line.
    for (const auto& [guid, name] : before.skins)
        if (!after.skins.count(guid)) reported.insert({From::SkinName, name});
    for (const auto& [key, origin] : before.keys) {
        // The test is on the finished key, so one that `after` makes from a different name still
        // counts as read. Fork keys are skipped because the keysWritten loop has reported them.
        if (after.keys.count(key) || origin.stored->from == From::ForkKey) continue;
        if (reported.count({origin.stored->from, origin.of})) continue;
        lines.push_back("stored key \"" + key + "\" (" + std::string(origin.stored->holds) +
                        ") is no longer read: a value saved under it is lost");
    }
    return lines;
}

}  // namespace SaveCheck
