#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Node;
class Scene;
}  // namespace platform
namespace Velmora2::Castomization {
class SkinDataBase;
}
class BookProgressData;
class GameContent;
class PhraseViewer;
class StoryPart;
class UiArtSet;

// Assembles one chapter scene from its story:
//   Main Camera      camera and zoom
//   Stage            background (with its effect layer) and the cast under the character
//                    viewer, each character on a node named after it, the heroine dressed
//                    by her SkinInitializer
//   Story            teller, part toggler with the chapter's parts, reader, indexer, unit
//                    view handler, wardrobe tutorial, and the ProgressSaver of the chapter's book;
//                    the reading comforts' records (read phrases, history) and auto reader
//   Audio            music (two sources taking turns) and sound effects
//   StoryCanvas      the phrase bubbles, the choice container, the corner buttons and the
//                    row of history, auto and skip buttons
//   HistoryCanvas    the history panel, closed
//   Tutorial         the one-time wardrobe tutorial overlay
// plus, when the chapter is the first scene of the run, the persistent layer.
class ChapterSceneBuilder {
public:
    ChapterSceneBuilder() = delete;

    // The chapter `sceneName` must be one of content.Chapters(); a name that is not builds an
    // empty scene and logs why.
    static void Build(platform::Scene& scene, const std::shared_ptr<GameContent>& content,
                      const std::string& sceneName);

    // What one chapter scene plays, and where it keeps its place.
    struct ChapterStory {
        std::vector<const StoryPart*> parts;    // in playing order
        BookProgressData* progress = nullptr;   // its book's slot
        const Velmora2::Castomization::SkinDataBase* heroineSkins = nullptr;
    };
    // The chapter's own roots, without the persistent layer, for a story given directly (the
    // tests' own stories). Build lays them out the same way.
    static void BuildChapter(platform::Scene& scene, const ChapterStory& story);

    // The "Audio" root: the music player over its two alternating sources and the sound player.
    static platform::Node* BuildAudio(platform::Scene& scene);

    // The seven bubbles and their viewer on `canvas` (also used by tests), dressed in the
    // shipped UI art; a bubble whose picture is missing is a flat panel.
    static PhraseViewer* BuildBubbles(platform::Node& canvas);
    static PhraseViewer* BuildBubbles(platform::Node& canvas, const UiArtSet& art);
};
