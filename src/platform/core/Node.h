#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

class Scene;
class Node;

// A template for new nodes: fills a freshly created (still inactive) node with children and
// components. Instantiate() activates the node only after the builder has run, so components
// see their siblings in Awake.
using Prefab = std::function<void(Node&)>;

// Interface placement of a node inside its parent's rectangle (screen space, y down).
// The node's rectangle spans the anchors (fractions of the parent) grown by sizeDelta and
// shifted by anchoredPosition; pivot is the point of the rectangle that anchoredPosition places.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The whole of the parent's rectangle.
    static RectLayout Stretched() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
    // `size` pixels, centred on the parent's rectangle.
    static RectLayout Centred(Vec2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size}; }
};

// A scene node: a name, an active flag, ordered children, a 2D transform (and, for interface
// nodes, a RectLayout) and the components attached to it. Nodes are owned by their parent, or
// by their scene when they are roots. Changes of hierarchy and activity are allowed at any
// time; destruction is deferred to the end of the frame (see Engine).
class Node final : public Object {
public:
    ~Node() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene* scene() const { return scene_; }

    // --- hierarchy
    Node* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
    Node* FindChild(std::string_view name) const;  // direct child by name, or null
    Node* Find(std::string_view path) const;        // "a/b/c" below this node, or null
    Node* CreateChild(std::string name);
    // Moves this node under `parent` (null: a root of its current scene), as the last child.
    void SetParent(Node* parent);
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Node* ancestor) const;  // true for the node itself too

    // --- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // --- transform (world space for sprites; rotation in degrees about z)
    Vec3 localPosition{};
    float localRotation = 0;
    Vec2 localScale{1, 1};
    Vec3 position() const;  // world position
    void SetPosition(Vec3 world);
    Vec2 lossyScale() const;
    float worldRotation() const;
    Vec2 TransformPoint(Vec2 local) const;  // local point to world
    Vec2 InverseTransformPoint(Vec2 world) const;  // world point to local

    // --- interface placement
    bool hasRect() const { return hasRect_; }
    RectLayout& rect() { hasRect_ = true; return rect_; }
    const RectLayout& rect() const { return rect_; }

    // --- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from platform::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this node first; inactive nodes only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const Node& n) {
            if (!found) found = n.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitDepthFirst(includeInactive, [&](const Node& n) {
            for (T* t : n.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Visits this node and its descendants in drawing order; the visitor returns false to stop.
    void VisitDepthFirst(bool includeInactive, const std::function<bool(const Node&)>& visit) const;

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class SceneManager;
    friend Node* Instantiate(const Prefab&, Node*, std::string);
    friend void DontDestroyOnLoad(Node*);
    Node(std::string name, Scene* scene, Node* parent);
    void Attach(std::unique_ptr<Component> component);
    void SetSceneRecursive(Scene* scene);
    // Components may run: active up to the root, not being built or destroyed, scene activated.
    bool IsLive() const;
    // Brings Awake/OnEnable/OnDisable of this subtree in line with its current state.
    void RefreshSubtree();
    std::unique_ptr<Node> DetachOwned();  // takes this node out of its parent or scene

    std::string name_;
    Scene* scene_ = nullptr;
    Node* parent_ = nullptr;
    bool activeSelf_ = true;
    bool hasRect_ = false;
    bool constructing_ = false;  // a Prefab is still filling it: no lifecycle yet
    RectLayout rect_{};
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Creates a root node in the active scene (as `new` of a scene object would).
Node* CreateNode(std::string name);
// Creates a node from a template under `parent` (null: a root of the active scene).
Node* Instantiate(const Prefab& prefab, Node* parent, std::string name = "Instance");
// Deferred destruction: the object reads as destroying at once and is freed at frame end.
void Destroy(Node* node);
void Destroy(Component* component);
// Moves a root node (or the root of the given node) into the persistent scene.
void DontDestroyOnLoad(Node* node);

// Active components (enabled, on nodes active in hierarchy) of type T in every loaded scene,
// the persistent scene first, then scenes in load order, nodes depth first.
template <class T>
std::vector<T*> FindObjectsOfType();
template <class T>
T* FindObjectOfType();

}  // namespace platform

#include "platform/core/Engine.h"

namespace platform {
template <class T>
T* Component::GetComponent() const { return node_->GetComponent<T>(); }

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    Engine::Current().ForEachActiveComponent([&](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
        return true;
    });
    return out;
}
template <class T>
T* FindObjectOfType() {
    T* found = nullptr;
    Engine::Current().ForEachActiveComponent([&](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found == nullptr;
    });
    return found;
}
}  // namespace platform
