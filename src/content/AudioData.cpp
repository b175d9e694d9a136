/*
 * Moves the pending clip name into the list, dropping a duplicate.
 */
#include "content/AudioData.h"

#include <algorithm>

void AudioData::OnValidate() {
    if (_newClip.empty()) return;
    if (std::find(_clips.begin(), _clips.end(), _newClip) == _clips.end()) _clips.push_back(_newClip);
    _newClip.clear();
}
