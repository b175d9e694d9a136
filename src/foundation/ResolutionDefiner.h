#pragma once
#include "platform/core/Component.h"

// Measures the screen shape once per launch, on its first frame, and keeps it in the
// preferences store so that background pans can pick their positions.
//
// Wiring: add it to a node of the first scene (a persistent one does best), so its first frame
// comes before any unit reads a background movement.
class ResolutionDefiner : public platform::Component {
public:
    // The stored shape (ScreenShape::WideScreen): true when the screen is less than twice as
    // tall as wide or was never measured.
    static bool WideScreen();

    // The last measured height / width (integer quotient), 0 before the first measurement.
    float ResolutionIndex() const { return _resolutionIndex; }

protected:
    void Start() override;

private:
    float _resolutionIndex = 0;
};
