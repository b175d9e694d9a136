/*
 * Test doubles that turn engine calls into strings in a list owned by the test. Component hooks
 * that are recorded go through Record, which adds the entry before it runs the test's callback, so
 * calls made from the callback come later in the list. The list is held by plain pointer and must
 * outlive the probes, as teardown writes to it too.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

// Records every lifecycle call it receives as "tag.Hook" into a shared list.
class Probe : public platform::Component {
public:
    Probe(std::vector<std::string>* calls, std::string tag) : calls_(calls), tag_(std::move(tag)) {}
    std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;
    int updates = 0;

protected:
    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override { Record("OnEnable", onEnable); }
    void Start() override { Record("Start", onStart); }
    // With recordUpdates off the update is still counted and onUpdate still runs, but no entry is
    // made.
    void Update() override { ++updates; if (recordUpdates) Record("Update", onUpdate); else if (onUpdate) onUpdate(*this); }
    // Unlike Update, this skips its callback as well when recordUpdates is off.
    void LateUpdate() override { if (recordUpdates) Record("LateUpdate", onLateUpdate); }
    void OnDisable() override { Record("OnDisable", onDisable); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause" : "Resume", nullptr); }
    void OnApplicationQuit() override { Record("Quit", nullptr); }

public:
    bool recordUpdates = true;

private:
    // A null list drops the entry, not the callback.
    void Record(const char* hook, const std::function<void(Probe&)>& then) {
        if (calls_) calls_->push_back(tag_ + "." + hook);
        if (then) then(*this);
    }
    std::vector<std::string>* calls_;
    std::string tag_;
};

// Frame hooks that record the drawing phases.
class HookProbe : public platform::IFrameHooks {
public:
    // The list must not be null here, as the hooks use it unchecked.
    explicit HookProbe(std::vector<std::string>* calls) : calls_(calls) {}
    void PollInput() override { calls_->push_back("input"); }
    void Draw() override { calls_->push_back("draw"); }
    void EndOfFrame() override { calls_->push_back("hooks.EndOfFrame"); }
private:
    std::vector<std::string>* calls_;
};
