#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderContext.h"
#include "platform/render/WorldDrawable.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonData.h"

namespace platform {

class Skin;
class Texture;

// A skeleton on a node: its shared data, the posed instance and the animation state. Every
// frame it advances the animation by game time and poses the skeleton; it draws each slot's
// attachment, in slot order, as a textured quad in world space. Skeleton coordinates are
// divided by pixelsPerUnit and then placed by the node's transform.
class SkeletonAnimation : public WorldDrawable {
public:
    // Builds the skeleton (setup pose, no skin) and a fresh animation state for `data`.
    // False, with an error logged, for null data.
    bool Initialize(std::shared_ptr<const SkeletonData> data);
    // The same from a skeleton file under the content root (shared with every other skeleton
    // made from that file); false when it was refused.
    bool Initialize(std::string_view resourceName);
    bool valid() const { return skeleton_ != nullptr; }

    // Null until initialized.
    const SkeletonData* skeletonData() const { return data_.get(); }
    const std::shared_ptr<const SkeletonData>& sharedSkeletonData() const { return data_; }
    platform::Skeleton* skeleton() { return skeleton_.get(); }
    const platform::Skeleton* skeleton() const { return skeleton_.get(); }
    platform::AnimationState* state() { return state_.get(); }

    // Advances the animation and poses the skeleton now. Advance(0) makes a change of skin,
    // slots or animation made this frame visible in this frame's drawing.
    void Advance(float seconds);
    // Each frame advances the animation by game time. For a character (SetIdleRate), while the
    // same looping animation plays on with nothing mixing (at rest, breathing and blinking),
    // the skeleton is posed again only once this many seconds of it have passed: a breath moves about a third
    // of a pixel in that time and a blink lasts longer, so her idle loop is drawn 12 times a
    // second (every fifth frame at 60) rather than every frame, while taps, tweens and a new
    // animation keep their full rate.
    static constexpr float kIdlePoseSeconds = 1.0f / 13;
    // Whether this skeleton's idle loop is posed at that rate (off: every frame, as effects).
    void SetIdleRate(bool on) { idleRate_ = on; }
    bool idleRate() const { return idleRate_; }
    // Poses a held skeleton at its present moment (before a screenshot).
    bool CatchUp() override;
    // Every skeleton of this run posed on every frame, idle or not: for runs that take
    // pictures in the middle of a frame (--phrase-shots), which show the frame drawn last.
    static void SetIdleAtFullRate(bool full);

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 1; }
    // Tints the whole skeleton (multiplied with each slot's colour).
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }

    struct DrawnAttachment {
        int slot;
        const Attachment* attachment;
        Quad quad;    // world space
        Color color;  // slot colour times the skeleton's tint
    };
    // What Draw shows, back to front.
    std::vector<DrawnAttachment> WorldQuads() const;

    // Frees the pixels of its pictures (off the screen for a while); each is read again from
    // its file when next drawn.
    void ReleasePixels();
    void Draw(RenderContext& context) override;

protected:
    void Update() override;

private:
    const std::shared_ptr<Texture>& TextureFor(const std::string& image);
    // Whether what changed since the last Draw can only be the looping animation playing on
    // (same entry, skin, tint and place, nothing mixing out).
    bool OnlyIdling();
    void Pose();
    // Forgets the images the current skin and the default skin no longer name, freeing their
    // pixels, so a change of outfit does not keep the old one in memory.
    void ForgetUnskinnedImages();

    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<platform::Skeleton> skeleton_;
    std::unique_ptr<platform::AnimationState> state_;
    // Images by resource name; a failed load stays null so it is reported once, not every frame.
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    // The skin the images were last checked against.
    const Skin* checkedSkin_ = nullptr;
    // As the last Draw found them.
    const TrackEntry* drawnEntry_ = nullptr;
    Color drawnColor_{};
    Vec2 drawnPlace_[3]{};
    // The entry the skeleton was last posed with, and the animation seconds since.
    const TrackEntry* posedEntry_ = nullptr;
    float heldSeconds_ = 0;
    bool idleRate_ = false;
    float timeScale_ = 1;
    float pixelsPerUnit_ = 100;
    Color color_ = Color::White();
};

}  // namespace platform
