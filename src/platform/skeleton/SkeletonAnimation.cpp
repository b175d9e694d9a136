/*
 * Plays a skeleton's animations on a node and draws the result as textured quads. Until Initialize
 * has built the skeleton and its animation state, Update, Advance, CatchUp and Draw do nothing.
 * Update moves the clock every frame but may hold the pose of a steady loop, with heldSeconds_
 * counting the time since the last Pose. Draw works from the bones as last posed, loads textures
 * on demand and drops those the skins stop naming.
 */
#include "platform/skeleton/SkeletonAnimation.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/RuntimeContext.h"
#include "platform/core/Time.h"
#include "platform/render/Texture.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/skeleton/Skin.h"

namespace platform {
namespace {
struct IdleRate {
    bool full = false;
};
}  // namespace

void SkeletonAnimation::SetIdleAtFullRate(bool full) { RuntimeContext::State<IdleRate>().full = full; }

// Null data is refused before anything changes, so an earlier skeleton stays in use. On success
// posedEntry_ becomes null, which makes the next Update with an animation pose at once.
bool SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
    if (!data) {
        Log::Error("SkeletonAnimation on " + node().name() + ": no skeleton data");
        return false;
    }
    data_ = std::move(data);
    skeleton_ = std::make_unique<platform::Skeleton>(data_);
    state_ = std::make_unique<platform::AnimationState>(data_);
    textures_.clear();
    checkedSkin_ = nullptr;
    posedEntry_ = nullptr;
    heldSeconds_ = 0;
    return true;
}

bool SkeletonAnimation::Initialize(std::string_view resourceName) {
    auto data = SkeletonJson::LoadShared(resourceName);
    if (!data) {
        Log::Error("SkeletonAnimation on " + node().name() + ": skeleton " + std::string(resourceName) +
                   " was refused");
        return false;
    }
    return Initialize(std::move(data));
}

void SkeletonAnimation::Advance(float seconds) {
    if (!skeleton_) return;
    state_->Update(seconds);
    Pose();
}

void SkeletonAnimation::Pose() {
    // Without an animation the pose set by hand (skin, setup pose) still needs world transforms.
    if (!state_->Apply(*skeleton_)) skeleton_->UpdateWorldTransform();
    posedEntry_ = state_->GetCurrent(0);
    heldSeconds_ = 0;
}

void SkeletonAnimation::Update() {
    if (!skeleton_) return;
    const float seconds = Time::deltaTime() * timeScale_;
    state_->Update(seconds);
    // The same looping animation playing on, nothing mixing: its pose is taken at the rate
    // the motion needs. The animation's clock runs on every frame all the same, so each pose
    // taken is the one of its moment.
    const TrackEntry* entry = state_->GetCurrent(0);
    // Counted in scaled time: were the limit 0.05 and each step 0.02, the frames at 0.02 and 0.04
    // would be held and the one at 0.06 posed.
    heldSeconds_ += seconds;
    if (idleRate_ && entry && entry == posedEntry_ && entry->Loop() && !entry->MixingFrom() &&
        heldSeconds_ < kIdlePoseSeconds && !RuntimeContext::State<IdleRate>().full)
        return;
    Pose();
}

// Zero held time means the bones already match the clock, so there is nothing to redo.
bool SkeletonAnimation::CatchUp() {
    if (!skeleton_ || heldSeconds_ == 0) return false;
    Pose();
    return true;
}

std::vector<SkeletonAnimation::DrawnAttachment> SkeletonAnimation::WorldQuads() const {
    std::vector<DrawnAttachment> out;
    if (!skeleton_) return out;
    const Node& owner = node();
    const float toNode = 1.0f / pixelsPerUnit_;
    for (const Slot& slot : skeleton_->slots()) {
        const Attachment* attachment = skeleton_->GetAttachment(slot.index);
        if (!attachment) continue;
        const Bone& bone = skeleton_->bones()[static_cast<size_t>(slot.bone)];
        DrawnAttachment drawn{slot.index, attachment, {}, {}};
        const auto corners = attachment->Corners();
        // Bone space goes to skeleton space, then to node units, then to the world: at 100 pixels
        // per unit a skeleton point (50, 200) becomes (0.5, 2) before the node's transform.
        for (size_t i = 0; i < 4; ++i) drawn.quad.corners[i] = owner.TransformPoint(bone.LocalToSkeleton(corners[i]) * toNode);
        drawn.color = {slot.color.r * color_.r, slot.color.g * color_.g, slot.color.b * color_.b, slot.color.a * color_.a};
        out.push_back(drawn);
    }
    return out;
}

const std::shared_ptr<Texture>& SkeletonAnimation::TextureFor(const std::string& image) {
    auto it = textures_.find(image);
    // Whatever Load returns is kept, null included, so a failed image is not tried again on each
    // draw.
    if (it == textures_.end()) it = textures_.emplace(image, Texture::Load(image)).first;
    return it->second;
}

void SkeletonAnimation::ReleasePixels() {
    for (auto& [image, texture] : textures_)
        if (texture) texture->ReleasePixels();
}

// Needs an initialized skeleton. Images of the default skin stay too, since slots fall back to it.
void SkeletonAnimation::ForgetUnskinnedImages() {
    std::set<std::string_view> named;
    for (const Skin* skin : {skeleton_->skin(), data_->defaultSkin()})
        if (skin)
            for (const Skin::Entry& entry : skin->Attachments()) named.insert(entry.attachment->image);
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (named.count(it->first)) {
            ++it;
            continue;
        }
        // Another skeleton still drawing it reads it back once.
        if (it->second) it->second->ReleasePixels();
        it = textures_.erase(it);
    }
}

bool SkeletonAnimation::OnlyIdling() {
    // Where the node puts her, and how she is tinted: a change there is not her idle loop.
    const Node& owner = node();
    // The origin and two axis ends fix an affine placement: a pure turn about the origin leaves
    // (0, 0) in place but moves (1, 0).
    const Vec2 placed[3] = {owner.TransformPoint({0, 0}), owner.TransformPoint({1, 0}), owner.TransformPoint({0, 1})};
    const TrackEntry* entry = state_->GetCurrent(0);
    // Compared before the remembered values are overwritten below, so a second call in the same
    // draw would compare against itself.
    const bool same = entry == drawnEntry_ && skeleton_->skin() == checkedSkin_ && color_ == drawnColor_ &&
                      placed[0] == drawnPlace_[0] && placed[1] == drawnPlace_[1] && placed[2] == drawnPlace_[2];
    drawnEntry_ = entry;
    drawnColor_ = color_;
    for (int i = 0; i < 3; ++i) drawnPlace_[i] = placed[i];
    return idleRate_ && same && entry && entry->Loop() && !entry->MixingFrom() && timeScale_ > 0;
}

void SkeletonAnimation::Draw(RenderContext& context) {
    if (!skeleton_) return;
    // Has to come before checkedSkin_ is updated, or the first draw in a new skin could count as
    // idling.
    context.SetIdleMotion(OnlyIdling());
    if (skeleton_->skin() != checkedSkin_) {
        checkedSkin_ = skeleton_->skin();
        ForgetUnskinnedImages();
    }
    for (const DrawnAttachment& drawn : WorldQuads())
        if (const auto& texture = TextureFor(drawn.attachment->image))
            context.DrawQuad(texture, drawn.quad, drawn.color, Space::World);
    context.SetIdleMotion(false);
}

}  // namespace platform
