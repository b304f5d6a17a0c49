#pragma once

#include "sx/Singlton.h"

#include <string>

// Named game events with an amount. No achievement definitions are in force: a report changes
// nothing.
class Achievements : public sx::Singlton<Achievements> {
public:
    void process(const std::string& /*event*/, int /*amount*/) {}

private:
    friend class sx::Singlton<Achievements>;
    Achievements() = default;
};
