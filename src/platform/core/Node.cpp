/*
 * Keeps a tree of named nodes, their components and their 2D transforms. A node is owned by its
 * parent's child list or, without a parent, by its scene's root list, and moving it means taking
 * the owning pointer out of one list and putting it into another. Changes that can affect whether
 * components are live end in RefreshSubtree, once the links and flags are already in their new
 * state. World values are not cached but worked out by walking the parent links.
 */
#include "platform/core/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace platform {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Turns (1, 0) by 90 degrees into (0, 1). Zero degrees returns early, which keeps the input exact.
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Node::Node(std::string name, Scene* scene, Node* parent) : name_(std::move(name)), scene_(scene), parent_(parent) {}

// The explicit loops fix the order, since a vector does not promise in which order its own
// destructor destroys elements.
Node::~Node() {
    // Components before children, each in reverse order of creation.
    while (!components_.empty()) components_.pop_back();
    while (!children_.empty()) children_.pop_back();
}

Node* Node::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Takes one name per slash, so "a/b" looks up child a, then b below it. Only the first child with
// a matching name is followed, with no second try in a later sibling of the same name. "a/" finds
// the same node as "a"; an empty path gives null, not this node.
Node* Node::Find(std::string_view path) const {
    const Node* at = this;
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        at = at->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at == this ? nullptr : at);
}

Node* Node::CreateChild(std::string name) {
    auto owned = std::unique_ptr<Node>(new Node(std::move(name), scene_, this));
    Node* raw = owned.get();
    children_.push_back(std::move(owned));
    return raw;
}

// Leaves parent_ and scene_ as they were, so the caller must put the node into its new list and
// update them. Returns null, changing nothing, when the node is not in its list.
std::unique_ptr<Node> Node::DetachOwned() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    list.erase(it);
    return owned;
}

// A null parent makes the node a root of its present scene. The local transform is kept, so the
// world position may change.
void Node::SetParent(Node* parent) {
    if (parent == parent_) {
        SetAsLastSibling();
        return;
    }
    // IsChildOf also counts the node itself, so this rejects SetParent(this) too.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: '" + parent->name_ + "' is below '" + name_ + "'; a node cannot become its own descendant");
        return;
    }
    Scene* target = parent ? parent->scene_ : scene_;
    if (!target) return;
    std::unique_ptr<Node> owned = DetachOwned();
    if (!owned) return;
    parent_ = parent;
    if (parent) parent->children_.push_back(std::move(owned));
    else target->roots_.push_back(std::move(owned));
    // The whole subtree gets its new scene before any component is refreshed, so that IsLive
    // answers for the new place.
    SetSceneRecursive(target);
    RefreshSubtree();
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = siblingIndex();
    if (from < 0) return;
    // The node was found, so the list is not empty and the upper bound is at least 0.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == to) return;
    auto owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    // The index is the final position, counted after the removal: moving A to 2 in A, B, C, D
    // leaves B, C, D, and inserting at 2 gives B, C, A, D.
    list.insert(list.begin() + to, std::move(owned));
}

void Node::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
}

// Stricter than activeInHierarchy: a node under construction or being destroyed, here or at any
// ancestor, also rules it out, as does a scene that is not loaded.
bool Node::IsLive() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_ || n->constructing_ || n->IsDestroying()) return false;
    return scene_ && scene_->isLoaded();
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshSubtree();
}

void Node::RefreshSubtree() {
    // Hooks may change the tree: walk copies, and let each component re-read its state.
    std::vector<Component*> components;
    components.reserve(components_.size());
    for (auto& c : components_) components.push_back(c.get());
    // Held as Refs because a hook may do away with a child before its turn; one that reads null is
    // skipped. Children added by hooks are not in this copy.
    std::vector<Ref<Node>> children;
    children.reserve(children_.size());
    for (auto& c : children_) children.emplace_back(c.get());
    for (Component* c : components) {
        if (c->life()->alive && c->node_ == this) c->Refresh();
    }
    for (auto& child : children)
        if (Node* n = child.get()) n->RefreshSubtree();
}

// Scales, rotates, then shifts, and repeats in the parent. With scale (2, 2), rotation 90 and
// position (10, 0), the point (1, 0) becomes (2, 0), (0, 2) and then (10, 2).
Vec2 Node::TransformPoint(Vec2 local) const {
    Vec2 scaled{local.x * localScale.x, local.y * localScale.y};
    Vec2 inParent = Vec2{localPosition.x, localPosition.y} + Rotate(scaled, localRotation);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root downwards, with the steps reversed: in the same example (10,
// 2) goes back to (0, 2), (2, 0) and (1, 0). An axis with zero scale cannot be undone and yields
// 0.
Vec2 Node::InverseTransformPoint(Vec2 world) const {
    Vec2 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec2 v = Rotate(inParent - Vec2{localPosition.x, localPosition.y}, -localRotation);
    return {localScale.x != 0 ? v.x / localScale.x : 0, localScale.y != 0 ? v.y / localScale.y : 0};
}

Vec3 Node::position() const {
    Vec2 p = parent_ ? parent_->TransformPoint({localPosition.x, localPosition.y}) : Vec2{localPosition.x, localPosition.y};
    float z = localPosition.z;
    // Depth simply adds up; scale and rotation do not touch it.
    for (const Node* n = parent_; n; n = n->parent_) z += n->localPosition.z;
    return {p.x, p.y, z};
}

void Node::SetPosition(Vec3 world) {
    Vec2 p = parent_ ? parent_->InverseTransformPoint({world.x, world.y}) : Vec2{world.x, world.y};
    float parentZ = parent_ ? parent_->position().z : 0;
    localPosition = {p.x, p.y, world.z - parentZ};
}

// Multiplies the scales per axis and ignores rotation. A node turned by 90 degrees under a parent
// scaled (2, 1) still reports (2, 1), although its x axis runs along the parent's y.
Vec2 Node::lossyScale() const {
    Vec2 s = localScale;
    for (const Node* n = parent_; n; n = n->parent_) s = {s.x * n->localScale.x, s.y * n->localScale.y};
    return s;
}

// The sum is in degrees and is not wrapped: 270 under 180 gives 450.
float Node::worldRotation() const {
    float r = 0;
    for (const Node* n = this; n; n = n->parent_) r += n->localRotation;
    return r;
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    // Runs last, when the component already knows its node and is in the list.
    raw->Refresh();
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void Node::VisitDepthFirst(bool includeInactive, const std::function<bool(const Node&)>& visit) const {
    // Returns false once the visitor asked to stop.
    struct Walker {
        bool includeInactive;
        const std::function<bool(const Node&)>& visit;
        bool Walk(const Node& n) const {
            // Returning true skips this subtree but lets the walk go on to the siblings.
            if (!includeInactive && !n.activeSelf_) return true;
            if (!visit(n)) return false;
            for (size_t i = 0; i < n.children_.size(); ++i)
                if (!Walk(*n.children_[i])) return false;
            return true;
        }
    };
    // Ancestors are checked once here; below this point each node's own flag is enough.
    if (!includeInactive && !activeInHierarchy()) return;
    Walker{includeInactive, visit}.Walk(*this);
}

Node* CreateNode(std::string name) {
    return Engine::Current().scenes().GetOrCreateActiveScene()->CreateRoot(std::move(name));
}

Node* Instantiate(const Prefab& prefab, Node* parent, std::string name) {
    Node* node = parent ? parent->CreateChild(std::move(name)) : CreateNode(std::move(name));
    // Keeps IsLive false for everything the prefab builds below this node, so the components are
    // brought up together by the RefreshSubtree at the end. If an ancestor is still under
    // construction, they stay that way until its own refresh.
    node->constructing_ = true;
    try {
        if (prefab) prefab(*node);
    } catch (...) {
        // A prefab that throws is reported, and the node is kept and returned with whatever was
        // built so far.
        Engine::Current().ReportException(std::current_exception(), "Instantiate of '" + node->name() + "'");
    }
    node->constructing_ = false;
    node->RefreshSubtree();
    return node;
}

void Destroy(Node* node) {
    if (node) Engine::Current().Destroy(node);
}

void Destroy(Component* component) {
    if (component) Engine::Current().Destroy(component);
}

// Moves the whole tree that holds the node, so its ancestors and their other children come along.
void DontDestroyOnLoad(Node* node) {
    if (!node) return;
    Node* root = node;
    while (root->parent_) root = root->parent_;
    Scene& persistent = Engine::Current().scenes().persistentScene();
    if (root->scene_ == &persistent) return;
    // Must come before the scene changes, because DetachOwned looks for a root in the list of its
    // current scene_.
    std::unique_ptr<Node> owned = root->DetachOwned();
    if (!owned) return;
    persistent.roots_.push_back(std::move(owned));
    root->SetSceneRecursive(&persistent);
    root->RefreshSubtree();
}

}  // namespace platform
