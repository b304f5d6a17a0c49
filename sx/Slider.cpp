/*
 * Builds an engine slider out of picture names and declares it to the schema for layouts read from
 * XML. The engine takes the three ball pictures in one call, so their names are kept here and
 * loadBall() resolves all three again whenever one changes. The declaration at the end maps
 * attributes to the same setters that code can call.
 */
#include "sx/Slider.h"

#include <algorithm>
#include <cmath>

#include "sx/ImageManager.h"
#include "sx/common/Conversions.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/NodeSchema.h"

namespace sx {

IntrusivePtr<sxSlider> sxSlider::create() {
    return eng::createWithInit<sxSlider>();
}

IntrusivePtr<sxSlider> sxSlider::create(const std::string& bar, const std::string& progressBar,
                                        const std::string& ballNormal, const std::string& ballPressed,
                                        const std::string& ballDisabled, NodeExt::Callback callback) {
    auto slider = create();
    slider->setBarTexture(bar);
    slider->setProgressBarTexture(progressBar);
    // The names go straight into the fields so that the ball is loaded once, after the third,
    // where the setters would load it three times.
    slider->_ballNormal = ballNormal;
    slider->_ballPressed = ballPressed;
    slider->_ballDisabled = ballDisabled;
    slider->loadBall();
    slider->setCallback(std::move(callback));
    return slider;
}

void sxSlider::setBarTexture(const std::string& name) {
    setBarSprite(ImageManager::sprite(name));
}

void sxSlider::setProgressBarTexture(const std::string& name) {
    setProgressSprite(ImageManager::sprite(name));
}

void sxSlider::setSlidBallTextureNormal(const std::string& name) {
    _ballNormal = name;
    loadBall();
}

void sxSlider::setSlidBallTexturePressed(const std::string& name) {
    _ballPressed = name;
    loadBall();
}

void sxSlider::setSlidBallTextureDisabled(const std::string& name) {
    _ballDisabled = name;
    loadBall();
}

void sxSlider::loadBall() {
    setBallSprites(ImageManager::sprite(_ballNormal), ImageManager::sprite(_ballPressed),
                   ImageManager::sprite(_ballDisabled));
}

void sxSlider::setCallback(NodeExt::Callback callback) {
    // An empty callback is passed on as null: wrapped in the lambda below, it would look set and
    // fail when called.
    if (!callback) {
        eng::Slider::setCallback(nullptr);
        return;
    }
    eng::Slider::setCallback([callback](eng::Slider* sender, int) { callback(sender); });
}

void sxSlider::setProgress(float fraction) {
    // Truncation goes towards zero, so 0.999 gives 99. NaN differs from itself and becomes 0. The
    // clamp comes before the cast because converting a float beyond int's range is undefined; its
    // limits lie one outside 0..100, so 2.5 becomes 101 and setPercent() still gets a value out of
    // range.
    const float percent = std::trunc(fraction * 100);
    setPercent(percent != percent ? 0 : static_cast<int>(std::clamp(percent, -1.f, 101.f)));
}

namespace {

using schema::Kind;
using namespace xmlLoader;

const schema::NodeDeclaration<sxSlider> kDeclared(
    "slider", "sliderbase", [](schema::NodeBuilder<sxSlider>& type) {
        type.property(
                "image", kImage, Kind::Picture,
                [](sxSlider& slider, std::string_view value) { slider.setBarTexture(std::string(value)); })
            .property("progressimage", kProgressImage, Kind::Picture,
                      [](sxSlider& slider, std::string_view value) {
                          slider.setProgressBarTexture(std::string(value));
                      })
            .property("imageN", kImageNormal, Kind::Picture,
                      [](sxSlider& slider, std::string_view value) {
                          slider.setSlidBallTextureNormal(std::string(value));
                      })
            .property("imageS", kImageSelected, Kind::Picture,
                      [](sxSlider& slider, std::string_view value) {
                          slider.setSlidBallTexturePressed(std::string(value));
                      })
            .property("imageD", kImageDisabled, Kind::Picture,
                      [](sxSlider& slider, std::string_view value) {
                          slider.setSlidBallTextureDisabled(std::string(value));
                      })
            .property("percent", kPercent, Kind::Float,
                      [](sxSlider& slider, std::string_view value) {
                          // Already a percentage, unlike the fraction setProgress() takes: "42.9"
                          // sets 42.
                          slider.setPercent(static_cast<int>(std::trunc(strToFloat(value))));
                      })
            .property("callback", kCallback, Kind::Text, [](sxSlider& slider, std::string_view value) {
                // A name that yields no callback leaves the present one alone; passing it on would
                // clear it.
                if (NodeExt::Callback callback = namedCallback(value))
                    slider.setCallback(std::move(callback));
            });
    });

}  // namespace

}  // namespace sx
