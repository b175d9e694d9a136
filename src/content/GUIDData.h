#pragma once
#include <string>

class StoryContentLoader;

// Gives an object a persistent identity: a v4 UUID made when it was created without one.
class GUIDData {
public:
    GUIDData();
    // An empty `guid` is replaced by a new one; any other value is kept as it is.
    explicit GUIDData(std::string guid);
    virtual ~GUIDData() = default;

    const std::string& GUID() const { return _guid; }

protected:
    GUIDData(const GUIDData&) = default;
    GUIDData& operator=(const GUIDData&) = default;
    GUIDData(GUIDData&&) = default;
    GUIDData& operator=(GUIDData&&) = default;

private:
    friend class StoryContentLoader;
    std::string _guid;
};
