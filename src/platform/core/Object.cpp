/*
 * Gives each object a process-wide id and a shared liveness record, which the destructor marks
 * dead so handles that outlive the object read as empty.
 */
#include "platform/core/Object.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace platform {

namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : id_(nextId.fetch_add(1, std::memory_order_relaxed)), life_(std::make_shared<Life>()) {}

Object::~Object() {
    life_->alive = false;
    life_->destroying = true;
}

std::string DemangledTypeName(const std::type_info& info) {
    int status = 0;
    // The demangler returns a malloc'd buffer, hence the free below.
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    if (status != 0 || !demangled) return info.name();
    std::string name(demangled);
    std::free(demangled);
    return name;
}

}  // namespace platform
