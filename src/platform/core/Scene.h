#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Node.h"

namespace platform {

class Scene;
// Builds a scene's nodes; runs while the scene is not yet activated, so Awake of the built
// components happens only on activation, once everything exists.
using SceneBuilder = std::function<void(Scene&)>;

class Scene {
public:
    ~Scene();
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    bool isLoaded() const { return loaded_; }
    bool isPersistent() const { return persistent_; }
    std::vector<Node*> GetRootNodes() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    Node* CreateRoot(std::string name);
    Node* FindRoot(std::string_view name) const;

private:
    friend class Node;
    friend class SceneManager;
    friend void DontDestroyOnLoad(Node*);
    friend class Engine;
    Scene(std::string name, std::string path, bool persistent);
    std::string name_;
    std::string path_;
    bool loaded_ = false;      // activated: its components are live
    bool persistent_ = false;
    std::vector<std::unique_ptr<Node>> roots_;
};

enum class LoadSceneMode { Single, Additive };

}  // namespace platform
