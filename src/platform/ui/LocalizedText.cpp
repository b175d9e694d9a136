/*
 * Keeps the text in step with the current language: OnEnable connects to the table's event before
 * refreshing, and OnDisable disconnects, so a disabled text ignores language changes.
 */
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
    languageChanged_ = LocalizationTable::languageChanged.Connect(this, &LocalizedText::OnLanguageChanged);
    Refresh();
}

void LocalizedText::OnDisable() { languageChanged_.Disconnect(); }

}  // namespace platform
