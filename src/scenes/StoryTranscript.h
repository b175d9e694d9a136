#pragma once
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "scenes/GameContent.h"

namespace platform {
class Scene;
}
class MusicPlayer;
class StoryPart;
class StoryTeller;
class StoryUnit;
class UnitReader;
class UnitViewHandler;
class VariantButton;

// Writes what the player is shown, one tab-separated line each:
//   scene   <name>                        the active scene changed
//   part    <name>                        the story entered a part
//   music   <name>                        the music changed
//   phrase  <type> <speaker> <text>       a phrase is fully on screen (speaker as shown, "" for none)
//   prompt  <text>                        the question above a set of choices
//   choice  <index> <text>                a choice is offered
//   picked  <index> <text> <kind> <cost>  a choice was taken: kind free|crystals|advertisement|outfit,
//                                         cost the crystals it charged now (0 when paid before)
//   wallet  crystals <n> | tickets <n> <cap>   a balance changed
//   ad      rewarded|interstitial <placement>  an advertisement was shown
//   purchase choice <index> <price> | outfit <price> | chapter <book> <bought chapter>
// It lives in the persistent scene and follows each chapter's story components as they come.
// Wiring: SetOutput and SetContent before the node wakes.
class StoryTranscript : public platform::Component {
public:
    void SetOutput(std::ostream* out) { _out = out; }
    void SetContent(std::shared_ptr<const GameContent> content) { _content = std::move(content); }

    // Writes one line of tab-separated fields, flushed at once.
    void Line(std::initializer_list<std::string_view> fields);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void OnActiveSceneChanged(platform::Scene* previous, platform::Scene* next);
    void FollowStory();
    void FollowEconomy();
    void MapParts(const std::string& sceneName);
    void CheckPart();
    void CheckMusic();
    void OnUnitReaded(const std::string& phrase, const StoryUnit& unit, int index);
    void OnVariantPrepared(const std::string& phrase, int index, const StoryUnit& unit);
    void OnUnitViewed();
    void OnChoiceTaken(int index, VariantButton* button);

    std::ostream* _out = nullptr;
    std::shared_ptr<const GameContent> _content;
    GameContent::ChapterStory _story;  // the chapter being told, kept while it is
    int _rescan = 2;  // frames left to look for the story components
    platform::Ref<UnitReader> _reader;
    platform::Ref<UnitViewHandler> _viewer;
    platform::Ref<StoryTeller> _teller;
    platform::Ref<MusicPlayer> _music;
    std::string _lastMusic;
    const StoryUnit* _lastUnit = nullptr;
    int _lastUnitIndex = -1;
    std::map<const StoryUnit*, const StoryPart*> _partByFirstUnit;

    struct Pending {
        bool set = false;
        ConstantKeys::PhraseTypes type{};
        ConstantKeys::Characters character{};
        std::string phrase;
    } _pending;
    platform::ScopedConnection _sceneChanged;
    std::vector<platform::ScopedConnection> _readerConnections;
    platform::ScopedConnection _unitViewed;
    platform::ScopedConnection _unitResumed;
    platform::ScopedConnection _choiceTaken;
    int _chargedForChoice = 0;  // crystals spent since the current choices were offered
    std::vector<platform::ScopedConnection> _economy;
    static constexpr uint64_t kNoFrame = ~uint64_t{0};
    uint64_t _viewedUnreadFrame = kNoFrame;
};
