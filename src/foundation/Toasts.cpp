/*
 * Hands the key to Shown as an owned string, or writes an info line when Shown is empty.
 */
#include "foundation/Toasts.h"

#include "platform/core/Log.h"

void Toasts::Show(std::string_view key, int number) {
    if (Shown.empty()) {
        platform::Log::Info("Toast " + std::string(key) + " (" + std::to_string(number) + "), none to show it");
        return;
    }
    Shown.Raise(std::string(key), number);
}
