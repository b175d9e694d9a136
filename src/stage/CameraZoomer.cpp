/*
 * Tweens a camera node's x and its orthographic size together over the same time. Targets are
 * added to the values at the call, so ZoomOut restores the old framing only once ZoomIn has
 * finished.
 */
#include "stage/CameraZoomer.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Tween.h"
#include "platform/render/Camera.h"

using namespace platform;

void CameraZoomer::Awake() {
    _selfCamera = GetComponent<Camera>();
    if (!_selfCamera.Exists()) Log::Error("CameraZoomer on \"" + node().name() + "\" has no Camera; it only pans");
}

void CameraZoomer::ZoomIn(float time) { Zoom(-_xDelta, -_sizeDelta, time); }

void CameraZoomer::ZoomOut(float time) { Zoom(_xDelta, _sizeDelta, time); }

// With the default deltas, ZoomIn takes x 0 and size 6.4 to -1 and 5.63.
void CameraZoomer::Zoom(float xDelta, float sizeDelta, float time) {
    DOMoveX(node(), node().position().x + xDelta, time);
    if (_selfCamera.Exists()) DOOrthoSize(*_selfCamera, _selfCamera->orthographicSize() + sizeDelta, time);
}

void CameraZoomer::CheckWiring(WiringReport& report) const {
    report.Need(*this, _selfCamera.Exists() || GetComponent<platform::Camera>(), "Camera");
}
