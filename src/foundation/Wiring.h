#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Component;
class Scene;
}  // namespace platform

// The parts a component lacks that its builder should have handed it, collected when a scene
// has been built instead of the first time each part is used (which may be deep into a chapter).
class WiringReport {
public:
    // Notes "Type on \"node\" has no <what> wired" unless `present`.
    void Need(const platform::Component& component, bool present, std::string_view what);
    const std::vector<std::string>& slips() const { return slips_; }

private:
    std::vector<std::string> slips_;
};

// A component that is handed parts by its builder says which of them it lacks.
class IWired {
public:
    virtual ~IWired() = default;
    virtual void CheckWiring(WiringReport& report) const = 0;
};

namespace Wiring {
// Every slip of the components under `scene`, asleep ones included, in the scene's order.
std::vector<std::string> Find(const platform::Scene& scene);
// Find, each slip logged as an error naming the scene; for the builders, once a scene is built.
std::vector<std::string> Check(const platform::Scene& scene);
}  // namespace Wiring
