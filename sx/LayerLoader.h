#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sx/LayerExt.h"

namespace eng {
class ProgressTimer;
}

namespace sx {

// A loading screen that preloads images through the engine's asynchronous texture cache, one at
// a time, shows the progress in a bar and calls onFinished exactly once when all are in (and the
// minimal duration, when set, has passed).
//
// The layer decides: the percentage is 100 * loaded / count, capped by the elapsed share of the
// minimal duration, within 0..100 (0 before anything has loaded, 100 with nothing to load). The
// end is checked every frame and at every completion, so a loader with nothing to load finishes
// on its first frame, after the caller has had the chance to set a minimal duration. An image
// that fails to load counts as done (the texture cache logs it). Completions are matched by image
// name: a late one for an image the one-second watchdog already counted is ignored. The layer
// works while it is in the running scene; it is kept alive until its pending load answers.
// Layout: a node "barnode" at "frame:0x-0.1" holding "bg" (progbar1) and the bar "timer"
// (progbar2, filling from the left); the layer sits at (W/2, H/3); then "ini/loadprogress.xml".
class LayerLoader : public LayerExt {
public:
    using Finished = std::function<void()>;

    static IntrusivePtr<LayerLoader> create(const std::vector<std::string>& images, Finished onFinished,
                                            bool report = false);
    bool init(const std::vector<std::string>& images, Finished onFinished, bool report);

    // Above 0: loading is not finished before that many seconds.
    void setMinimalLoadingDuration(float seconds) { _minimalDuration = seconds; }
    float getLoadingPercent() const;
    bool isFinished() const { return _finished; }
    size_t getLoadedCount() const { return _loaded; }

    void update(float dt) override;

protected:
    // Told the percentage every half second when reporting is on; the online connector's hook.
    virtual void reportProgress(float percent) { (void)percent; }

private:
    using LayerExt::init;
    void startCurrent();
    void onImageLoaded(const std::string& name);
    void advance();
    void checkEnd();

    std::vector<std::string> _images;
    Finished _onFinished;
    bool _report = false;
    size_t _loaded = 0;
    float _elapsed = 0;
    float _minimalDuration = 0;
    float _sinceCompletion = 0;
    float _sinceReport = 0;
    bool _finished = false;
    eng::ProgressTimer* _bar = nullptr;
};

}  // namespace sx
