#include "foundation/Singleton.h"

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/RuntimeContext.h"

namespace {

struct QuitWatch {
    // Shared with the subscription on the watched engine's quit event, which sets it.
    std::shared_ptr<bool> quitting;
    // Held only by that subscription: it expires when that engine (and with it its event) is
    // gone, which tells a new engine apart from the old one.
    std::weak_ptr<int> watchedEngine;
};

QuitWatch& Watch() { return platform::RuntimeContext::State<QuitWatch>(); }

}  // namespace

bool Singleton<void>::Quitting() {
    QuitWatch& w = Watch();
    // The flag counts only while the watched engine's subscription lives. One left by an engine
    // that is gone is ignored, and with no engine running the answer is false.
    if (w.quitting && *w.quitting && !w.watchedEngine.expired()) return true;
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine && engine->quitting();
}

void Singleton<void>::WatchQuit() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    QuitWatch& w = Watch();
    // A living token means the watch still stands, so repeated calls add no second subscription.
    if (!engine || !w.watchedEngine.expired()) return;
    auto token = std::make_shared<int>(0);
    w.watchedEngine = token;
    w.quitting = std::make_shared<bool>(false);
    // The lambda has to hold the token: otherwise it would die when this call returns and the
    // watch would look expired at once.
    engine->quitStarted.Add([token, flag = w.quitting] { *flag = true; });
}

std::string Singleton<void>::Message(std::string_view typeName, std::string_view text) {
    std::string line = "[Singleton <";
    line += typeName;
    line += ">] ";
    line += text;
    return line;
}

void Singleton<void>::WarnQuitting(std::string_view typeName) {
    platform::Log::Warning(Message(typeName, "Instance will not be returned because app is quitting"));
}

void Singleton<void>::WarnSurplus(std::string_view typeName) {
    platform::Log::Warning(Message(typeName, "There should never be more than one instance"));
}

void Singleton<void>::ErrorMissing(std::string_view typeName) {
    platform::Log::Error(Message(typeName, "An instance is needed in the scene and no exists"));
}

bool Singleton<void>::HasEngine(std::string_view typeName) {
    if (platform::Engine::CurrentOrNull()) return true;
    platform::Log::Error(Message(typeName, "No engine is running, so there are no scenes to look in"));
    return false;
}
