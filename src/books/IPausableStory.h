#pragma once

// A story that the wardrobe overlay pauses while it lies over the chapter. The scene flow
// looks for it on the root nodes of the scene beneath the wardrobe.
class IPausableStory {
public:
    virtual ~IPausableStory() = default;
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
};
