#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/skeleton/Attachment.h"

namespace platform {

// A set of attachments keyed by slot index and attachment name. Slots name the attachment they
// show; the skeleton's skin decides which image that name stands for.
class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Adds or replaces the attachment for (slot, name).
    void SetAttachment(int slotIndex, std::string name, Attachment attachment);
    const Attachment* GetAttachment(int slotIndex, std::string_view name) const;
    // Copies every attachment of `other` in; the other skin's attachments win on equal keys.
    void AddSkin(const Skin& other);
    // The same for a skin that may not have been found; null adds nothing.
    void AddSkin(const Skin* other) {
        if (other) AddSkin(*other);
    }

    struct Entry {
        int slotIndex;
        std::string name;
        const Attachment* attachment;
    };
    // Every attachment, by slot index then name.
    std::vector<Entry> Attachments() const;
    size_t size() const { return attachments_.size(); }
    bool empty() const { return attachments_.empty(); }

private:
    struct Key {
        int slotIndex;
        std::string name;
    };
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.slotIndex != b.slotIndex) return a.slotIndex < b.slotIndex;
            return std::string_view(a.name) < std::string_view(b.name);
        }
    };

    std::string name_;
    std::map<Key, Attachment, KeyLess> attachments_;
};

}  // namespace platform
