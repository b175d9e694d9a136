#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/BookInformation.h"
#include "content/BookProgressData.h"
#include "content/StoryContentLoader.h"

// The books and their progress slots, read from one JSON file:
//   { "BookProgressData": { "<asset name>": { "_key": "Book_1" } },
//     "BookInformation":  { "<asset name>": { "_bookName": ..., "_chapters": [...],
//                                             "_bookProgressData": "<asset name>", ... } } }
// Assets are owned here and stay where they are for as long as the catalogue lives.
class BookCatalogue {
public:
    // The resource `file` under the content root ("Books/Books.json"). Every problem is
    // reported with file and JSON pointer; on any problem the catalogue comes back empty, so
    // broken books are not offered.
    static std::unique_ptr<BookCatalogue> Load(std::string_view file, std::vector<ContentProblem>& problems);
    // The same from text; `file` names it in problems.
    static std::unique_ptr<BookCatalogue> Parse(std::string_view text, std::string_view file,
                                                std::vector<ContentProblem>& problems);

    // Books in authored order.
    const std::vector<std::unique_ptr<BookInformation>>& Books() const { return _books; }
    BookInformation* FindBook(std::string_view assetName) const;
    // The name the book is written under in the file, by its place in Books().
    const std::string& AssetName(size_t index) const { return _bookAssetNames[index]; }
    BookProgressData* FindProgress(std::string_view assetName) const;

private:
    std::vector<std::unique_ptr<BookProgressData>> _progress;
    std::vector<std::unique_ptr<BookInformation>> _books;
    std::vector<std::string> _bookAssetNames;
};
