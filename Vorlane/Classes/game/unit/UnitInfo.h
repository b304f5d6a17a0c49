#pragma once

#include <map>
#include <string>

#include "sx/Singlton.h"

// Summaries of unit descriptions, read on first request ("ini/units/" + name + ".xml", its
// "template" attributes merged in): what wave icons, route checks and menus need to know of a
// unit without making one.
class sxUnitInfo : public sx::Singlton<sxUnitInfo> {
public:
    struct Info {
        int layer = 0;
        int type = 0;
        float radius = 0;
        float damage = 0;
        float health = 0;
        float armor = 0;
        float velocity = 0;
    };

    // Zeros for a name that is not valid or has no readable description; only found units are
    // kept, so names from outside never fill the cache.
    const Info& fetch(const std::string& name);
    // True when the summary is kept or the description exists (it is then fetched).
    bool isUnitExist(const std::string& name);
    void clear() { _infos.clear(); }

private:
    friend class sx::Singlton<sxUnitInfo>;
    sxUnitInfo() = default;

    std::map<std::string, Info> _infos;
};
