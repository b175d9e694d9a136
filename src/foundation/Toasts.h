#pragma once
#include <string>
#include <string_view>

#include "platform/core/ContextEvent.h"

// A short message that tells the player something happened (a picture shared, skip stopped, a
// price that cannot be paid). The menu layer's toast connects to Shown and shows the text of
// `key` for a moment, "{0}" standing for `number`; with nothing connected it only goes to the log.
class Toasts {
public:
    struct ShownTag;
    static inline platform::ContextEvent<ShownTag, std::string, int> Shown{};

    static void Show(std::string_view key, int number = 0);
};
