#pragma once
#include <memory>

#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

// The full-screen panel shown while a chapter loads: the book's loading picture, its title
// picture and a progress bar. Hidden (transparent, letting presses through) when closed.
// Wiring (before the node wakes): a CanvasGroup on the same node (found on creation), Wire.
class LoadingPanel : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    void Wire(platform::Image* loadingImage, platform::Slider* slider, platform::Image* bookLabelImage) {
        _loadingImage = loadingImage;
        _slider = slider;
        _bookLabelImage = bookLabelImage;
    }

    // Shows the pictures with the bar at 0 and covers the screen; an image given no picture is
    // hidden. The title picture keeps its authored placement; anchorY is the book's authored
    // title height, unused by this layout.
    void Open(std::shared_ptr<platform::Texture> loadingSprite, std::shared_ptr<platform::Texture> bookLabelSprite,
              float anchorY);
    // Hides the panel and frees its pictures' pixels until they are drawn again.
    void Close();
    // The bar shows `progressValue` (0..1).
    void ProcessRender(float progressValue);

protected:
    void Awake() override;

private:
    platform::Ref<platform::Image> _loadingImage;
    platform::Ref<platform::Slider> _slider;
    platform::Ref<platform::Image> _bookLabelImage;
    platform::Ref<platform::CanvasGroup> _canvasGroup;
};
