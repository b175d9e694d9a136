/*
 * Drives three separate controls over a chapter: a share button, a fold-out menu and a preview
 * mode. Sharing is a coroutine that spans frames, and its stored job handle marks it as running.
 * The menu and the preview each keep one bool, change it on a click and bring their buttons in
 * line with it; they hold their click connections only while enabled. Absent parts are skipped
 * throughout.
 */
#include "ui/IngameMenu.h"

#include <system_error>

#include "foundation/Toasts.h"
#include "platform/core/Button.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Tween.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/services/IShareSheet.h"
#include "platform/services/Services.h"
#include "platform/store/LocalizationTable.h"
#include "platform/ui/CanvasGroup.h"
#include "stage/CameraZoomer.h"

namespace Velmora2::UI {

namespace {
// An empty folder means none was set, and CacheFolder then falls back to the system's temporary
// one.
struct ShareCache {
    std::filesystem::path folder;
};
}  // namespace

void ShareButton::SetCacheFolder(std::filesystem::path folder) {
    platform::RuntimeContext::State<ShareCache>().folder = std::move(folder);
}

std::filesystem::path ShareButton::CacheFolder() {
    const std::filesystem::path& folder = platform::RuntimeContext::State<ShareCache>().folder;
    if (!folder.empty()) return folder;
    // The error_code overload does not throw; on failure it gives an empty path, which leaves the
    // relative folder "velmora-cache".
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec) / "velmora-cache";
}

void ShareButton::SetTempHidedUIs(std::vector<platform::CanvasGroup*> groups) {
    _tempHidedUIs.clear();
    for (platform::CanvasGroup* group : groups) _tempHidedUIs.emplace_back(group);
}

void ShareButton::OnButtonClicked() {
    // The handle is held until the coroutine resets it, so taps during a share are ignored instead
    // of starting a second capture.
    if (_screenAndShareJob) return;
    _screenAndShareJob = StartCoroutine(ScreenAndShare());
}

platform::Routine ShareButton::ScreenAndShare() {
    for (const auto& ref : _tempHidedUIs)
        if (platform::CanvasGroup* group = ref.get()) group->SetAlpha(0);
    // Setting alpha does not alter pixels already drawn. A new frame is requested and awaited to
    // its end, so that ReadPixels sees the screen without the hidden groups.
    platform::RequestRedraw();
    co_await platform::EndOfFrame();

    platform::PixelImage image;
    if (platform::Renderer* renderer = platform::Renderer::Current()) image = renderer->ReadPixels();
    const std::filesystem::path folder = CacheFolder();
    const std::filesystem::path path = folder / FileName;
    std::error_code ec;
    // The error is not examined here: if the folder could not be made, writing the picture into it
    // is what fails.
    std::filesystem::create_directories(folder, ec);
    if (image.empty() || !image.SavePNG(path)) {
        platform::Log::Error("Share: the screen could not be written to " + path.string() + "; nothing is shared");
    } else {
        platform::ShareRequest request;
        request.file = path;
        request.text = platform::LocalizationTable::Localize(TextKey) + "  ";
        request.url = StoreRef;
        // The callback captures nothing, so it does not depend on the coroutine still being alive.
        // Results other than Success and Failure are logged but show no toast.
        platform::Services::shareSheet().Share(request, [](platform::ShareResult result, const std::string& target) {
            platform::Log::Info(std::string("Share result: ") + platform::ShareResultName(result) +
                                ", selected app: " + target);
            // A picture written to a folder or downloaded was saved; one handed on was shared.
            if (result == platform::ShareResult::Success)
                Toasts::Show(target == "desktop-folder" || target == "download" ? "SCN_TOAST_SAVED" : "SCN_TOAST_SHARED");
            else if (result == platform::ShareResult::Failure)
                Toasts::Show("SCN_TOAST_SHARE_FAILED");
        });
    }
    // Reached after a failed save too, so the controls come back either way. Nothing here waits
    // for the share result.
    for (const auto& ref : _tempHidedUIs)
        if (platform::CanvasGroup* group = ref.get()) group->SetAlpha(1);
    // Last step: from here on a tap can start a new share.
    _screenAndShareJob.reset();
}

}  // namespace Velmora2::UI

void OpenIngameAdditionalMenuButton::Wire(platform::Button* screenShareButton, platform::Button* settingsButton,
                                          platform::Button* customizationButton) {
    _screenShareButton = screenShareButton;
    _settingsButton = settingsButton;
    _customizationButton = customizationButton;
    // Wire and Awake both apply the folded look, so the buttons start at zero scale whichever of
    // the two runs first.
    SetButtonsEnabled(_isOpened);
    for (platform::Button* b : {screenShareButton, settingsButton, customizationButton})
        if (b) b->node().localScale = {0, 0};
}

void OpenIngameAdditionalMenuButton::Awake() {
    _button = GetComponent<platform::Button>();
    SetButtonsEnabled(_isOpened);
    for (const auto* ref : {&_screenShareButton, &_settingsButton, &_customizationButton})
        if (platform::Button* b = ref->get()) b->node().localScale = {0, 0};
}

void OpenIngameAdditionalMenuButton::OnEnable() {
    if (platform::Button* button = _button.get())
        _click = button->onClick.Connect(this, &OpenIngameAdditionalMenuButton::OnClicked);
}

void OpenIngameAdditionalMenuButton::OnDisable() { _click.Disconnect(); }

void OpenIngameAdditionalMenuButton::SetButtonsEnabled(bool enabled) {
    for (const auto* ref : {&_screenShareButton, &_settingsButton, &_customizationButton})
        if (platform::Button* b = ref->get()) b->SetInteractable(enabled);
}

// Interactivity changes at once while the scale follows over time, so buttons that are folding
// away already refuse clicks.
void OpenIngameAdditionalMenuButton::OnClicked() {
    _isOpened = !_isOpened;
    SetButtonsEnabled(_isOpened);
    const float to = _isOpened ? 1.0f : 0.0f;
    int step = 1;
    for (const auto* ref : {&_screenShareButton, &_settingsButton, &_customizationButton}) {
        if (platform::Button* b = ref->get()) {
            // Ends a tween left from an earlier click, which would otherwise pull the scale
            // towards the opposite value.
            platform::DOKill(b->node());
            // With the default times the delays are 0.1, 0.2 and 0.3 seconds, so the last button
            // finishes 1.3 seconds after the click.
            platform::DOScale(b->node(), to, _animationTime)->SetDelay(_delayTime * static_cast<float>(step));
        }
        // Counted for an absent button too, so the others keep their place in the stagger.
        ++step;
    }
}

void PreviewMode::Wire(platform::Button* previewButton, platform::Button* backButton, CameraZoomer* cameraZoomer,
                       platform::Node* shareButton, platform::Node* hidedCanvas) {
    _previewButton = previewButton;
    _backButton = backButton;
    _cameraZoomer = cameraZoomer;
    _shareButton = shareButton;
    _hidedCanvas = hidedCanvas;
    SetPreviewMove(false);
    // When already enabled, the click connections belong to the previous buttons or to none;
    // dropping and remaking them moves them to the new ones.
    if (isActiveAndEnabled()) {
        OnDisable();
        OnEnable();
    }
}

void PreviewMode::Awake() { SetPreviewMove(false); }

void PreviewMode::OnEnable() {
    if (platform::Button* b = _previewButton.get())
        _previewClick = b->onClick.Connect(this, &PreviewMode::OnPreviewButtonClicked);
    if (platform::Button* b = _backButton.get()) _backClick = b->onClick.Connect(this, &PreviewMode::OnBackButtonClicked);
}

void PreviewMode::OnDisable() {
    _previewClick.Disconnect();
    _backClick.Disconnect();
}

// The interface is swapped as the zoom starts, not when it ends.
void PreviewMode::OnPreviewButtonClicked() {
    if (CameraZoomer* zoomer = _cameraZoomer.get()) zoomer->ZoomIn(_changeModeTime);
    SetPreviewMove(true);
}

void PreviewMode::OnBackButtonClicked() {
    if (CameraZoomer* zoomer = _cameraZoomer.get()) zoomer->ZoomOut(_changeModeTime);
    SetPreviewMove(false);
}

// The one place that sets the preview's visibility: the canvas and the preview button show outside
// it, the back and share buttons inside it. Wire and Awake call it with false, so the nodes match
// _isPreview from the start.
void PreviewMode::SetPreviewMove(bool isActive) {
    _isPreview = isActive;
    if (platform::Node* n = _hidedCanvas.get()) n->SetActive(!isActive);
    if (platform::Button* b = _previewButton.get()) b->node().SetActive(!isActive);
    if (platform::Button* b = _backButton.get()) b->node().SetActive(isActive);
    if (platform::Node* n = _shareButton.get()) n->SetActive(isActive);
}
