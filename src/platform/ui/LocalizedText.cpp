#include "platform/ui/LocalizedText.h"

#include "platform/store/LocalizationTable.h"

namespace platform {

void LocalizedText::SetKey(std::string_view key) {
    key_ = key;
    if (isActiveAndEnabled()) Refresh();
}

void LocalizedText::Refresh() {
    if (key_.empty()) return;
    SetText(LocalizationTable::Localize(key_));
}

void LocalizedText::OnEnable() {
    if (!subscribed_) {
        LocalizationTable::languageChanged.Add(this, &LocalizedText::OnLanguageChanged);
        subscribed_ = true;
    }
    Refresh();
}

void LocalizedText::OnDisable() {
    if (subscribed_) {
        LocalizationTable::languageChanged.Remove(this, &LocalizedText::OnLanguageChanged);
        subscribed_ = false;
    }
}

}  // namespace platform
