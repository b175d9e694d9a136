/*
 * Keeps a running tab-separated log of what the player is shown, partly by listening to events and
 * partly by polling. Awake connects to scene changes and to the economy events; a scene change
 * sets _rescan, and the next Update lets FollowStory find and connect to the new chapter's
 * components. A phrase line needs two events: the read fills _pending and the view consumes it,
 * and within one frame they may come in either order. Parts and music are polled and compared with
 * the last value seen. Every path ends in Line, which does the writing.
 */
#include "scenes/StoryTranscript.h"

#include "ads/InterstitialAds.h"
#include "ads/RewardedAds.h"
#include "content/BookInformation.h"
#include "economy/Wallet.h"
#include "platform/core/Engine.h"
#include "story/PurchaseButton.h"
#include "story/SkinChangerPanel.h"
#include "ui/BuyChapterPopup.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/store/LocalizationTable.h"
#include "scenes/GameContent.h"
#include "stage/MusicPlayer.h"
#include "story/Bubble.h"
#include "content/ReachableParts.h"
#include "story/PhraseViewer.h"
#include "content/StoryChapter.h"
#include "content/StoryPart.h"
#include "story/StoryTeller.h"
#include "story/UnitReader.h"
#include "story/UnitViewHandler.h"
#include "content/VariantUnit.h"

using namespace platform;

void StoryTranscript::Line(std::initializer_list<std::string_view> fields) {
    if (!_out) return;
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) *_out << '\t';
        first = false;
        // A field never breaks its line.
        for (char c : field) *_out << (c == '\n' || c == '\t' ? ' ' : c);
    }
    *_out << '\n';
    _out->flush();
}

void StoryTranscript::Awake() {
    _sceneChanged =
        Engine::Current().scenes().activeSceneChanged.Connect(this, &StoryTranscript::OnActiveSceneChanged);
    // A scene that is already active raises no further event, so it is passed to the handler by
    // hand.
    if (Scene* active = Engine::Current().scenes().GetActiveScene()) OnActiveSceneChanged(nullptr, active);
    FollowEconomy();
}

namespace {
template <class E, class F>
platform::ScopedConnection Connect(E& event, const platform::Object& owner, F handler) {
    return event.Connect(owner, handler);
}
}  // namespace

void StoryTranscript::FollowEconomy() {
    // Both crystal events write the balance read from the wallet at that moment, not the event's
    // own arguments, so the line holds the total and not the change. Without a wallet nothing is
    // written. Tickets work the same way.
    auto crystals = [this] {
        if (const Wallet* wallet = Wallet::Instance()) Line({"wallet", "crystals", std::to_string(wallet->Crystals())});
    };
    _economy.push_back(Connect(Wallet::CrystalsChanged, *this, [crystals](int) { crystals(); }));
    _economy.push_back(Connect(Wallet::CrystalPositionedIncoming, *this, [crystals](int, Vec2) { crystals(); }));
    auto tickets = [this] {
        if (const Wallet* wallet = Wallet::Instance())
            Line({"wallet", "tickets", std::to_string(wallet->TicketsForTools()), std::to_string(wallet->MaxFreeTickets())});
    };
    _economy.push_back(Connect(Wallet::TicketsChanged, *this, [tickets](int, int) { tickets(); }));
    _economy.push_back(Connect(Wallet::TicketPositionedIncoming, *this, [tickets](int, Vec2) { tickets(); }));
    _economy.push_back(Connect(RewardedAds::RewardedShown, *this,
                                  [this](const std::string& placement) { Line({"ad", "rewarded", placement}); }));
    _economy.push_back(Connect(InterstitialAds::InterstitialShown, *this,
                                  [this](const std::string& placement) { Line({"ad", "interstitial", placement}); }));
    _economy.push_back(Connect(PurchaseButton::ChoiceBought, *this, [this](int index, int price) {
        Line({"purchase", "choice", std::to_string(index), std::to_string(price)});
    }));
    _economy.push_back(Connect(SkinChangerPanel::OutfitBought, *this,
                                  [this](int price) { Line({"purchase", "outfit", std::to_string(price)}); }));
    _economy.push_back(Connect(Velmora2::UI::BuyChapterPopup::ChapterBought, *this, [this](const BookInformation& book) {
        Line({"purchase", "chapter", book.name(), std::to_string(book.BuyedChapterNumber())});
    }));
}

void StoryTranscript::OnActiveSceneChanged(Scene*, Scene* next) {
    if (!next) return;
    Line({"scene", next->name()});
    // Only marks the search; the lookup waits for the next Update instead of running inside the
    // scene-change event.
    _rescan = true;
}

void StoryTranscript::Update() {
    if (_rescan) {
        _rescan = false;
        FollowStory();
    }
    CheckMusic();
}

// The second music check in the frame catches a clip changed after Update ran.
void StoryTranscript::LateUpdate() {
    CheckPart();
    CheckMusic();
}

void StoryTranscript::FollowStory() {
    auto* reader = FindObjectOfType<UnitReader>();
    // A component that is already followed keeps its connections, so a repeated search does not
    // double its lines. When none is found, the old reference stays.
    if (reader && reader != _reader.get()) {
        _readerConnections.clear();
        _readerConnections.push_back(reader->UnitReaded.Connect(this, &StoryTranscript::OnUnitReaded));
        _readerConnections.push_back(reader->VariantPrepared.Connect(this, &StoryTranscript::OnVariantPrepared));
        _reader = reader;
    }
    auto* viewer = FindObjectOfType<UnitViewHandler>();
    if (viewer && viewer != _viewer.get()) {
        _unitViewed = viewer->UnitViewed.Connect(this, &StoryTranscript::OnUnitViewed);
        // A chapter resumed at a phrase shows it again without a read.
        _unitResumed = viewer->UnitResumed.Connect(this, &StoryTranscript::OnUnitReaded);
        _viewer = viewer;
    }
    auto* teller = FindObjectOfType<StoryTeller>();
    if (teller && teller != _teller.get()) {
        _teller = teller;
        // No real index is -1, so the new teller's first unit counts as a change even if its
        // address equals the last one seen.
        _lastUnit = nullptr;
        _lastUnitIndex = -1;
        MapParts(teller->node().scene() ? teller->node().scene()->name() : std::string());
    }
    // Replaced on each search, even by null, because music is polled and has no connection to
    // renew. _lastMusic is kept, so a clip that plays on across scenes is not written twice.
    _music = FindObjectOfType<MusicPlayer>();
}

void StoryTranscript::MapParts(const std::string& sceneName) {
    // Cleared before _story is replaced, since the map holds raw pointers into that chapter. After
    // an early return it stays empty, and CheckPart falls back to the unit's name.
    _partByFirstUnit.clear();
    if (!_content) return;
    if (!_content->FindChapter(sceneName)) return;
    _story = _content->ReadChapter(sceneName);
    if (!_story.chapter) return;
    // Parts without units are skipped because front() needs an element. If two parts share a first
    // unit, the one reached first keeps it.
    for (const StoryPart* part : ReachableParts(_story.chapter->StoryParts()))
        if (!part->GetUnits().empty()) _partByFirstUnit.emplace(part->GetUnits().front(), part);
}

void StoryTranscript::CheckPart() {
    StoryTeller* teller = _teller.get();
    if (!teller) return;
    const StoryUnit* unit = teller->ActualUnit();
    const int index = teller->UnitIndex();
    if (unit == _lastUnit && index == _lastUnitIndex) return;
    // Stored before the index test, so leaving index 0 is noticed too: going 0, 1, 2 writes one
    // part line, and a return to 0 writes another.
    _lastUnit = unit;
    _lastUnitIndex = index;
    if (!unit || index != 0) return;
    auto it = _partByFirstUnit.find(unit);
    Line({"part", it != _partByFirstUnit.end() ? it->second->name() : unit->name()});
}

void StoryTranscript::CheckMusic() {
    MusicPlayer* music = _music.get();
    if (!music || music->activeClip() == _lastMusic) return;
    // An empty clip is remembered but not written, so the same music starting again after silence
    // gets a new line.
    _lastMusic = music->activeClip();
    if (!_lastMusic.empty()) Line({"music", _lastMusic});
}

void StoryTranscript::OnUnitReaded(const std::string& phrase, const StoryUnit& unit, int index) {
    // Run first so that the part line comes before the phrases that belong to it.
    CheckPart();
    _pending = {true, unit.GetType(index), unit.Character(), phrase};
    // A phrase shown in the frame of its read was reported viewed before we heard of the read.
    if (_viewedUnreadFrame == Engine::Current().currentFrame()) {
        // Reset so that one early view completes only one read.
        _viewedUnreadFrame = kNoFrame;
        OnUnitViewed();
    }
}

void StoryTranscript::OnVariantPrepared(const std::string& phrase, int index, const StoryUnit& unit) {
    CheckPart();
    // The prompt belongs to the whole set, so only the first choice writes it, ahead of its own
    // line.
    if (index == 0)
        if (const auto* choice = dynamic_cast<const VariantUnit*>(&unit))
            if (!choice->PushUpLocalizationKey().empty())
                Line({"prompt", LocalizationTable::Localize(choice->PushUpLocalizationKey())});
    Line({"choice", std::to_string(index), phrase});
}

void StoryTranscript::OnUnitViewed() {
    CheckMusic();
    if (!_pending.set) {
        // Remembers the frame of a view that has no read yet; OnUnitReaded finishes the phrase
        // only if it runs in that same frame.
        _viewedUnreadFrame = Engine::Current().currentFrame();
        return;
    }
    _pending.set = false;
    if (_pending.phrase.empty()) return;  // nothing was put on screen
    std::string speaker;
    std::string text = _pending.phrase;
    // What the bubble shows is what the player read.
    PhraseViewer* phrases = FindObjectOfType<PhraseViewer>();
    Bubble* bubble = phrases ? phrases->activeBubble() : nullptr;
    if (bubble && bubble->isShown()) {
        // The whole phrase, even while its letters still appear.
        if (bubble->_phrase) text = bubble->Phrase();
        if (bubble->_name) speaker = bubble->_name->text();
    } else if (_pending.type != ConstantKeys::PhraseTypes::Author) {
        speaker = LocalizationTable::Localize(Bubble::FindNameToView(_pending.character));
    }
    Line({"phrase", ConstantKeys::ToString(_pending.type), speaker, text});
}
