#pragma once
#include <string>
#include <vector>

namespace platform {
class SkeletonAnimation;
}

namespace Velmora2::Castomization {

// Dresses a skeleton in one new skin combined from named skins of its data, in the given
// order (a later skin wins where two dress the same attachment), and shows it at once.
class SkinApplier {
public:
    SkinApplier() = delete;
    // Names the skeleton data lacks are skipped with a warning naming the skin and the data; an
    // uninitialized skeleton logs an error and is left alone.
    static void Apply(platform::SkeletonAnimation& skeletonAnimation, const std::vector<std::string>& skinNames);
};

}  // namespace Velmora2::Castomization
