/*
 * Keeps a reference to the heroine's SkinInitializer and hands each preset to its
 * MergePresetWithSave, which does the actual work. Until an initializer is set, SetSkin logs an
 * error and changes nothing.
 */
#include "stage/SkinToggler.h"

#include "customization/SkinInitializer.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

SkinToggler::SkinToggler(Velmora2::Castomization::SkinInitializer* velmora) : _velmora(velmora) {}

void SkinToggler::SetVelmora(Velmora2::Castomization::SkinInitializer* velmora) { _velmora = velmora; }

Velmora2::Castomization::SkinInitializer* SkinToggler::Velmora() const { return _velmora.get(); }

void SkinToggler::SetSkin(const Velmora2::Castomization::SkinPreset* skin) {
    if (!_velmora) {
        platform::Log::Error("SkinToggler on " + node().name() + ": no SkinInitializer for the heroine");
        return;
    }
    _velmora->MergePresetWithSave(skin);
}
