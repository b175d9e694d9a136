/*
 * Reads the story, the books and the cast, checks them with the rest of the content, and hands
 * chapters to the scenes. LoadChecked is the full path: it reads everything, compares the books
 * with the story and gives back nothing if any problem is listed. Open runs it only when the data
 * folder has no stamp matching the present content, and then writes one where it can, with the
 * files the home and each chapter need. Either way Open keeps only the story of the home's files;
 * ReadChapter later loads one chapter's files from that index and keeps the last one read.
 */
#include "scenes/GameContent.h"

#include "content/Cast.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "content/BookProgressData.h"
#include "foundation/ConstantKeys.h"
#include "platform/core/Log.h"
#include "platform/store/ContentRoot.h"
#include "platform/store/Resources.h"
#include "scenes/ContentChecks.h"
#include "content/StoryChapter.h"
#include "content/ForkPart.h"

namespace fs = std::filesystem;

// What a whole load found out about the story files, for reading them apart later.
struct GameContent::Checked {
    std::vector<std::string> files;  // in reading order
    std::unordered_map<std::string, std::vector<std::string>> needs;
    std::unordered_map<std::string, std::string> chapterFiles;
};

namespace {

constexpr std::string_view kHeroineSkins = "VelmoraSkins";

// What the stamp is about, written as its first lines: the program (its checks may change with
// it), the content folder, and every file under it with its size and time of change. Nothing
// when the program cannot be named or a name could not be written on one line.
std::optional<std::string> Fingerprint() {
    std::error_code ec;
    // On Linux this link names the running program. Where it cannot be read there is no
    // fingerprint, so Open has no stamp to match and checks the whole content.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // Size and raw time count of a file, parted by a space: 5120 bytes changed at tick 77 give
    // "5120 77". On failure the text is empty and `e` is set, and the callers must look at `e`.
    auto stamp = [](const fs::path& path, std::error_code& e) {
        const auto size = fs::file_size(path, e);
        if (e) return std::string();
        const auto time = fs::last_write_time(path, e);
        if (e) return std::string();
        return std::to_string(size) + " " + std::to_string(static_cast<long long>(time.time_since_epoch().count()));
    };
    std::string out = "velmora content check 1\nprogram " + stamp(program, ec) + "\n";
    if (ec) return std::nullopt;
    const fs::path root = platform::ContentRoot::Get();
    out += "root " + root.string() + "\n";
    std::vector<std::string> lines;
    // Folders that may not be opened are passed over without an error. Another failure of the walk
    // lands in `ec`, ends the loop and is caught after it, so a list cut short does not become a
    // fingerprint.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(root);
        std::string line;
        // The status of the entry itself, not of what it points to. A link's line carries its
        // target and then the size and time of the file behind it, so pointing it elsewhere and
        // changing that file both alter the fingerprint.
        const fs::file_status link = it->symlink_status(ec);
        if (ec) return std::nullopt;
        if (fs::is_symlink(link)) line = "link " + fs::read_symlink(it->path(), ec).string() + " ";
        if (ec) return std::nullopt;
        // Kept apart from `ec`: a file that cannot be read, or a link to nothing, is written down
        // as unreadable and the walk goes on.
        std::error_code e;
        if (fs::is_directory(it->status(e))) {
            // What lies behind a linked folder is not walked, so its changes would go unseen.
            if (fs::is_symlink(link)) return std::nullopt;
            line += "folder";
        } else {
            const std::string size = stamp(it->path(), e);
            line += e ? "unreadable" : size;
        }
        line += " " + rel.generic_string();
        if (line.find('\n') != std::string::npos || line.find('\t') != std::string::npos) return std::nullopt;
        lines.push_back(std::move(line));
    }
    if (ec) return std::nullopt;
    // A directory walk has no fixed order, so without the sort equal content could give unequal
    // text.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) out += "file " + line + "\n";
    return out;
}

// What follows the fingerprint in a stamp. Each list comes from Closure, complete and in reading
// order, so it can go to StoryContentLoader::LoadFiles as it stands.
struct Index {
    std::vector<std::string> home;  // the files no chapter is in, with what they need
    std::map<std::string, std::vector<std::string>, std::less<>> chapters;
};

// The files `from` need, themselves included, in reading order.
std::vector<std::string> Closure(const std::vector<std::string>& from, const std::vector<std::string>& order,
                                 const std::unordered_map<std::string, std::vector<std::string>>& needs) {
    // A file enters the queue only when first seen, so files that need each other do not loop.
    // With the order A, B, C, where C needs A and A needs C and B, starting from C gives A, B, C.
    std::set<std::string> seen(from.begin(), from.end());
    std::vector<std::string> queue(from.begin(), from.end());
    while (!queue.empty()) {
        const std::string file = std::move(queue.back());
        queue.pop_back();
        auto it = needs.find(file);
        if (it == needs.end()) continue;
        for (const std::string& other : it->second)
            if (seen.insert(other).second) queue.push_back(other);
    }
    // Walking `order` puts the result in reading order whatever way the files were found; a needed
    // file that is not in `order` drops out.
    std::vector<std::string> out;
    for (const std::string& file : order)
        if (seen.count(file)) out.push_back(file);
    return out;
}

bool OneLine(std::string_view s) { return s.find('\n') == s.npos && s.find('\t') == s.npos; }

// One line for home, then one per chapter: the word, the scene if it is a chapter, then the files,
// all parted by tabs. ReadStamp takes this apart again, so the two must change together. Nothing
// is returned if a scene's name would break the format, and Open then writes no stamp.
std::optional<std::string> IndexText(const Index& index) {
    std::string out = "home";
    for (const std::string& f : index.home) out += "\t" + f;
    out += "\n";
    for (const auto& [scene, files] : index.chapters) {
        if (!OneLine(scene)) return std::nullopt;
        out += "chapter\t" + scene;
        for (const std::string& f : files) out += "\t" + f;
        out += "\n";
    }
    return out;
}

// The index a stamp holds when it is about this very content; every file it names must be a
// story file of it.
std::optional<Index> ReadStamp(const fs::path& file, const std::string& fingerprint,
                               const std::vector<std::string>& storyFiles) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    if (all.compare(0, fingerprint.size(), fingerprint) != 0) return std::nullopt;
    const std::set<std::string> known(storyFiles.begin(), storyFiles.end());
    Index index;
    bool home = false;
    std::istringstream lines(all.substr(fingerprint.size()));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        // Splits at each tab and keeps empty fields. An empty line still yields one field, which
        // is neither home nor chapter, so it rejects the stamp.
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == line.npos ? line.npos : tab - start));
            if (tab == line.npos) break;
            start = tab + 1;
        }
        const bool chapter = fields[0] == "chapter" && fields.size() >= 3;
        if (!chapter && fields[0] != "home") return std::nullopt;
        for (size_t i = chapter ? 2 : 1; i < fields.size(); ++i)
            if (!known.count(fields[i])) return std::nullopt;
        if (chapter) index.chapters[fields[1]].assign(fields.begin() + 2, fields.end());
        else if (!home) index.home.assign(fields.begin() + 1, fields.end()), home = true;
        else return std::nullopt;
    }
    if (!home) return std::nullopt;
    return index;
}

// Writes beside the stamp and then renames over it, so a write that is broken off leaves the
// former stamp in place and not half a new one. A failure is only logged: the game runs on, and
// the next start checks the content again.
void WriteStamp(const fs::path& file, const std::string& text) {
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            platform::Log::Info("Content: the check could not be remembered in " + file.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) platform::Log::Info("Content: the check could not be remembered in " + file.string());
}

// The story files as a whole load reads them.
std::vector<std::string> StoryFiles() {
    // LoadChecked builds the same list without the unreadable files, and each of those is a
    // problem that fails the check. So for content that passed the two lists agree, and ReadStamp
    // knows the files its index names.
    std::vector<std::string> files = platform::Resources::ListEntries(GameContent::StoryFolder, ".json");
    files.emplace_back(GameContent::SkinsFile);
    return files;
}

}  // namespace

std::shared_ptr<GameContent> GameContent::Load(std::vector<ContentProblem>& problems) {
    return LoadChecked(problems, nullptr);
}

// `problems` must be empty on entry, since whatever is in it counts as a failure here. `checked`
// may be null; otherwise its needs and chapter files are filled only on success.
std::shared_ptr<GameContent> GameContent::LoadChecked(std::vector<ContentProblem>& problems, Checked* checked) {
    ContentChecks::CheckFolders(problems);
    // Every entry that looks like a story file: one that cannot be read is named for what it is.
    std::vector<std::string> files;
    for (const std::string& file : platform::Resources::ListEntries(StoryFolder, ".json")) {
        const std::string why = platform::Resources::Unreadable(file);
        if (why.empty()) files.push_back(file);
        else problems.push_back({file, "", "the story file " + why});
    }
    if (files.empty() && problems.empty())
        problems.push_back({std::string(StoryFolder), "", "there is no story file in this folder"});
    // Added after the test above, which could otherwise never find the list empty.
    files.emplace_back(SkinsFile);
    // The names the story may use come first: the cast, then the books' slots and fork keys.
    Cast::Read(problems);
    std::vector<ContentProblem> bookProblems;
    std::unique_ptr<BookCatalogue> books = BookCatalogue::Load(BooksFile, bookProblems);

    StoryContentLoadResult story = StoryContentLoader::LoadFiles(files);
    if (checked) checked->files = files;
    for (ContentProblem& p : story.problems) problems.push_back(std::move(p));
    for (ContentProblem& p : story.catalogueProblems) problems.push_back(std::move(p));
    for (ContentProblem& p : bookProblems) problems.push_back(std::move(p));
    // Which chapters the books name is only worth checking against a story read whole; the
    // rest of the content is checked all the same.
    if (!story.ok() || !books || !problems.empty()) {
        // Any problem so far leads here, even when story and books were both read. Null stands in
        // for them, and these checks report what they can find without them.
        ContentChecks::CheckLocalization(nullptr, nullptr, problems);
        ContentChecks::CheckSkeletons(nullptr, nullptr, {}, problems);
        ContentChecks::CheckArt(nullptr, nullptr, problems);
        return nullptr;
    }

    auto content = std::make_shared<GameContent>();
    content->_story = story.content;
    content->_books = std::move(books);
    content->_heroineSkins = content->_story->FindSkinDataBase(kHeroineSkins);
    // Keyed by the addresses of the assets in this very story. Open does not fill this, so PlaceOf
    // finds nothing there.
    content->_places = std::move(story.places);

    const auto& bookList = content->_books->Books();
    for (size_t b = 0; b < bookList.size(); ++b) {
        BookInformation* book = bookList[b].get();
        const std::string at = "/BookInformation/" + content->_books->AssetName(b);
        if (book->Chapters().empty())
            problems.push_back({std::string(BooksFile), at + "/_chapters", "a book needs at least one chapter"});
        for (size_t i = 0; i < book->Chapters().size(); ++i) {
            const std::string& scene = book->Chapters()[i];
            const StoryChapter* chapter = content->_story->FindChapter(scene);
            if (!chapter) {
                problems.push_back({std::string(BooksFile), at + "/_chapters/" + std::to_string(i),
                                    "no story file has the chapter " + platform::Resources::Printable(scene)});
                continue;
            }
            auto file = story.chapterFiles.find(scene);
            const std::string chapterFile = file == story.chapterFiles.end() ? std::string(StoryFolder) : file->second;
            const std::string slot = book->ProgressData()
                                         ? std::string(ConstantKeys::NameOf(book->ProgressData()->Key()))
                                         : std::string();
            // A chapter that names no book fits any; one that names a book must be listed by the
            // book whose progress is kept in that slot.
            if (!chapter->Book().empty() && chapter->Book() != slot)
                problems.push_back({chapterFile, "/StoryChapter/" + scene + "/_book",
                                    "the chapter belongs to \"" + chapter->Book() + "\" but book \"" +
                                        book->name() + "\" keeps its progress in \"" + slot + "\""});
            if (chapter->StoryParts().empty())
                problems.push_back({chapterFile, "/StoryChapter/" + scene + "/_storyParts",
                                    "the chapter has no part to play"});
            content->_chapters.push_back({book, static_cast<int>(i), scene, chapter});
        }
    }
    // A fork line is played in the fork's place; one that is also on a chapter's list plays
    // twice (or, from an earlier chapter's list, brings that chapter back).
    std::map<const StoryPart*, const StoryChapter*> listedIn;
    for (const ChapterEntry& entry : content->_chapters)
        for (const StoryPart* part : entry.chapter->StoryParts()) listedIn.try_emplace(part, entry.chapter);
    for (const ForkPart* fork : content->_story->Forks()) {
        const StoryPart* lines[] = {fork->FirstLineFork(), fork->SecondLineFork()};
        const char* fields[] = {"/_firstLineFork", "/_secondLineFork"};
        for (int i = 0; i < 2; ++i) {
            auto listed = lines[i] ? listedIn.find(lines[i]) : listedIn.end();
            if (listed == listedIn.end()) continue;
            const auto* place = content->PlaceOf(fork);
            problems.push_back({place ? place->file : std::string(StoryFolder), (place ? place->pointer : std::string()) + fields[i],
                                "the fork line \"" + lines[i]->name() + "\" is a part of chapter \"" +
                                    listed->second->name() + "\"'s list, so it would be played twice; keep fork lines "
                                    "out of the chapters' lists"});
        }
    }
    ContentChecks::CheckLocalization(content->_story.get(), content->_books.get(), problems);
    const Velmora2::Castomization::SkinDataBase* heroine = content->_heroineSkins;
    auto skinsFile = heroine ? story.skinDataBaseFiles.find(heroine->name()) : story.skinDataBaseFiles.end();
    ContentChecks::CheckSkeletons(content->_story.get(), heroine,
                                  skinsFile == story.skinDataBaseFiles.end() ? std::string(SkinsFile) : skinsFile->second,
                                  problems);
    ContentChecks::CheckArt(content->_story.get(), content->_books.get(), problems);
    if (!problems.empty()) return nullptr;
    if (checked) {
        checked->needs = std::move(story.fileNeeds);
        checked->chapterFiles = std::move(story.chapterFiles);
    }
    return content;
}

std::shared_ptr<GameContent> GameContent::Open(std::vector<ContentProblem>& problems,
                                               const std::optional<std::filesystem::path>& dataFolder,
                                               const std::optional<std::string>& packagedDigest) {
    std::optional<std::string> fingerprint;
    // The packaged digest takes the place of the walk; if it is empty or would not fit on one
    // line, the walk is done instead. The second lines differ, "packaged content" against
    // "program", so a stamp of one kind never matches the other.
    if (dataFolder && packagedDigest && !packagedDigest->empty() &&
        packagedDigest->find_first_of("\n\t") == std::string::npos)
        fingerprint = "velmora content check 1\npackaged content " + *packagedDigest + "\nroot " +
                      platform::ContentRoot::Get().string() + "\n";
    else if (dataFolder)
        fingerprint = Fingerprint();
    const fs::path stampFile = dataFolder ? *dataFolder / StampFile : fs::path();
    std::optional<Index> index;
    if (fingerprint) index = ReadStamp(stampFile, *fingerprint, StoryFiles());

    auto content = std::make_shared<GameContent>();
    // Noted before `index` is filled below, which would make every start look checked.
    content->_checkedBefore = index.has_value();
    if (!index) {
        Checked checked;
        std::shared_ptr<GameContent> whole = LoadChecked(problems, &checked);
        if (!whole) return nullptr;
        index.emplace();
        // Files that hold a chapter are left out of the home's starting set, though Closure brings
        // one back if a shared file needs it.
        std::set<std::string> inChapters;
        for (const auto& [scene, file] : checked.chapterFiles) inChapters.insert(file);
        std::vector<std::string> shared;
        for (const std::string& file : checked.files)
            if (!inChapters.count(file)) shared.push_back(file);
        index->home = Closure(shared, checked.files, checked.needs);
        for (const ChapterEntry& entry : whole->_chapters)
            index->chapters[entry.scene] = Closure({checked.chapterFiles[entry.scene]}, checked.files, checked.needs);
        if (fingerprint)
            if (std::optional<std::string> text = IndexText(*index)) WriteStamp(stampFile, *fingerprint + *text);
        // The books as read and checked; the story is read again in the parts a start needs.
        content->_books = std::move(whole->_books);
        content->_chapters = std::move(whole->_chapters);
        // These pointed into the story of `whole`, which is let go at the end of this block. Null
        // also tells ReadChapter to read the chapter's own files.
        for (ChapterEntry& entry : content->_chapters) entry.chapter = nullptr;
    } else {
        // The stamp stands for the checks, so ContentChecks is not called here; the cast and the
        // books are still read for their data.
        Cast::Read(problems);
        std::vector<ContentProblem> bookProblems;
        content->_books = BookCatalogue::Load(BooksFile, bookProblems);
        for (ContentProblem& p : bookProblems) problems.push_back(std::move(p));
        if (!content->_books) return nullptr;
        const auto& bookList = content->_books->Books();
        for (const auto& book : bookList)
            for (size_t i = 0; i < book->Chapters().size(); ++i)
                content->_chapters.push_back({book.get(), static_cast<int>(i), book->Chapters()[i], nullptr});
    }

    // After a full check these files are read a second time, so that the story kept is the home's
    // alone.
    StoryContentLoadResult home = StoryContentLoader::LoadFiles(index->home);
    for (ContentProblem& p : home.problems) problems.push_back(std::move(p));
    if (!home.ok()) return nullptr;
    content->_story = home.content;
    content->_heroineSkins = content->_story->FindSkinDataBase(kHeroineSkins);
    content->_chapterFiles = std::move(index->chapters);
    return content;
}

// Answers from the whole story after Load, else from the last chapter read, else from the
// chapter's files. Though const, it replaces _lastChapter, so calls from several threads would
// need a lock around them.
GameContent::ChapterStory GameContent::ReadChapter(std::string_view scene) const {
    const ChapterEntry* entry = FindChapter(scene);
    if (!entry) {
        platform::Log::Error("No chapter \"" + std::string(scene) + "\" in the books");
        return {};
    }
    if (entry->chapter) return {_story, entry->chapter, _heroineSkins};
    if (_lastChapter.story && _lastChapterScene == scene) return _lastChapter;
    auto files = _chapterFiles.find(scene);
    if (files == _chapterFiles.end()) {
        platform::Log::Error("The story of chapter \"" + std::string(scene) + "\" is in no story file");
        return {};
    }
    StoryContentLoadResult read = StoryContentLoader::LoadFiles(files->second);
    const StoryChapter* chapter = read.ok() ? read.content->FindChapter(scene) : nullptr;
    if (!chapter) {
        std::string why = read.problems.empty() ? "its files do not hold it" : read.problems.front().ToString();
        platform::Log::Error("The story of chapter \"" + std::string(scene) + "\" cannot be read: " + why);
        return {};
    }
    const auto* skins = read.content->FindSkinDataBase(kHeroineSkins);
    // The chapter's own catalogue is preferred. If its files hold none, the home's is lent, which
    // belongs to this GameContent and not to the story handed out. The chapter read before is let
    // go here unless a caller still holds it.
    _lastChapter = {read.content, chapter, skins ? skins : _heroineSkins};
    _lastChapterScene = std::string(scene);
    return _lastChapter;
}

const GameContent::ChapterEntry* GameContent::FindChapter(std::string_view scene) const {
    for (const ChapterEntry& entry : _chapters)
        if (entry.scene == scene) return &entry;
    return nullptr;
}

const StoryContentLoadResult::Place* GameContent::PlaceOf(const void* asset) const {
    auto it = _places.find(asset);
    return it == _places.end() ? nullptr : &it->second;
}
