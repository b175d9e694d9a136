#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/TrackEntry.h"

namespace platform {

class Skeleton;

// Plays animations of one SkeletonData on a single track (track 0) and poses skeletons with
// them. A new animation blends in over its entry's mix duration from the pose of the one it
// replaces, which keeps playing while it fades out.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Starts the named animation from its beginning. An unknown name or a track other than 0
    // logs an error and returns null, leaving the track as it was.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    TrackEntry* SetAnimation(int track, const Animation* animation, bool loop);
    TrackEntry* GetCurrent(int track) const;
    // Stops everything; the skeleton keeps its last pose.
    void ClearTracks();

    // Advances time; negative deltas count as 0. Update(0) followed by Apply shows a change
    // made this frame at once.
    void Update(float delta);
    // Poses the skeleton: every bone gets the setup pose changed by the animations (bones no
    // animation touches return to the setup pose), slots the current animation keys show its
    // attachment, other slots show their setup attachment; then world transforms are updated.
    // False, with the skeleton untouched, when nothing plays.
    bool Apply(Skeleton& skeleton);

private:
    void PoseOf(const TrackEntry& entry, size_t depth);

    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<TrackEntry> current_;
    std::vector<std::vector<BonePose>> scratch_;  // one pose buffer per mixing depth
};

}  // namespace platform
