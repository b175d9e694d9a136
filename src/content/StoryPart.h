#pragma once
#include <string>
#include <vector>

class ForkData;
class ForkPart;
class StoryContentLoader;
class StoryUnit;
class VariantUnit;

// An ordered list of units; optionally a choice part, a fork value to remember or a fork to resolve.
class StoryPart {
public:
    StoryPart() = default;
    // A part put together in code rather than loaded (tools and scene builders).
    StoryPart(std::string name, std::vector<const StoryUnit*> units)
        : _name(std::move(name)), _units(std::move(units)) {}

    const std::string& name() const { return _name; }
    int Length() const { return static_cast<int>(_units.size()); }
    bool Variable() const { return _variable; }
    const ::ForkData* ForkData() const { return _forkData; }
    const ::ForkPart* ForkPart() const { return _forkPart; }
    const std::vector<const StoryUnit*>& GetUnits() const { return _units; }

    // The first unit when it offers choices (a skin changer counts); none otherwise, and none
    // for a part without units.
    const VariantUnit* GetVariantUnit() const;

private:
    friend class StoryContentLoader;
    std::string _name;
    std::vector<const StoryUnit*> _units;
    bool _variable = false;
    const ::ForkData* _forkData = nullptr;
    const ::ForkPart* _forkPart = nullptr;
};
