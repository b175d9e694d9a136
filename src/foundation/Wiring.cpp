/*
 * Walks a built scene's node tree depth first and gathers one sentence per missing part. Find owns
 * the report and passes it through Walk, where components that implement IWired add to it by
 * calling Need. Check logs what Find returns.
 */
#include "foundation/Wiring.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

void WiringReport::Need(const platform::Component& component, bool present, std::string_view what) {
    if (present) return;
    // A Door on node Hall checked for "key" reads: Door on "Hall" has no key wired.
    std::string slip = component.TypeName() + " on \"" + component.node().name() + "\" has no ";
    slip += what;
    slip += " wired";
    slips_.push_back(std::move(slip));
}

namespace {
void Walk(const platform::Node& node, WiringReport& report) {
    for (const auto& component : node.components())
        if (const auto* wired = dynamic_cast<const IWired*>(component.get())) wired->CheckWiring(report);
    for (int i = 0; i < node.childCount(); ++i) Walk(*node.child(i), report);
}
}  // namespace

std::vector<std::string> Wiring::Find(const platform::Scene& scene) {
    WiringReport report;
    for (const platform::Node* root : scene.GetRootNodes()) Walk(*root, report);
    return report.slips();
}

std::vector<std::string> Wiring::Check(const platform::Scene& scene) {
    std::vector<std::string> slips = Find(scene);
    for (const std::string& slip : slips) platform::Log::Error("Scene " + scene.name() + ": " + slip);
    return slips;
}
