#pragma once

#include <functional>
#include <map>

#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"

// The survival list: "ini/survival/base_ui.xml" with the entries of "ini/survival/levels.xml"
// (its "levels" element: children with "number", "lives", "price"). Each item of the UI's node
// "levels" named by a number n is the entry n: its labels "price" and "lives" show the entry, and
// choosing it starts the survival battle of level n when the player's gold reaches the price,
// else opens the shop.
class SurvivalLayer : public sx::LayerExt {
public:
    static constexpr const char* kLevels = "ini/survival/levels.xml";
    static constexpr const char* kUi = "ini/survival/base_ui.xml";
    struct Entry {
        int number = 0;
        int lives = 0;
        int price = 0;
    };
    using Start = std::function<void(int level)>;
    using Shop = std::function<void()>;

    // Null, logged, when either file is missing: the list is then unavailable.
    static sx::IntrusivePtr<SurvivalLayer> create(Start start, Shop shop);
    void choose(int number);
    const std::map<int, Entry>& getEntries() const { return _entries; }

private:
    bool build();

    std::map<int, Entry> _entries;
    Start _start;
    Shop _shop;
};
