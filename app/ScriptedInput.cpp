/*
 * Turns a text script into a list of timed steps and plays them into the view as mouse, touch and
 * key events. Parsing expands a command into one or more steps and sorts them by frame; feeding
 * walks that list with a cursor that moves forward only, so frames must be passed in rising order.
 * The backend wrapper ties this to the frame loop: a poll first lets the wrapped backend deliver
 * its own events, then feeds the steps due at the wrapper's frame counter.
 */
#include "app/ScriptedInput.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/View.h"
#include "engine/render/Image.h"

namespace app {

namespace {

constexpr int kTouchId = 0;  // the one the mouse uses: a script stands in for it
constexpr int kDragFrames = 10;

using Kind = ScriptedInput::Step::Kind;

ScriptedInput::Step step(std::uint64_t frame, Kind kind, eng::Vec2 point = {}) {
    ScriptedInput::Step s;
    s.frame = frame;
    s.kind = kind;
    s.point = point;
    return s;
}

// Reads the rest of a line into numbers; false when one is missing or extra words follow.
bool numbers(std::istringstream& in, std::initializer_list<float*> out, int* optional = nullptr) {
    for (float* value : out)
        if (!(in >> *value)) return false;
    // At the end of the line this read fails before touching the value, so the caller's default
    // stays. A word that is no number sets it to 0 and leaves the stream failed, so the test for
    // extra words passes; the caller's `n > 0` is what rejects such a line.
    if (optional) in >> *optional;
    std::string extra;
    return !(in >> extra);
}

}  // namespace

bool ScriptedInput::parse(const std::string& text, std::string& error) {
    // Filled apart from `_steps` and moved there at the very end, so a text that fails leaves the
    // earlier steps and position alone. That is also why a branch may push steps before `ok` is
    // tested.
    std::vector<Step> steps;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        // Signed, so that "-1" is seen as negative and refused below; read as unsigned it would
        // wrap to a huge frame number.
        long long frame = 0;
        std::string command;
        if (!(in >> frame)) {
            std::string word;
            if (std::istringstream(line) >> word) {
                error = "line " + std::to_string(number) + ": a frame number first, not '" + word + "'";
                return false;
            }
            continue;  // blank
        }
        const auto f = static_cast<std::uint64_t>(frame);
        bool ok = frame >= 0 && static_cast<bool>(in >> command);
        if (ok && command == "tap") {
            float x = 0, y = 0;
            ok = numbers(in, {&x, &y});
            steps.push_back(step(f, Kind::Press, {x, y}));
            steps.push_back(step(f + 1, Kind::Release, {x, y}));
        } else if (ok && command == "drag") {
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            int n = kDragFrames;
            ok = numbers(in, {&x1, &y1, &x2, &y2}, &n) && n > 0;
            const eng::Vec2 a{x1, y1}, b{x2, y2};
            steps.push_back(step(f, Kind::Press, a));
            // Each move covers an equal share of the way. A drag at frame 20 from x 0 to x 100
            // with n = 4 moves to 25, 50, 75 and 100 at frames 21 to 24, and the release falls on
            // frame 24 as well.
            for (int i = 1; ok && i <= n; ++i)
                steps.push_back(step(f + i, Kind::Move, a + (b - a) * (static_cast<float>(i) / n)));
            steps.push_back(step(f + n, Kind::Release, b));
        } else if (ok && command == "wheel") {
            float x = 0, y = 0, amount = 0;
            ok = numbers(in, {&x, &y, &amount});
            steps.push_back(step(f, Kind::Wheel, {x, y}));
            steps.back().amount = amount;
        } else if (ok && command == "key") {
            std::string name, extra;
            ok = static_cast<bool>(in >> name) && !(in >> extra);
            const eng::KeyCode key = eng::keyCodeFromName(name);
            if (ok && key == eng::KeyCode::None) {
                error = "line " + std::to_string(number) + ": no key is called '" + name + "'";
                return false;
            }
            steps.push_back(step(f, Kind::Key));
            steps.back().key = key;
        } else if (ok && command == "shot") {
            std::string file, extra;
            ok = static_cast<bool>(in >> file) && !(in >> extra);
            steps.push_back(step(f, Kind::Shot));
            steps.back().file = file;
        } else if (ok && command == "quit") {
            std::string extra;
            ok = !(in >> extra);
            steps.push_back(step(f, Kind::Quit));
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": cannot read '" + line + "'";
            return false;
        }
    }
    // Must be stable: a drag's last move and its release share a frame, and the release has to
    // stay second.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    _steps = std::move(steps);
    _next = 0;
    return true;
}

bool ScriptedInput::load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the input script [" + path + "]";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!parse(text.str(), error)) {
        error = "[" + path + "] " + error;
        return false;
    }
    return true;
}

bool ScriptedInput::feed(std::uint64_t frame, eng::View& view) {
    // `<=` also plays steps whose frame has already gone by, so a skipped frame number loses
    // nothing.
    for (; _next < _steps.size() && _steps[_next].frame <= frame; ++_next) {
        const Step& s = _steps[_next];
        const eng::Vec2 p = view.designToFrame(s.point);
        switch (s.kind) {
            case Kind::Press:
                view.mouseMove(p.x, p.y);
                view.touchBegan(kTouchId, p.x, p.y);
                view.mouseDown(eng::MouseButton::Left, p.x, p.y);
                break;
            case Kind::Move:
                view.touchMoved(kTouchId, p.x, p.y);
                view.mouseMove(p.x, p.y);
                break;
            case Kind::Release:
                view.touchEnded(kTouchId, p.x, p.y);
                view.mouseUp(eng::MouseButton::Left, p.x, p.y);
                break;
            case Kind::Wheel:
                // The scroll call takes no position, so the pointer is put in place first.
                view.mouseMove(p.x, p.y);
                view.mouseScroll(0, s.amount);
                break;
            case Kind::Key:
                view.keyPressed(s.key);
                view.keyReleased(s.key);
                break;
            case Kind::Shot: {
                ++_shotsAsked;
                // The picture comes later, so the callback keeps its own file name and a share of
                // the counter instead of a pointer to this object. Copies of a ScriptedInput share
                // the written count, but each has its own asked count.
                eng::Director::getInstance()->captureNextFrame(
                    [file = s.file, written = _shotsWritten](eng::RefPtr<eng::Image> image) {
                        if (image && image->saveToPNG(file)) {
                            ++*written;
                            std::printf("screenshot written to %s\n", file.c_str());
                        } else {
                            eng::log("input script: screenshot [%s] not written", file.c_str());
                        }
                    });
                break;
            }
            case Kind::Quit:
                // The return skips the loop's own increment; without this one a later call would
                // stop at the same step again.
                ++_next;
                return false;
        }
    }
    return true;
}

bool ScriptedBackend::pollEvents(eng::View& view) {
    if (!_inner->pollEvents(view)) return false;
    view.setFrameSize(_inner->getFrameSize());  // so that design points land where they are drawn
    // The first poll feeds frame 0. The counter goes up once a poll, so it matches the loop's
    // frames as long as the loop polls once a frame.
    return _script.feed(_frame++, view);
}

}  // namespace app
