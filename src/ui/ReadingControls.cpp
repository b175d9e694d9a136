/*
 * Polls keys and the pointer each frame and turns them into a tap on the story or an opening of
 * the history, while button clicks arrive through connections. Update also hands the teller's taps
 * over or back as the comforts change, and tells the auto reader when to wait. _tracking ties
 * together the frames of one press, from its start on the stage to its release or swipe. Wire and
 * OnEnable may come in either order, because whichever comes second connects the buttons.
 */
#include "ui/ReadingControls.h"

#include <cmath>

#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/render/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "story/AutoReader.h"
#include "story/ReadingComforts.h"
#include "story/StoryTeller.h"
#include "ui/HistoryPanel.h"

void ReadingControls::Wire(StoryTeller* teller, AutoReader* reader, HistoryPanel* panel, const Buttons& buttons) {
    _teller = teller;
    _reader = reader;
    _panel = panel;
    _historyButton = buttons.history;
    _autoButton = buttons.autoRead;
    _skipButton = buttons.skip;
    _autoOn = buttons.autoOn;
    _skipOn = buttons.skipOn;
    // On an active component OnEnable has already run with nothing to connect, so the connecting
    // happens here; otherwise OnEnable does it.
    if (isActiveAndEnabled()) Connect();
    ShowButtons();
}

void ReadingControls::OnEnable() { Connect(); }

void ReadingControls::OnDisable() {
    _connections.clear();
    _tracking = false;
    // Update no longer runs once disabled, so the taps must go back to the teller here.
    if (StoryTeller* teller = _teller.get()) teller->SetTapsTakenOver(false);
}

void ReadingControls::Connect() {
    // Dropping the old connections first lets Wire and OnEnable both call this without a click
    // being handled twice.
    _connections.clear();
    if (platform::Button* b = _historyButton.get())
        _connections.push_back(b->onClick.Connect(this, &ReadingControls::OpenHistory));
    if (platform::Button* b = _autoButton.get())
        _connections.push_back(b->onClick.Connect(*this, [this] {
            if (AutoReader* reader = _reader.get()) reader->Toggle(AutoReader::Mode::Auto);
        }));
    if (platform::Button* b = _skipButton.get())
        _connections.push_back(b->onClick.Connect(*this, [this] {
            if (AutoReader* reader = _reader.get()) reader->Toggle(AutoReader::Mode::Skip);
        }));
    if (AutoReader* reader = _reader.get())
        _connections.push_back(reader->ModeChanged.Connect(*this, [this](AutoReader::Mode) { ShowButtons(); }));
    if (HistoryPanel* panel = _panel.get()) {
        // A press held when the panel opens or closes is not a tap on the story.
        _connections.push_back(panel->Opened.Connect(*this, [this] { _tracking = false; }));
        _connections.push_back(panel->Closed.Connect(*this, [this] { _tracking = false; }));
    }
}

void ReadingControls::ShowButtons() {
    const ReadingComforts& comforts = ReadingComforts::Current();
    // Only changes are applied: a screen where nothing changed is not drawn again.
    auto show = [](platform::Node* node, bool on) {
        if (node && node->activeSelf() != on) node->SetActive(on);
    };
    auto nodeOf = [](const platform::Ref<platform::Button>& button) {
        return button ? &button->node() : nullptr;
    };
    show(nodeOf(_historyButton), comforts.history);
    show(nodeOf(_autoButton), comforts.autoAndSkip);
    show(nodeOf(_skipButton), comforts.autoAndSkip);
    // A missing reader counts as Off, which hides both marks.
    const AutoReader::Mode mode = _reader ? _reader->mode() : AutoReader::Mode::Off;
    show(_autoOn.get(), mode == AutoReader::Mode::Auto);
    show(_skipOn.get(), mode == AutoReader::Mode::Skip);
}

void ReadingControls::OpenHistory() {
    // The comfort can go off between a press and its swipe, so it is checked again here.
    if (!ReadingComforts::Current().history) return;
    if (HistoryPanel* panel = _panel.get()) panel->Open();
}

void ReadingControls::OnTap() {
    AutoReader* reader = _reader.get();
    if (reader && reader->mode() != AutoReader::Mode::Off) {
        reader->SetMode(AutoReader::Mode::Off);
        return;
    }
    if (StoryTeller* teller = _teller.get()) teller->OnStageTap();
}

// Casts a single ray at the screen's centre, (360, 640) on a 720 by 1280 screen, so an element
// that lies only near an edge does not count.
bool ReadingControls::StoryCovered() const {
    const platform::Vec2 middle{platform::Screen::width() / 2.0f, platform::Screen::height() / 2.0f};
    return platform::EventSystem::current().Raycast(middle).node != nullptr;
}

void ReadingControls::Update() {
    ShowButtons();
    const ReadingComforts& comforts = ReadingComforts::Current();
    StoryTeller* teller = _teller.get();
    const bool takeOver = comforts.history || comforts.autoAndSkip;
    if (teller) teller->SetTapsTakenOver(takeOver);
    if (!takeOver || !teller) {
        _tracking = false;
        return;
    }
    HistoryPanel* panel = _panel.get();
    const bool open = panel && panel->IsOpen();
    // Set before the return for an open panel, so that reading also waits while the panel is up.
    if (AutoReader* reader = _reader.get())
        reader->Hold(open || (reader->mode() != AutoReader::Mode::Off && StoryCovered()));
    if (open) {
        _tracking = false;
        return;
    }

    if (platform::Input::GetKeyDown(platform::Key::Space) || platform::Input::GetKeyDown(platform::Key::Enter)) {
        OnTap();
        return;
    }
    if (platform::Input::GetMouseButtonDown(0)) {
        const int fingerId = platform::Input::GetTouch(0).fingerId;
        if (platform::EventSystem::current().IsPointerOverUI(fingerId)) return;
        // Without the history there is no swipe to wait for, so the tap counts on the press
        // itself.
        if (!comforts.history) {
            OnTap();
            return;
        }
        _tracking = true;
        _pressStart = platform::Input::mousePosition();
        return;
    }
    if (!_tracking) return;
    const platform::Vec2 moved = platform::Input::mousePosition() - _pressStart;
    // The vertical part must be more than twice the sideways part: at a height of 1280, a move of
    // (40, 100) opens the history, while (60, 100) does not, since 100 is below 120.
    if (moved.y >= SwipeShare * static_cast<float>(platform::Screen::height()) && moved.y > 2 * std::fabs(moved.x)) {
        _tracking = false;
        OpenHistory();
        return;
    }
    // The second test catches a release whose own frame was missed, such as a press and release
    // within one frame, which the press branch above returned from.
    if (platform::Input::GetMouseButtonUp(0) || !platform::Input::GetMouseButton(0)) {
        _tracking = false;
        OnTap();
    }
}
