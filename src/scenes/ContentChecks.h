#pragma once
#include <string>
#include <vector>

#include "content/StoryContentLoader.h"

class BookCatalogue;
namespace Velmora2::Castomization {
class SkinDataBase;
}
class StoryContent;

// The checks made at start on everything the scenes will read besides the story and the books:
// folders, localization, skeletons and effects, bubble art, fonts, pictures and clips. Each
// problem names the file and the place in it (JSON pointer, or line of a table).
namespace ContentChecks {

// The folders every content needs; one problem per missing one.
void CheckFolders(std::vector<ContentProblem>& problems);
// The checks below take the story and the books when they were read whole, or null; what does
// not depend on them is checked either way, so every problem is reported at once.

// Loads the localization tables ("Localization/*.csv") and checks that every text the story and
// the books name is there in every language.
void CheckLocalization(const StoryContent* story, const BookCatalogue* books, std::vector<ContentProblem>& problems);
// Every shipped skeleton and the pictures its attachments show; the skeletons of the characters
// on stage with the emotions and outfits they must have; effect templates.
// `heroineSkins` is the heroine's outfit catalogue and `skinsFile` the file it is written in.
void CheckSkeletons(const StoryContent* story, const Velmora2::Castomization::SkinDataBase* heroineSkins,
                    const std::string& skinsFile, std::vector<ContentProblem>& problems);
// The bubble art and fonts; background pictures, book pictures, outfit previews and clips:
// present, readable, and no larger than a picture may be.
void CheckArt(const StoryContent* story, const BookCatalogue* books, std::vector<ContentProblem>& problems);

}  // namespace ContentChecks
