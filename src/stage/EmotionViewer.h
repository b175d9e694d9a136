#pragma once
#include <string>
#include <string_view>

#include "foundation/ConstantKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class CharacterMover;
class CharacterViewer;
namespace platform {
class SkeletonAnimation;
}

// Shows the current character's emotion as a looping animation on track 0, mixed in over
// AnimationMixDuration. Asking again for the emotion already playing leaves it running, unless
// the character changed since the last request.
//
// Wiring: pass the stage's CharacterViewer to the constructor (or SetCharacterViewer); it
// follows CharacterChanged while enabled.
class EmotionViewer : public platform::Component {
public:
    EmotionViewer() = default;
    explicit EmotionViewer(CharacterViewer* characterViewer);

    void SetCharacterViewer(CharacterViewer* characterViewer);

    void ShowEmotion(ConstantKeys::Emotions emotion);
    // Back to "normal", when the character has it.
    void ResetEmotion();

    platform::SkeletonAnimation* CurrentSkeleton() const;
    const std::string& PreviousEmotion() const { return _previousEmotion; }

    bool IsAnimationAvailable(std::string_view name) const;
    void OnCharacterChanged(CharacterMover* mover);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Play(const std::string& name);

    platform::Ref<CharacterViewer> _characterViewer;
    platform::Ref<platform::SkeletonAnimation> _currentSkeleton;
    std::string _previousEmotion;
    bool _justChangedCharacter = false;
    platform::ScopedConnection _characterChanged;
};
