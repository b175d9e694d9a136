#include "stage/BackgroundViewer.h"

#include "foundation/ConstantKeys.h"
#include "foundation/ScreenShape.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "content/BackgroundMovementData.h"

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

    std::shared_ptr<Texture> old = shown;
    _background->SetSprite(LoadBackground(name));
    // The old picture stays cached until the next release, but its pixels go now, before the
    // new one is first drawn and read: two full pictures are never held at once, even while the
    // last frame drawn still holds the old one (it is read again should it be drawn again).
    if (old && old != _background->sprite()) old->ReleasePixels();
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
    const bool wide = ScreenShape::WideScreen();
    node().SetPosition({data.Start(wide), p.y, 0});
    if (data.Fixed()) return;
    _move = DOMoveX(node(), data.Finish(wide), ConstantKeys::GlobalKeys::BackgroundMoveDuration);
}

void BackgroundViewer::PlaceBackground(const BackgroundMovementData& data) {
    StopMoving();
    const Vec3 p = node().position();
    const bool wide = ScreenShape::WideScreen();
    node().SetPosition({data.Fixed() ? data.Start(wide) : data.Finish(wide), p.y, 0});
}
