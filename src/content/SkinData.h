#pragma once
#include <string>

#include "content/GUIDData.h"

class StoryContentLoader;

namespace Velmora2::Castomization {

// One skin of the heroine's skeleton in the catalogue; its GUID identifies it in saved outfits.
class SkinData : public GUIDData {
public:
    SkinData() = default;
    SkinData(std::string name, std::string preview, bool isPermanent)
        : _name(std::move(name)), _preview(std::move(preview)), _isPremanent(isPermanent) {}
    // An authored item; an empty guid gets a new one.
    SkinData(std::string guid, std::string name, std::string preview, bool isPermanent, int basicPrice)
        : GUIDData(std::move(guid)), _name(std::move(name)), _preview(std::move(preview)),
          _isPremanent(isPermanent), _basicPrice(basicPrice) {}

    const std::string& Name() const { return _name; }
    // Picture name of the wardrobe tile; empty when the skin has none.
    const std::string& Preview() const { return _preview; }
    bool IsPremanent() const { return _isPremanent; }
    int BasicPrice() const { return _basicPrice; }
    // The current crystal price, kept in the preferences store under Name() + "priceSaveKey";
    // the basic price until it is first written. 0 or less: owned or free.
    int Price() const;
    // Const because the price lives in the store, not in the catalogue item.
    void Price(int value) const;
    std::string PriceSaveKey() const;

private:
    friend class ::StoryContentLoader;
    std::string _name;
    std::string _preview;
    bool _isPremanent = false;
    int _basicPrice = 0;
};

}  // namespace Velmora2::Castomization
