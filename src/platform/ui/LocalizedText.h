#pragma once
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Text.h"

namespace platform {

// A Text whose content is the localization table's text for `key` in the current language.
// While enabled it follows the table's language-changed event; on enable it reads the key
// again, in case the language changed while it was disabled. An empty key leaves the text as
// it was set.
class LocalizedText : public Text {
public:
    const std::string& key() const { return key_; }
    // Reads the text for the new key at once when enabled (otherwise on enable).
    void SetKey(std::string_view key);
    // Reads the text for the key again.
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLanguageChanged() { Refresh(); }
    std::string key_;
    ScopedConnection languageChanged_;
};

}  // namespace platform
