// One input, read as each kind of content JSON the game loads at start: a story file, the book
// list and a skeleton (or effect template). Nothing it holds may crash, hang or leak; problems
// are only collected and printed to nowhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/BookCatalogue.h"
#include "platform/core/Log.h"
#include "platform/skeleton/SkeletonJson.h"
#include "content/StoryContentLoader.h"

namespace {
const bool kQuiet = [] {
    platform::Log::SetEchoEnabled(false);
    return true;
}();
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kQuiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t printed = 0;

    StoryContentLoadResult story = StoryContentLoader::LoadSources({{"Story/fuzz.json", text}});
    for (const ContentProblem& p : story.problems) printed += p.ToString().size();
    for (const ContentProblem& p : story.catalogueProblems) printed += p.ToString().size();
    // A refused story keeps nothing; an accepted one has no problem.
    if (story.ok() == !story.problems.empty()) __builtin_trap();

    std::vector<ContentProblem> bookProblems;
    auto books = BookCatalogue::Parse(text, "Books/Books.json", bookProblems);
    if (!books || (!bookProblems.empty() && !books->Books().empty())) __builtin_trap();
    for (const ContentProblem& p : bookProblems) printed += p.ToString().size();

    platform::SkeletonLoadResult skeleton = platform::SkeletonJson::Parse(text, "Skeletons/Fuzz.json");
    if (bool(skeleton) == !skeleton.errors.empty() || skeleton.errors.size() != skeleton.problems.size()) __builtin_trap();
    return printed == SIZE_MAX ? 1 : 0;
}
