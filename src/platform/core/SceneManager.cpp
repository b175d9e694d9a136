/*
 * Loads, activates and unloads scenes that registered builder callbacks fill with nodes. A
 * synchronous load builds and activates within one call, while asynchronous requests are queued
 * and advanced by Tick; both go through Activate and then raise sceneLoaded. Unloading moves a
 * scene from the loaded list to the dying list, where ReleaseUnloaded frees it once its roots are
 * gone. Ownership therefore passes from a pending load to loaded to dying, and the Scene pointers
 * handed out are borrowed from those lists.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

struct SceneManager::Impl {
    struct Registered {
        std::string path;
        SceneBuilder builder;
    };
    struct PendingLoad {
        AsyncOperationPtr op;
        std::unique_ptr<Scene> scene;
        SceneBuilder builder;
        LoadSceneMode mode;
        int stage = 0;  // 0 requested, 1 preparing, 2 built (waiting for activation), 3 done
    };
    struct PendingUnload {
        AsyncOperationPtr op;
        // Not owned. UnloadNow searches the loaded list for this address before dereferencing it.
        Scene* scene;
    };

    // The transparent comparator lets IsRegistered search with a string_view without building a
    // string.
    std::map<std::string, Registered, std::less<>> registry;
    std::unique_ptr<Scene> persistent;
    std::vector<std::unique_ptr<Scene>> loaded;
    std::vector<std::unique_ptr<Scene>> dying;  // unloaded; freed once their nodes are
    std::vector<std::unique_ptr<PendingLoad>> loads;
    std::vector<PendingUnload> unloads;
    Scene* active = nullptr;

    void UnloadNow(SceneManager& manager, Scene* scene);
    Scene* Activate(SceneManager& manager, std::unique_ptr<Scene> owned, LoadSceneMode mode);
};

SceneManager::SceneManager() : impl_(std::make_unique<Impl>()) {
    // Scene's constructor is private and open only to friends, so make_unique cannot call it. This
    // scene stays out of the loaded list, which keeps single loads and sceneCount from touching
    // it.
    impl_->persistent.reset(new Scene("DontDestroyOnLoad", "", true));
    impl_->persistent->loaded_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, std::string path, SceneBuilder builder) {
    // Registering a name again replaces its entry; loads already queued keep the builder they
    // copied.
    impl_->registry[std::move(name)] = {std::move(path), std::move(builder)};
}

bool SceneManager::IsRegistered(std::string_view name) const { return impl_->registry.find(name) != impl_->registry.end(); }

std::vector<std::string> SceneManager::RegisteredNames() const {
    std::vector<std::string> out;
    for (auto& [name, r] : impl_->registry) out.push_back(name);
    return out;
}

namespace {
// A failing handler of a scene event must not leave a load half done.
template <class... A>
void RaiseReported(const Event<A...>& event, const char* name, A... args) {
    event.RaiseReporting(
        [name](std::exception_ptr e) { Engine::Current().ReportException(e, std::string(name) + " handler"); },
        args...);
}

void Build(Scene& scene, const SceneBuilder& builder) {
    if (!builder) return;
    try {
        builder(scene);
    } catch (...) {
        // A builder that throws leaves the nodes it had made so far, and the callers still
        // activate that partial scene.
        Engine::Current().ReportException(std::current_exception(), "building scene '" + scene.name() + "'");
    }
}
}  // namespace

// Unloads at once: the components are disabled now, the nodes freed at the end of the frame.
void SceneManager::Impl::UnloadNow(SceneManager& manager, Scene* scene) {
    Impl& impl = *this;
    auto it = std::find_if(impl.loaded.begin(), impl.loaded.end(), [&](auto& s) { return s.get() == scene; });
    if (it == impl.loaded.end()) return;
    // Ownership moves to dying before any node or handler runs, so the scene pointer stays valid
    // for the events below.
    impl.dying.push_back(std::move(*it));
    impl.loaded.erase(it);
    // Cleared before the refresh, so the nodes are re-evaluated against a scene that is no longer
    // live.
    scene->loaded_ = false;
    // A separate list of checked references, because refreshing or destroying one root may change
    // roots_ or remove a root still to be visited.
    std::vector<Ref<Node>> roots;
    for (auto& r : scene->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (Node* n = r.get()) n->RefreshSubtree();
    for (auto& r : roots)
        if (Node* n = r.get()) Engine::Current().Destroy(n);
    // The earliest loaded remaining scene takes over. With A, B and C loaded and A active,
    // unloading A makes B active; unloading the last scene leaves null.
    if (impl.active == scene) {
        Scene* next = impl.loaded.empty() ? nullptr : impl.loaded.front().get();
        impl.active = next;
        RaiseReported(manager.activeSceneChanged, "activeSceneChanged", scene, next);
    }
    RaiseReported(manager.sceneUnloaded, "sceneUnloaded", scene);
}

Scene* SceneManager::Impl::Activate(SceneManager& manager, std::unique_ptr<Scene> owned, LoadSceneMode mode) {
    Impl& impl = *this;
    Scene* scene = owned.get();
    if (mode == LoadSceneMode::Single) {
        // Copied because UnloadNow erases from loaded. The new scene is not in that list yet, so
        // it is not unloaded with the others. With A active and B also loaded, loading C raises
        // activeSceneChanged for A to B, B to null and null to C.
        std::vector<Scene*> others;
        for (auto& s : impl.loaded) others.push_back(s.get());
        for (Scene* s : others) impl.UnloadNow(manager, s);
    }
    impl.loaded.push_back(std::move(owned));
    // Listed, marked loaded and, where due, made active before the refresh below, so components
    // waking up can already find their scene through the manager.
    scene->loaded_ = true;
    if (mode == LoadSceneMode::Single || !impl.active) {
        Scene* old = impl.active;
        impl.active = scene;
        RaiseReported(manager.activeSceneChanged, "activeSceneChanged", old, scene);
    }
    std::vector<Ref<Node>> roots;
    for (auto& r : scene->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (Node* n = r.get()) n->RefreshSubtree();
    return scene;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto it = impl_->registry.find(name);
    if (it == impl_->registry.end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto scene = std::unique_ptr<Scene>(new Scene(name, it->second.path, false));
    // A copy, so a builder that registers the same name again does not replace the function while
    // it is running.
    SceneBuilder builder = it->second.builder;
    Build(*scene, builder);
    Scene* raw = impl_->Activate(*this, std::move(scene), mode);
    RaiseReported(sceneLoaded, "sceneLoaded", raw, mode);
    return raw;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    auto it = impl_->registry.find(name);
    if (it == impl_->registry.end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        op->Complete();  // callers waiting on it go on; nothing was loaded
        return op;
    }
    auto load = std::make_unique<Impl::PendingLoad>();
    load->op = op;
    load->scene.reset(new Scene(name, it->second.path, false));
    load->builder = it->second.builder;
    load->mode = mode;
    // The operation exposes the scene before it is built. The pointer stays the same on
    // activation, since only ownership moves.
    op->SetScene(load->scene.get());
    impl_->loads.push_back(std::move(load));
    return op;
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
    bool isLoaded = std::any_of(impl_->loaded.begin(), impl_->loaded.end(), [&](auto& s) { return s.get() == scene; });
    if (!scene || !isLoaded) {
        Log::Warning("UnloadSceneAsync: the scene is not loaded");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->SetScene(scene);
    // The unload itself waits for the next Tick. A scene requested twice gets two entries; the
    // second finds it gone from loaded and just completes its operation.
    impl_->unloads.push_back({op, scene});
    return op;
}

void SceneManager::Tick() {
    // Taken out of the member first, so unloads requested by handlers wait for the next Tick and
    // do not alter the list being walked.
    auto unloads = std::move(impl_->unloads);
    impl_->unloads.clear();
    for (auto& u : unloads) {
        impl_->UnloadNow(*this, u.scene);
        u.op->Complete();
    }
    // Loads requested during this tick start next frame.
    size_t count = impl_->loads.size();
    for (size_t i = 0; i < count; ++i) {
        // The reference survives growth of loads during callbacks, because each entry is a
        // separate heap object and entries are erased only after the loop.
        Impl::PendingLoad& load = *impl_->loads[i];
        if (load.stage == 0) {
            load.op->SetProgress(0.5f);
            load.stage = 1;
            // The first tick only reports progress. The second builds, and activates in the same
            // pass if allowed; otherwise the load stays at stage 2 and is checked again each tick.
            continue;
        }
        if (load.stage == 1) {
            Build(*load.scene, load.builder);
            load.op->SetProgress(0.9f);
            load.stage = 2;
        }
        if (load.stage == 2 && load.op->allowSceneActivation()) {
            load.stage = 3;
            AsyncOperationPtr op = load.op;
            // This empties load.scene while the entry remains listed until the sweep below, which
            // is why AllScenes checks for null.
            Scene* scene = impl_->Activate(*this, std::move(load.scene), load.mode);
            op->Complete();
            RaiseReported(sceneLoaded, "sceneLoaded", scene, load.mode);
        }
    }
    std::erase_if(impl_->loads, [](auto& l) { return l->stage == 3; });
}

Scene* SceneManager::GetActiveScene() const { return impl_->active; }

Scene* SceneManager::GetOrCreateActiveScene() {
    if (impl_->active) return impl_->active;
    if (!impl_->loaded.empty()) {
        impl_->active = impl_->loaded.front().get();
        return impl_->active;
    }
    // Additive suffices: nothing is active here, so Activate makes the new scene active.
    Scene* scene = impl_->Activate(*this, std::unique_ptr<Scene>(new Scene("Untitled", "", false)), LoadSceneMode::Additive);
    RaiseReported(sceneLoaded, "sceneLoaded", scene, LoadSceneMode::Additive);
    return scene;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // Only addresses are compared, so a pointer to a scene that is gone is rejected without being
    // read.
    bool isLoaded = std::any_of(impl_->loaded.begin(), impl_->loaded.end(), [&](auto& s) { return s.get() == scene; });
    if (!scene || !isLoaded) return false;
    if (scene == impl_->active) return true;
    Scene* old = impl_->active;
    impl_->active = scene;
    RaiseReported(activeSceneChanged, "activeSceneChanged", old, scene);
    return true;
}

// Names need not be unique; the earliest loaded match wins.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : impl_->loaded)
        if (s->name() == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() const { return static_cast<int>(impl_->loaded.size()); }

// Indexes follow load order and shift down when an earlier scene is unloaded.
Scene* SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return impl_->loaded[static_cast<size_t>(index)].get();
}

Scene& SceneManager::persistentScene() { return *impl_->persistent; }

std::vector<Scene*> SceneManager::LiveScenes() const {
    std::vector<Scene*> out;
    out.reserve(impl_->loaded.size() + 1);
    out.push_back(impl_->persistent.get());
    for (auto& s : impl_->loaded) out.push_back(s.get());
    return out;
}

void SceneManager::ReleaseUnloaded() {
    std::erase_if(impl_->dying, [](auto& s) { return s->roots_.empty(); });
}

std::vector<Scene*> SceneManager::AllScenes() const {
    std::vector<Scene*> out = LiveScenes();
    for (auto& l : impl_->loads)
        if (l->scene) out.push_back(l->scene.get());
    for (auto& s : impl_->dying) out.push_back(s.get());
    return out;
}

void SceneManager::FreeAll() {
    // Cleared first, so teardown code asking for the active scene gets null instead of one being
    // freed. No unload events are raised, and the persistent scene loses its nodes last but
    // remains itself.
    impl_->active = nullptr;
    impl_->loads.clear();
    impl_->unloads.clear();
    impl_->dying.clear();
    impl_->loaded.clear();
    impl_->persistent->roots_.clear();
}

}  // namespace platform
