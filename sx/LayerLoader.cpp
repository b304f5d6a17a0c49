/*
 * Loads a list of images one after another and moves a progress bar until the list is done. init()
 * builds the bar and requests the first image; each accepted answer raises the index _loaded and
 * requests the next. update() adds up time, drives the bar and the reports, and steps in when an
 * answer is overdue. Both paths meet in checkEnd(), which calls the owner's callback.
 */
#include "sx/LayerLoader.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "sx/common/Conversions.h"

namespace sx {

namespace {
constexpr float kWatchdogSeconds = 1;
constexpr float kReportSeconds = 0.5f;
}  // namespace

IntrusivePtr<LayerLoader> LayerLoader::create(const std::vector<std::string>& images, Finished onFinished,
                                              bool report) {
    auto layer = make_intrusive<LayerLoader>();
    return layer->init(images, std::move(onFinished), report) ? layer : nullptr;
}

bool LayerLoader::init(const std::vector<std::string>& images, Finished onFinished, bool report) {
    if (!LayerExt::init()) return false;
    _images = images;
    _onFinished = std::move(onFinished);
    _report = report;

    auto barnode = eng::Node::create();
    barnode->setName("barnode");
    barnode->setPosition(strToPoint("frame:0x-0.1"));
    auto bg = eng::Sprite::create("images/maings/progbar1.png");
    if (bg) {
        bg->setName("bg");
        barnode->addChild(bg.get());
    }
    auto bar = eng::ProgressTimer::create(eng::Sprite::create("images/maings/progbar2.png").get());
    bar->setName("timer");
    bar->setType(eng::ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    barnode->addChild(bar.get());
    // A plain pointer is enough: barnode owns the bar and this layer owns barnode.
    _bar = bar.get();
    addChild(barnode.get());

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    setPosition({win.width / 2, win.height / 3});
    load("ini/loadprogress.xml");

    // An empty list starts no load, since startCurrent() reads _images[_loaded]; the first
    // update() then finds the end.
    scheduleUpdate();
    if (!_images.empty()) startCurrent();
    return true;
}

// With 3 of 4 images in, the share is 0.75; at 1 s of a 2 s minimum it is capped to 0.5, giving
// 50.
float LayerLoader::getLoadingPercent() const {
    float share = _images.empty() ? 1.f : static_cast<float>(_loaded) / static_cast<float>(_images.size());
    if (_minimalDuration > 0) share = std::min(share, _elapsed / _minimalDuration);
    return std::clamp(share * 100.f, 0.f, 100.f);
}

void LayerLoader::update(float dt) {
    if (_finished) return;
    _elapsed += dt;
    _sinceCompletion += dt;
    checkEnd();
    if (_bar) _bar->setPercentage(getLoadingPercent());
    if (_finished) return;

    if (_report) {
        _sinceReport += dt;
        if (_sinceReport >= kReportSeconds) {
            _sinceReport = 0;
            reportProgress(std::min(100.f, getLoadingPercent()));
        }
    }

    // The bound on _loaded matters while all images are in but the minimal duration still runs:
    // _images[_loaded] would then be past the end.
    if (_sinceCompletion > kWatchdogSeconds && _loaded < _images.size()) {
        _sinceCompletion = 0;
        const std::string& name = _images[_loaded];
        if (eng::Director::getInstance()->getTextureCache()->isCached(name)) {
            eng::log("LayerLoader::update() callback did not called, image loaded, name=%s", name.c_str());
            advance();
        } else {
            eng::log("LayerLoader::update() callback did not called, image not loaded, name=%s",
                     name.c_str());
            startCurrent();
        }
    }
}

// The closure holds a reference to the layer and its own copy of the name, as both must last until
// the answer comes.
void LayerLoader::startCurrent() {
    const std::string name = _images[_loaded];
    IntrusivePtr<LayerLoader> self(this);
    eng::Director::getInstance()->getTextureCache()->addImageAsync(
        name, [self, name](eng::Texture2D*) { self->onImageLoaded(name); });
}

void LayerLoader::onImageLoaded(const std::string& name) {
    // A late answer for an image the watchdog already counted, or a retry's second answer.
    if (_finished || _loaded >= _images.size() || _images[_loaded] != name) return;
    advance();
}

void LayerLoader::advance() {
    ++_loaded;
    // Reset with every step, so that the next image gets its own full second before the watchdog
    // acts.
    _sinceCompletion = 0;
    if (_loaded < _images.size()) startCurrent();
    checkEnd();
}

void LayerLoader::checkEnd() {
    if (_finished || _loaded < _images.size()) return;
    if (_minimalDuration > 0 && _elapsed < _minimalDuration) return;
    // Set before the callback runs, so that a late answer or a nested checkEnd() cannot call it
    // again.
    _finished = true;
    unscheduleUpdate();
    if (_bar) _bar->setPercentage(100);
    // onFinished may drop the last reference to this layer (replacing the scene).
    IntrusivePtr<LayerLoader> keep(this);
    if (_onFinished) _onFinished();
}

}  // namespace sx
