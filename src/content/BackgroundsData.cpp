#include "content/BackgroundsData.h"

#include <algorithm>
#include <filesystem>

#include "platform/render/Texture.h"

void BackgroundsData::OnValidate() {
    if (!_newSprite) return;
    // Pictures loaded by resource name carry "Backgrounds/OP_attic"; units name them "OP_attic".
    const std::string name = std::filesystem::path(_newSprite->name()).stem().string();
    if (!name.empty() && std::find(_bg.begin(), _bg.end(), name) == _bg.end()) _bg.push_back(name);
    _newSprite.reset();
}
