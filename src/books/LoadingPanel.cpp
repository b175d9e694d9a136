#include "books/LoadingPanel.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Node.h"

void LoadingPanel::Awake() {
    _canvasGroup = GetComponent<platform::CanvasGroup>();
    if (!_canvasGroup)
        platform::Log::Error("LoadingPanel on \"" + node().name() + "\" has no CanvasGroup; it can never show");
}

void LoadingPanel::Open(std::shared_ptr<platform::Texture> loadingSprite,
                        std::shared_ptr<platform::Texture> bookLabelSprite, float /*anchorY*/) {
    // An image without its picture would draw a bare rectangle of its colour: it stays hidden.
    const auto show = [](platform::Image* image, std::shared_ptr<platform::Texture> sprite) {
        if (!image) return;
        image->SetEnabled(sprite != nullptr);
        image->SetSprite(std::move(sprite));
    };
    show(_loadingImage.get(), std::move(loadingSprite));
    show(_bookLabelImage.get(), std::move(bookLabelSprite));
    ProcessRender(0);
    if (_canvasGroup) {
        _canvasGroup->SetBlocksRaycasts(true);
        _canvasGroup->SetAlpha(1);
    }
}

void LoadingPanel::Close() {
    if (!_canvasGroup) return;
    _canvasGroup->SetAlpha(0);
    _canvasGroup->SetBlocksRaycasts(false);
    // The pictures stay set but hidden for the whole chapter; their pixels are read again
    // if the panel is opened with them.
    for (platform::Image* image : {_loadingImage.get(), _bookLabelImage.get()})
        if (image && image->sprite()) image->sprite()->ReleasePixels();
}

void LoadingPanel::ProcessRender(float progressValue) {
    if (_slider) _slider->SetValue(progressValue);
}

void LoadingPanel::CheckWiring(WiringReport& report) const {
    report.Need(*this, _canvasGroup.Exists() || GetComponent<platform::CanvasGroup>(), "CanvasGroup");
    report.Need(*this, _loadingImage.Exists(), "loading picture");
    report.Need(*this, _bookLabelImage.Exists(), "book title picture");
    report.Need(*this, _slider.Exists(), "progress bar");
}
