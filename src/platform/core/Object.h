#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace platform {

// Liveness shared between an object and every handle to it; outlives the object.
struct Life {
    bool alive = true;       // false once the object has been freed
    bool destroying = false; // destruction requested, the object is freed at the end of the frame
};

// Base of nodes and components: an identity and a liveness token.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return id_; }
    // True from the moment destruction was requested until the object is freed.
    bool IsDestroying() const { return life_->destroying; }
    const std::shared_ptr<Life>& life() const { return life_; }

private:
    uint64_t id_;
    std::shared_ptr<Life> life_;
};

// Weak handle: reads as empty once its object is freed, so nothing touches freed memory.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), life_(object ? object->life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Alive and not being destroyed: what game code means by "exists".
    bool Exists() const { return life_ && life_->alive && !life_->destroying; }
    void Reset() { ptr_ = nullptr; life_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Life> life_;
};

// Demangled C++ name of a type, with its namespaces ("Velmora2::UI::MainUIRouter").
std::string DemangledTypeName(const std::type_info& info);
template <class T>
std::string TypeName() { return DemangledTypeName(typeid(T)); }

}  // namespace platform
