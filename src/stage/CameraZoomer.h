#pragma once
#include "foundation/Wiring.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Camera;
}

// Zooms the camera towards the picture and back (the in-game menu's preview).
//
// Wiring: put it on the camera's node. The deltas are authored; SetDeltas changes them.
class CameraZoomer : public platform::Component, public IWired {
public:
    // The parts its builder hands it that it lacks.
    void CheckWiring(WiringReport& report) const override;

    // Moves left by the horizontal delta and shrinks the view by the size delta over `time`.
    void ZoomIn(float time);
    // The reverse of ZoomIn.
    void ZoomOut(float time);

    void SetDeltas(float xDelta, float sizeDelta) {
        _xDelta = xDelta;
        _sizeDelta = sizeDelta;
    }
    float XDelta() const { return _xDelta; }
    float SizeDelta() const { return _sizeDelta; }

protected:
    void Awake() override;

private:
    // Both targets are relative to the camera's values at the call.
    void Zoom(float xDelta, float sizeDelta, float time);

    float _xDelta = 1;
    float _sizeDelta = 0.77f;
    platform::Ref<platform::Camera> _selfCamera;
};
