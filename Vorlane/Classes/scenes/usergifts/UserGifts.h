#pragma once

#include <string>
#include <vector>

#include "support/Award.h"
#include "support/OnceLock.h"
#include "sx/IntrusivePtr.h"
#include "sx/LayerExt.h"

// The scheduled gift a battle offers: the next award of "ini/usersgift.xml" (element "awards"),
// counted by the player data's "gift_counter". Only bonus-item awards are offered: the node
// "gifts/" + item number shows which, "gifts/count" the count above 1. "get_gift" hands it out,
// counts it and saves, once, and the window goes.
class UserGifts : public sx::LayerExt {
public:
    static constexpr const char* kFile = "ini/usersgift.xml";
    static constexpr const char* kLayout = "ini/usersgift/layer.xml";
    static constexpr const char* kCounterKey = "gift_counter";

    // Null when "useUsersGift" is off, the files are missing or the next award is no bonus item.
    static sx::IntrusivePtr<UserGifts> create(const std::string& file = kFile,
                                              const std::string& layout = kLayout);

    // True when it gave the gift; a second press does nothing.
    bool getGift();
    Callback get_callback_by_description(const std::string& name) override;

private:
    std::vector<sx::IntrusivePtr<Award>> _awards;
    int _counter = 0;
    OnceLock _lock;
};
