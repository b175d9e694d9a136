#pragma once
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Compat.h"

namespace platform {

// Objects keep their members in insertion order, so records are written in member order.
using Json = nlohmann::ordered_json;

// A float member is written as its shortest decimal form (0.1, not 0.10000000149011612); it
// reads back as the same float.
inline double JsonFloat(float value) {
    char text[32];
    auto [end, ec] = compat::to_chars(text, text + sizeof text, value);
    if (ec != std::errc() || !std::isfinite(value)) return double(value);
    double shortest = 0;
    compat::from_chars(text, end, shortest);
    return shortest;
}
template <class T>
const T& JsonMember(const T& value) { return value; }
inline double JsonMember(float value) { return JsonFloat(value); }
inline Json JsonMember(const std::vector<float>& values) {
    Json array = Json::array();
    for (float v : values) array.push_back(JsonFloat(v));
    return array;
}

#define VELMORA_JSON_TO(member) nlohmann_json_j[#member] = ::platform::JsonMember(nlohmann_json_t.member);

// Defines to_json/from_json for a plain record, members in the order given. Reading keeps the
// default value of a member the text does not name. Use it at namespace scope of the record.
#define VELMORA_JSON_RECORD(Type, ...)                                                            \
    inline void to_json(::platform::Json& nlohmann_json_j, const Type& nlohmann_json_t) {         \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VELMORA_JSON_TO, __VA_ARGS__))                    \
    }                                                                                             \
    inline void from_json(const ::platform::Json& nlohmann_json_j, Type& nlohmann_json_t) {       \
        const Type nlohmann_json_default_obj{};                                                   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))    \
    }

// Compact text of a value (no spaces). Invalid UTF-8 in strings is replaced, never thrown.
template <class T>
std::string ToJsonText(const T& value) {
    try {
        Json j = value;
        return j.dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (...) {
        return {};
    }
}

// Parses text into a value. On failure returns false, leaves `out` as it was and puts a
// one-line reason in `error`.
template <class T>
bool FromJsonText(std::string_view text, T& out, std::string& error) {
    try {
        T value = Json::parse(text.begin(), text.end()).template get<T>();
        out = std::move(value);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

template <class T>
std::optional<T> FromJsonText(std::string_view text, std::string& error) {
    T value{};
    if (!FromJsonText(text, value, error)) return std::nullopt;
    return value;
}

}  // namespace platform
