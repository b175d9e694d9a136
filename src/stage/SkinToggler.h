#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Velmora2::Castomization {
class SkinInitializer;
class SkinPreset;
}  // namespace Velmora2::Castomization

// Puts a story unit's outfit on the heroine: the preset's skins over the saved outfit, saved.
//
// Wiring: pass the heroine's SkinInitializer to the constructor or SetVelmora.
class SkinToggler : public platform::Component {
public:
    SkinToggler() = default;
    explicit SkinToggler(Velmora2::Castomization::SkinInitializer* velmora);

    void SetVelmora(Velmora2::Castomization::SkinInitializer* velmora);
    Velmora2::Castomization::SkinInitializer* Velmora() const;

    void SetSkin(const Velmora2::Castomization::SkinPreset* skin);

private:
    platform::Ref<Velmora2::Castomization::SkinInitializer> _velmora;
};
