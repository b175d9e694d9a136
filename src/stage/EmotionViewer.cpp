/*
 * Follows the current character through CharacterChanged and plays emotions on that character's
 * skeleton by animation name. The last name played and a changed-character flag together decide
 * whether a request starts an animation or leaves the running one alone. Nothing can be shown
 * until a character has been announced, so the connection must exist before the first
 * announcement.
 */
#include "stage/EmotionViewer.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "stage/CharacterMover.h"
#include "stage/CharacterViewer.h"

EmotionViewer::EmotionViewer(CharacterViewer* characterViewer) : _characterViewer(characterViewer) {}

platform::SkeletonAnimation* EmotionViewer::CurrentSkeleton() const { return _currentSkeleton.get(); }

void EmotionViewer::SetCharacterViewer(CharacterViewer* characterViewer) {
    _characterViewer = characterViewer;
    // While disabled only the reference is stored, and OnEnable connects later. While enabled the
    // old connection is dropped first, so the former viewer no longer drives this one.
    if (!isActiveAndEnabled()) return;
    _characterChanged.Disconnect();
    if (_characterViewer)
        _characterChanged = _characterViewer->CharacterChanged.Connect(this, &EmotionViewer::OnCharacterChanged);
}

void EmotionViewer::OnEnable() {
    if (!_characterViewer) {
        platform::Log::Error("EmotionViewer on " + node().name() + ": no CharacterViewer to follow");
        return;
    }
    _characterChanged = _characterViewer->CharacterChanged.Connect(this, &EmotionViewer::OnCharacterChanged);
}

void EmotionViewer::OnDisable() { _characterChanged.Disconnect(); }

void EmotionViewer::OnCharacterChanged(CharacterMover* mover) {
    _currentSkeleton = mover ? mover->Skeleton() : nullptr;
    _justChangedCharacter = true;
}

bool EmotionViewer::IsAnimationAvailable(std::string_view name) const {
    if (!_currentSkeleton || !_currentSkeleton->valid()) {
        platform::Log::Error("_currentSkeleton is null");
        return false;
    }
    for (const platform::Animation& animation : _currentSkeleton->skeletonData()->animations())
        if (animation.name() == name) return true;
    return false;
}

// Uses the skeleton unchecked: call it only after IsAnimationAvailable has returned true.
void EmotionViewer::Play(const std::string& name) {
    if (platform::TrackEntry* entry = _currentSkeleton->state()->SetAnimation(0, name, true))
        entry->SetMixDuration(ConstantKeys::GlobalKeys::AnimationMixDuration);
    _previousEmotion = name;
}

void EmotionViewer::ShowEmotion(ConstantKeys::Emotions emotion) {
    const std::string name = ConstantKeys::ToString(emotion);
    if (IsAnimationAvailable(name)) {
        // The flag matters when two characters share an emotion: if the last one played "normal"
        // and the new one is asked for "normal", the names match but the new skeleton has not been
        // given it yet.
        if (_justChangedCharacter || name != _previousEmotion) Play(name);
    } else if (_currentSkeleton && _currentSkeleton->valid()) {
        // Reached only with a valid skeleton, since IsAnimationAvailable has already logged the
        // other case.
        platform::Log::Error("Emotion " + name + " doesn't found in " + _currentSkeleton->node().name());
    }
    _justChangedCharacter = false;
}

void EmotionViewer::ResetEmotion() {
    const std::string normal = ConstantKeys::ToString(ConstantKeys::Emotions::normal);
    // Makes no comparison with the previous emotion, so "normal" is set again even when it is
    // already playing.
    if (IsAnimationAvailable(normal)) Play(normal);
}
