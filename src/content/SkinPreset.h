#pragma once
#include <string>
#include <string_view>
#include <vector>

class StoryContentLoader;

namespace Velmora2::Castomization {

class SkinDataBase;

// One authored outfit: skin names looked up in its catalogue.
class SkinPreset {
public:
    const std::string& name() const { return _name; }
    const SkinDataBase* DataBase() const { return _dataBase; }
    const std::vector<std::string>& Skins() const { return _skins; }

    // The price of an outfit is the price of its first skin in the preset's catalogue; a skin
    // that is not there reads as free and is never written (a warning says which).
    int Price() const;
    void Price(int value) const;

    // Editing the outfit (content tools, tests).
    void Add(std::string skin);
    void RemoveLast();
    void Replace(int index, std::string skin);
    bool Contains(std::string_view skin) const;
    void RemoveAt(int index);

private:
    friend class ::StoryContentLoader;
    std::string _name;
    const SkinDataBase* _dataBase = nullptr;
    std::vector<std::string> _skins;
};

}  // namespace Velmora2::Castomization
