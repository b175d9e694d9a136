/*
 * Makes a v4 UUID when no identity is given.
 */
#include "content/GUIDData.h"

#include "platform/store/Uuid.h"

GUIDData::GUIDData() : _guid(platform::Uuid::NewV4()) {}

GUIDData::GUIDData(std::string guid) : _guid(std::move(guid)) {
    if (_guid.empty()) _guid = platform::Uuid::NewV4();
}
