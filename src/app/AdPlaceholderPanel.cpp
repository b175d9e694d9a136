/*
 * Draws a placeholder advertisement over the game for the desktop ad service. Open builds a tree
 * of nodes from the ad's state, Refresh updates the countdown and the close button, and Close
 * destroys the tree. A press on the button is only reported through the function given to the
 * constructor, which AttachTo binds to the service. The panel reaches its nodes through references
 * that it checks before use, as the nodes may go before it does.
 */
#include "app/AdPlaceholderPanel.h"

#include <cmath>
#include <string>

#include "platform/core/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/services/DesktopAdService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

constexpr Color kPanel{0.06f, 0.06f, 0.09f, 0.97f};
constexpr Color kTitle{0.92f, 0.92f, 0.95f, 1};
constexpr Color kDim{0.6f, 0.6f, 0.66f, 1};
constexpr Color kCloseBack{0.92f, 0.92f, 0.95f, 1};
constexpr Color kCloseText{0.06f, 0.06f, 0.09f, 1};

// Anchors on opposite corners with no added size make the node fill its parent.
void Stretch(Node& node) {
    RectLayout& r = node.rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    r.anchoredPosition = {0, 0};
}

Text* AddLabel(Node& parent, const char* name, const std::string& text, int size, Color color, Vec2 position,
               Vec2 box) {
    Node* node = parent.CreateChild(name);
    RectLayout& r = node->rect();
    r.anchoredPosition = position;
    r.sizeDelta = box;
    auto* label = node->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(TextAnchor::MiddleCenter);
    return label;
}

// Rounds up, so 4.2 seconds shows "5" and 0.3 still shows "1"; "0" appears only once no time is
// left.
std::string Seconds(double remaining) { return std::to_string(static_cast<int>(std::ceil(remaining))); }

}  // namespace

AdPlaceholderPanel::AdPlaceholderPanel(std::function<void()> pressClose) : pressClose_(std::move(pressClose)) {}

// The button's handler captures this panel, so the nodes must not stay behind in the persistent
// scene.
AdPlaceholderPanel::~AdPlaceholderPanel() { Close(); }

AdPlaceholderPanel& AdPlaceholderPanel::AttachTo(DesktopAdService& service) {
    auto panel = std::make_unique<AdPlaceholderPanel>([&service] { service.PressClose(); });
    // Taken before the move, which leaves the local pointer empty. The service owns the panel, so
    // the returned reference holds only as long as the service keeps this view.
    AdPlaceholderPanel& kept = *panel;
    service.SetView(std::move(panel));
    return kept;
}

void AdPlaceholderPanel::Open(const AdShowing& ad) {
    // Opening over a panel still showing replaces it rather than stacking a second one.
    Close();
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    // The persistent scene keeps the ad up if the game changes scenes meanwhile.
    Node* root = engine->scenes().persistentScene().CreateRoot("AdPlaceholder");
    root_ = root;
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(kSortingOrder);

    Node* panel = root->CreateChild("Panel");
    Stretch(*panel);
    auto* back = panel->AddComponent<Image>();
    back->SetColor(kPanel);
    back->SetRaycastTarget(true);  // the ad owns the screen while it shows

    AddLabel(*panel, "Title", "Advertisement", 64, kTitle, {0, -120}, {640, 100});
    AddLabel(*panel, "Placement", ad.placement, 28, kDim, {0, -40}, {640, 50});
    countdown_ = AddLabel(*panel, "Countdown", Seconds(ad.remainingSeconds), 120, kTitle, {0, 120}, {300, 160});

    Node* close = panel->CreateChild("CloseButton");
    RectLayout& r = close->rect();
    // Anchor and pivot share one corner, so the button stays 32 units in from the right edge
    // whatever the screen's size.
    r.anchorMin = r.anchorMax = {1, 0};
    r.pivot = {1, 0};
    r.anchoredPosition = {-32, 48};
    r.sizeDelta = {180, 84};
    close->AddComponent<Image>()->SetColor(kCloseBack);
    auto* button = close->AddComponent<Button>();
    button->onClick.Add(*button, [this] {
        if (pressClose_) pressClose_();
    });
    closeButton_ = button;
    Text* label = AddLabel(*close, "Label", "Close", 40, kCloseText, {0, 0}, {0, 0});
    // Replaces the zero box passed above, so the label covers the whole button.
    Stretch(label->node());
    close->SetActive(ad.closeAvailable);
}

void AdPlaceholderPanel::Refresh(const AdShowing& ad) {
    if (!root_.Exists()) return;
    if (Text* text = countdown_.get()) {
        // Once the ad can be closed, the number gives way to the button.
        text->SetText(ad.closeAvailable ? "" : Seconds(ad.remainingSeconds));
    }
    if (Button* button = closeButton_.get()) {
        // Switches the node only on a real change, not on every refresh.
        if (button->node().activeSelf() != ad.closeAvailable) button->node().SetActive(ad.closeAvailable);
    }
}

void AdPlaceholderPanel::Close() {
    // A root already being destroyed is not destroyed again. The references are reset either way,
    // so Close may be called repeatedly or with nothing open.
    if (Node* root = root_.get(); root && !root->IsDestroying()) Destroy(root);
    root_.Reset();
    countdown_.Reset();
    closeButton_.Reset();
}

}  // namespace platform
