// Every text of the shipped screens fits the picture it sits on, with a margin, in every language:
// measured on the laid-out labels, as the player sees them.
#include "../StartupTest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "engine/platform/View.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "sx/ImageManager.h"
#include "sx/Text.h"
#include "sx/loadxml/xmlLoader.h"

namespace {

class TextFitTest : public gametest::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        AppDelegate().loadXmlValues();
        director()->getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
        sx::ImageManager::shared().load_plist("images/ui/ui.atlas", "ui");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("images/showcase/showcase.atlas");
    }
    void TearDown() override {
        sx::ImageManager::shared().unload_plist("ui");
        StartupTest::TearDown();
    }
};

// The room a text keeps from the edges of its box: more on a large panel (whose frame is drawn
// along its edge) than on a button.
float marginOf(const eng::Size& box) {
    return std::clamp(std::min(box.width, box.height) * 0.12f, 6.f, 16.f);
}

// Each shown text that does not fit: the box is the picture the text sits on, or the screen for
// a text with none.
void collectMisfits(eng::Node* node, const eng::Size& screen, const std::string& path,
                    std::vector<std::string>& misfits) {
    for (const auto& child : node->getChildren()) {
        const std::string at = path + "/" + child->getName();
        auto* text = dynamic_cast<sx::Text*>(child.get());
        if (text && text->isVisible() && !text->getString().empty()) {
            const bool onPicture = dynamic_cast<eng::Sprite*>(node) && node->getContentSize().width > 0;
            const eng::Size box = onPicture ? node->getContentSize() : screen;
            eng::Rect shown = text->getBoundingBox();
            if (!onPicture) shown = {node->convertToWorldSpace(shown.origin), shown.size};
            const float m = marginOf(box);
            if (shown.getMinX() < m || shown.getMinY() < m || shown.getMaxX() > box.width - m ||
                shown.getMaxY() > box.height - m) {
                misfits.push_back(at + " [" + text->getString() + "] spans " +
                                  std::to_string(shown.getMinX()) + ".." + std::to_string(shown.getMaxX()) +
                                  " x " + std::to_string(shown.getMinY()) + ".." +
                                  std::to_string(shown.getMaxY()) + " in a box of " +
                                  std::to_string(box.width) + "x" + std::to_string(box.height));
            }
        }
        collectMisfits(child.get(), screen, at, misfits);
    }
}

TEST_F(TextFitTest, EveryTextFitsItsBoxWithAMargin) {
    const char* screens[] = {"ini/samples/dialog.xml", "ini/samples/grid.xml", "ini/maings/mainlayer.xml",
                             "ini/maings/quit.xml",    "splash/splash.xml",    "ini/showcase/screen.xml"};
    for (const char* language : {"en", "ru"}) {
        sx::Language::shared().set(language);
        for (const char* file : screens) {
            eng::Scene* scene = runScene();
            auto screen = sx::xmlLoader::load_node(file);
            ASSERT_NE(screen, nullptr) << file;
            scene->addChild(screen.ptr());
            step(kStep, 60);
            std::vector<std::string> misfits;
            collectMisfits(screen.ptr(), director()->getWinSize(), file, misfits);
            for (const std::string& misfit : misfits) ADD_FAILURE() << language << ": " << misfit;
            director()->reset();
            director()->getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
        }
    }
}

}  // namespace
