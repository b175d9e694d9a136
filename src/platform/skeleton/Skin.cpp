/*
 * Stores and finds a skin's attachments in a map ordered by slot index, then name, where adding
 * under an existing key replaces what was there.
 */
#include "platform/skeleton/Skin.h"

namespace platform {

namespace {
// Lets GetAttachment search without building a std::string; KeyLess compares it with a stored Key.
struct KeyView {
    int slotIndex;
    std::string_view name;
};
}  // namespace

void Skin::SetAttachment(int slotIndex, std::string name, Attachment attachment) {
    attachments_.insert_or_assign(Key{slotIndex, std::move(name)}, std::move(attachment));
}

const Attachment* Skin::GetAttachment(int slotIndex, std::string_view name) const {
    auto it = attachments_.find(KeyView{slotIndex, name});
    return it == attachments_.end() ? nullptr : &it->second;
}

void Skin::AddSkin(const Skin& other) {
    if (&other == this) return;
    for (const auto& [key, attachment] : other.attachments_) attachments_.insert_or_assign(key, attachment);
}

std::vector<Skin::Entry> Skin::Attachments() const {
    std::vector<Entry> out;
    out.reserve(attachments_.size());
    // The entries point into the map, so they must not outlive this skin.
    for (const auto& [key, attachment] : attachments_) out.push_back({key.slotIndex, key.name, &attachment});
    return out;
}

}  // namespace platform
