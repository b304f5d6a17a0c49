#pragma once

#include <string>

#include "engine/math/Color.h"
#include "sx/Singlton.h"

// The place for an on-screen log of the online traffic. The connector hands it every request and
// answer; nothing is shown yet, so every operation does nothing.
class LogLayer : public sx::Singlton<LogLayer> {
public:
    void log(const std::string& text, const eng::Color3B& colour) {
        (void)text;
        (void)colour;
    }
    void show() {}
    void hide() {}
    void update(float dt) { (void)dt; }
    void refreshCursor() {}

private:
    friend class sx::Singlton<LogLayer>;
    LogLayer() = default;
};
