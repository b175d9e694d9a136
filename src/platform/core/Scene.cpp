/*
 * Owns a scene's root nodes in one list; lookups lend out raw pointers and skip roots already
 * being destroyed, so callers do not pick up a dying node.
 */
#include "platform/core/Scene.h"

namespace platform {

Scene::Scene(std::string name, std::string path, bool persistent)
    : name_(std::move(name)), path_(std::move(path)), persistent_(persistent) {}

// Frees roots last to first, an order the vector's own destructor does not promise.
Scene::~Scene() {
    while (!roots_.empty()) roots_.pop_back();
}

std::vector<Node*> Scene::GetRootNodes() const {
    std::vector<Node*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_)
        if (!r->IsDestroying()) out.push_back(r.get());
    return out;
}

Node* Scene::CreateRoot(std::string name) {
    roots_.push_back(std::unique_ptr<Node>(new Node(std::move(name), this, nullptr)));
    return roots_.back().get();
}

Node* Scene::FindRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name() == name && !r->IsDestroying()) return r.get();
    return nullptr;
}

}  // namespace platform
