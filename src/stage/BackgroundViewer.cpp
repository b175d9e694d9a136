#include "stage/BackgroundViewer.h"

#include "foundation/ConstantKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "stage/BackgroundMovementData.h"

using namespace platform;

namespace {
constexpr std::string_view kFolder = "Backgrounds/";
}

void BackgroundViewer::Awake() {
    _background = GetComponent<SpriteRenderer>();
    if (!_background.Exists()) {
        Log::Warning("BackgroundViewer on \"" + node().name() + "\" has no SpriteRenderer; adding one");
        _background = node().AddComponent<SpriteRenderer>();
    }
}

std::shared_ptr<Texture> BackgroundViewer::Sprite() const {
    return _background.Exists() ? _background->sprite() : nullptr;
}

void BackgroundViewer::StopMoving() {
    _move.Kill(false);
    _move = {};
}

void BackgroundViewer::SetBackground(const std::string& name) {
    StopMoving();
    Vec3 p = node().position();
    node().SetPosition({0, p.y, 0});
    if (!_background.Exists()) return;

    const std::string resource = std::string(kFolder) + name;
    const auto& shown = _background->sprite();
    if (shown && shown->name() == resource) return;

    // The old picture goes before the new one is read, so two full pictures are never held at
    // once: off the renderer first (the release below can then drop it), and its pixels freed
    // now even while the last frame drawn still holds it (read again if it is ever drawn).
    std::shared_ptr<Texture> old = _background->sprite();
    _background->SetSprite(nullptr);
    if (old) old->ReleasePixels();
    old.reset();
    _background->SetSprite(LoadBackground(name));
    BackgroundChanged.Raise();
}

std::shared_ptr<Texture> BackgroundViewer::LoadBackground(const std::string& name) {
    Texture::ReleaseUnused();
    // A missing or refused picture is reported by the loader with its resource name.
    return Texture::Load(std::string(kFolder) + name);
}

void BackgroundViewer::MoveBackground(const BackgroundMovementData& data) {
    StopMoving();
    Vec3 p = node().position();
    node().SetPosition({data.Start(), p.y, 0});
    if (data.Fixed()) return;
    _move = DOMoveX(node(), data.Finish(), ConstantKeys::GlobalKeys::BackgroundMoveDuration);
}
