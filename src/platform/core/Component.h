#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class Node;

// Behaviour attached to a node. The engine calls the hooks below; the order within a frame is
// written once in Engine.h. A component is owned by its node and freed at the end of the frame
// in which Destroy() was called on it or on one of its ancestors.
// Any hook may change the tree, create, enable or destroy objects: the engine walks copies and
// frees nothing before the end of the frame. An exception escaping a hook is reported through
// Engine::ReportException and the frame goes on. Do not delete components or nodes yourself.
class Component : public Object {
public:
    ~Component() override;

    Node& node() const { return *node_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on a node active in hierarchy, not being destroyed.
    bool isActiveAndEnabled() const;
    template <class T>
    T* GetComponent() const;

    // Runs the routine at once up to its first wait; it then belongs to this component and stops
    // when the component is destroyed or its node is deactivated. Inactive hosts refuse it.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // The full type name of the concrete component (with namespaces, "::"-separated).
    std::string TypeName() const;

protected:
    Component() = default;

    // Once, the first time the node is active in hierarchy (right away when added to an active
    // node; for a Prefab or a scene, after the whole template has been built).
    virtual void Awake() {}
    // Each time the component becomes enabled on an active node (after Awake the first time).
    // Events listened to while enabled are connected here, into ScopedConnection members.
    virtual void OnEnable() {}
    // Once, before the component's first Update, in the frame after it was enabled.
    virtual void Start() {}
    // Every frame while enabled and active.
    virtual void Update() {}
    // Every frame after all Updates and routines, before tweens and drawing.
    virtual void LateUpdate() {}
    // Each time it stops being enabled-and-active, and before OnDestroy if it was. Drops the
    // connections OnEnable made.
    virtual void OnDisable() {}
    // Once, when freed at the end of the frame (only if Awake ran). Routines are stopped; new
    // ones cannot start.
    virtual void OnDestroy() {}
    // The application went to background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The application is quitting; runs before the scenes are torn down.
    virtual void OnApplicationQuit() {}

private:
    friend class Node;
    friend class Engine;
    friend class SceneManager;
    // Runs Awake/OnEnable/OnDisable as the component's state requires.
    void Refresh();
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledAndActive_ = false;  // last state announced through OnEnable/OnDisable
};

}  // namespace platform

// Component::GetComponent is defined at the end of Node.h, once Node is complete.
#include "platform/core/Node.h"
