// The framework's slider: images by frame key or file, progress as a fraction.
#include "sx/Slider.h"

#include "tests/sx/WidgetTest.h"

namespace {

// Checks one slider from creation to a tap: its images, the rounding of its progress, and that the
// callback runs for touches but not for setProgress().
class SliderTest : public sxtest::WidgetTest {};

TEST_F(SliderTest, ImagesComeFromFramesOrFilesAndProgressIsAFraction) {
    addFrame("ui::bar.png", 200, 20);
    addFrame("ui::ball.png", 30, 30);
    std::vector<float> heard;
    auto slider = sx::sxSlider::create(
        "ui::bar.png", "images/maings/progbar2.png", "ui::ball.png", "", "",
        [&](eng::Ref* sender) { heard.push_back(static_cast<sx::sxSlider*>(sender)->getProgress()); });
    ASSERT_NE(slider->getBar(), nullptr);
    EXPECT_EQ(slider->getContentSize(), eng::Size(200, 20));
    // Qualified because sxSlider's own getProgress() returns the fraction and hides the base
    // method.
    EXPECT_NE(slider->eng::Slider::getProgress()->getSprite(), nullptr);
    EXPECT_EQ(slider->getBall()->getChildrenCount(), 1u);

    slider->setProgress(0.257f);
    // Progress is kept in whole percent and cut, not rounded: 0.257 becomes 25 and reads back as
    // 0.25.
    EXPECT_EQ(slider->getPercent(), 25);
    EXPECT_FLOAT_EQ(slider->getProgress(), 0.25f);
    EXPECT_TRUE(heard.empty()) << "only touches call back";

    slider->setPosition(300, 100);
    scene->addChild(slider.ptr());
    tap({350, 100});
    // The bar spans x 200 to 400 around its centre at 300, so the tap lands at (350 - 200) / 200 =
    // 0.75.
    EXPECT_EQ(heard, std::vector<float>{0.75f});
}

}  // namespace
