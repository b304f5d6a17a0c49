#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Backend.h"
#include "engine/render/RenderDevice.h"

namespace app {

// Timed input read from a text file, fed to the view as if a person did it (the host's --input).
//
// One command a line, "#" starts a comment; coordinates are design points (origin bottom left):
//   FRAME tap X Y                 press and release at a point (release one frame later)
//   FRAME drag X1 Y1 X2 Y2 [N]    press at the first point, move over N frames (default 10) to the
//                                 second, release there
//   FRAME wheel X Y STEPS         the mouse at a point, the wheel turned (positive: away)
//   FRAME key NAME                press and release a key named as data files name it (BACK...)
//   FRAME shot FILE               write that frame to a PNG file
//   FRAME quit                    close the window
// FRAME counts the frames from the first one (0). Lines need not be in order. The host runs a
// script in counted frames (1/60 s of game time each), up to its last step unless told otherwise.
class ScriptedInput {
public:
    struct Step {
        enum class Kind { Press, Move, Release, Wheel, Key, Shot, Quit };
        std::uint64_t frame = 0;
        Kind kind = Kind::Press;
        eng::Vec2 point;
        float amount = 0;
        eng::KeyCode key = eng::KeyCode::None;
        std::string file;
    };

    // False, with `error` naming the line, when the text is not a script.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);

    // Feeds what is due at this frame to the view; false once "quit" is reached.
    bool feed(std::uint64_t frame, eng::View& view);
    const std::vector<Step>& steps() const { return _steps; }
    // The frame of the last step (0 for an empty script).
    std::uint64_t lastFrame() const { return _steps.empty() ? 0 : _steps.back().frame; }
    // Screenshots asked for and written so far.
    int shotsAsked() const { return _shotsAsked; }
    int shotsWritten() const { return *_shotsWritten; }

private:
    std::vector<Step> _steps;  // by frame, then in file order
    size_t _next = 0;
    int _shotsAsked = 0;
    std::shared_ptr<int> _shotsWritten = std::make_shared<int>(0);
};

// A backend that plays a script on top of another one's own events.
class ScriptedBackend : public eng::Backend {
public:
    ScriptedBackend(std::unique_ptr<eng::Backend> inner, ScriptedInput script)
        : _inner(std::move(inner)), _script(std::move(script)) {}

    std::unique_ptr<eng::RenderDevice> createRenderDevice() override { return _inner->createRenderDevice(); }
    std::unique_ptr<eng::AudioDevice> createAudioDevice() override { return _inner->createAudioDevice(); }
    std::unique_ptr<eng::HttpTransport> createHttpTransport() override {
        return _inner->createHttpTransport();
    }
    eng::Size getFrameSize() const override { return _inner->getFrameSize(); }
    bool pollEvents(eng::View& view) override;
    void present() override { _inner->present(); }
    void waitForNextFrame(double interval) override { _inner->waitForNextFrame(interval); }
    void showMessageBox(const std::string& title, const std::string& text) override {
        _inner->showMessageBox(title, text);
    }
    bool openUrl(const std::string& url) override { return _inner->openUrl(url); }
    std::string getLanguageCode() const override { return _inner->getLanguageCode(); }

    eng::Backend* inner() const { return _inner.get(); }
    const ScriptedInput& script() const { return _script; }

private:
    std::unique_ptr<eng::Backend> _inner;
    ScriptedInput _script;
    std::uint64_t _frame = 0;
};

}  // namespace app
