#pragma once

#include <map>
#include <string>

#include "sx/Singlton.h"

// The shop's amounts, "ini/shop/default_params.xml": children of the first element with "name"
// and "value". "free_" + word is what a rewarded video for that currency grants, "gift_" + word
// what a gift of it grants; the words are "gold", "fuel", "gear" and "ticket". Read once.
class ShopParams : public sx::Singlton<ShopParams> {
public:
    static constexpr const char* kFile = "ini/shop/default_params.xml";
    // What a video or a gift below 1 grants instead.
    static constexpr int kDefaultAmount = 10;

    void onCreate() override { load(kFile); }
    void load(const std::string& file);
    // The entry's value; 0 when there is none.
    int value(const std::string& name) const;
    // The currency kind of a word ("gold" -> Gold...); -1 for any other word.
    static int kindOfWord(const std::string& word);
    // The amount an entry grants: its value, or kDefaultAmount (logged) when that is below 1.
    int amount(const std::string& name) const;

private:
    friend class sx::Singlton<ShopParams>;
    ShopParams() = default;
    std::map<std::string, int> _values;
};
