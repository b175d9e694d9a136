#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace platform {

// Registered scenes are built by their builder when loaded. A single load unloads every other
// scene except the persistent one; an additive load keeps them. The active scene is where new
// root nodes go; the persistent scene holds nodes kept across loads.
class SceneManager {
public:
    void Register(std::string name, std::string path, SceneBuilder builder);
    bool IsRegistered(std::string_view name) const;
    std::vector<std::string> RegisteredNames() const;

    Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Builds over the following frames; see AsyncOperation for progress and activation.
    AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperationPtr UnloadSceneAsync(Scene* scene);

    Scene* GetActiveScene() const;
    // The active scene, or a new empty one named "Untitled" when nothing is loaded yet.
    Scene* GetOrCreateActiveScene();
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;  // loaded scenes only
    int sceneCount() const;                              // loaded, excluding the persistent scene
    Scene* GetSceneAt(int index) const;
    Scene& persistentScene();

    Event<Scene*, LoadSceneMode> sceneLoaded;
    Event<Scene*> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;

private:
    friend class Engine;
    SceneManager();
    void Tick();  // advances pending loads and unloads (engine, once a frame)
    std::vector<Scene*> LiveScenes() const;  // the persistent scene, then loaded ones in load order
    void ReleaseUnloaded();                  // frees unloaded scenes whose nodes are all gone
    std::vector<Scene*> AllScenes() const;   // also those being built or unloaded (teardown)
    void FreeAll();
    struct Impl;
    std::unique_ptr<Impl> impl_;
public:
    ~SceneManager();
};

}  // namespace platform
