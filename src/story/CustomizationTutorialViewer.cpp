#include "story/CustomizationTutorialViewer.h"

#include <string>

#include "foundation/ConstantKeys.h"
#include "platform/core/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Texture.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "story/UnitReader.h"

using namespace platform;

void CustomizationTutorialViewer::Awake() {
    _reader = GetComponent<UnitReader>();
    if (!_reader.Exists())
        Log::Error("CustomizationTutorialViewer on \"" + node().name() + "\" has no UnitReader beside it");
}

void CustomizationTutorialViewer::OnEnable() {
    if (!_reader.Exists()) return;
    _tutorialNeeded = _reader->NeedCustomizationTutorial.Connect(this, &CustomizationTutorialViewer::OnTutorialNeeded);
}

void CustomizationTutorialViewer::OnDisable() { _tutorialNeeded.Disconnect(); }

void CustomizationTutorialViewer::OnTutorialNeeded() {
    const auto key = ConstantKeys::GlobalKeys::TutorialPassed;
    if (PlayerPrefs::HasKey(key)) return;
    if (!_tutorialCanvas.Exists()) {
        // Not marked as passed, so the tutorial still opens once the overlay is there.
        Log::Error("Wardrobe tutorial wanted, but CustomizationTutorialViewer has no tutorial canvas");
        return;
    }
    PlayerPrefs::SetInt(key, 1);
    _tutorialCanvas->node().SetActive(true);
}

Canvas* CustomizationTutorialViewer::BuildTutorialCanvas(int sortingOrder) {
    Node* root = CreateNode("Customization Tutorial");
    root->SetActive(false);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);

    Node* dim = root->CreateChild("Dim");
    dim->rect() = RectLayout::Stretched();
    dim->AddComponent<Image>()->SetColor({0.05f, 0.04f, 0.09f, 0.72f});
    // The whole screen closes it, so a player who does not find the card is never stuck.
    auto* close = dim->AddComponent<Button>();
    // It opens on the tap that read the unit: the next quick tap must not close it unseen.
    close->SetPressDelay(Button::AppearingPressDelay);
    Ref<Node> overlay = root;
    close->onClick.Add(*root, [overlay] {
        if (overlay.Exists()) overlay->SetActive(false);
    });

    Node* card = root->CreateChild("Card");
    card->rect() = RectLayout::Centred({600, 800});
    auto* picture = card->AddComponent<Image>();
    picture->SetSprite(Texture::Load(TutorialPicture));
    picture->SetPreserveAspect(true);
    picture->SetRaycastTarget(false);  // taps on the card close it too
    return canvas;
}

void CustomizationTutorialViewer::CheckWiring(WiringReport& report) const {
    report.Need(*this, _reader.Exists() || GetComponent<UnitReader>(), "UnitReader beside it");
}
