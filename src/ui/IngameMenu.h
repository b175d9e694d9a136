#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "foundation/BaseButton.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Button;
class CanvasGroup;
class Node;
}  // namespace platform
class CameraZoomer;

namespace Velmora2::UI {

// Shares a screenshot of the screen (without the listed controls) through the device's share
// sheet, with a short text and the developer's store page.
class ShareButton : public BaseButton {
public:
    static constexpr const char* FileName = "shared img.png";
    static constexpr const char* TextKey = "UI_043";
    static constexpr const char* StoreRef = "https://velmora.example/developer";

    // The temporary cache folder the picture goes to: set by the program from its data folder;
    // without one the system's temporary folder is used.
    static void SetCacheFolder(std::filesystem::path folder);
    static std::filesystem::path CacheFolder();

    void SetTempHidedUIs(std::vector<platform::CanvasGroup*> groups);
    bool IsSharing() const { return _screenAndShareJob.has_value(); }

protected:
    void OnButtonClicked() override;

private:
    platform::Routine ScreenAndShare();

    std::vector<platform::Ref<platform::CanvasGroup>> _tempHidedUIs;
    std::optional<platform::RoutineHandle> _screenAndShareJob;
};

}  // namespace Velmora2::UI

// The small menu over a chapter: its button unfolds the share, settings and wardrobe buttons
// with a staggered scale, and folds them again.
class OpenIngameAdditionalMenuButton : public platform::Component {
public:
    void Wire(platform::Button* screenShareButton, platform::Button* settingsButton,
              platform::Button* customizationButton);
    bool IsOpened() const { return _isOpened; }
    void SetTimes(float animationTime, float delayTime) {
        _animationTime = animationTime;
        _delayTime = delayTime;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClicked();
    void SetButtonsEnabled(bool enabled);

    float _animationTime = 1;
    float _delayTime = 0.1f;
    platform::Ref<platform::Button> _screenShareButton;
    platform::Ref<platform::Button> _settingsButton;
    platform::Ref<platform::Button> _customizationButton;
    bool _isOpened = false;
    platform::Ref<platform::Button> _button;
    platform::ScopedConnection _click;
};

// The preview: the interface hides, the camera zooms in and only the back and share buttons
// show; back zooms out and restores the interface.
class PreviewMode : public platform::Component {
public:
    void Wire(platform::Button* previewButton, platform::Button* backButton, CameraZoomer* cameraZoomer,
              platform::Node* shareButton, platform::Node* hidedCanvas);
    void OnPreviewButtonClicked();
    void OnBackButtonClicked();
    bool IsPreview() const { return _isPreview; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetPreviewMove(bool isActive);

    platform::Ref<platform::Button> _previewButton;
    platform::Ref<platform::Button> _backButton;
    platform::Ref<CameraZoomer> _cameraZoomer;
    platform::Ref<platform::Node> _shareButton;
    platform::Ref<platform::Node> _hidedCanvas;
    float _changeModeTime = 1;
    bool _isPreview = false;
    platform::ScopedConnection _previewClick;
    platform::ScopedConnection _backClick;
};
