#include "app/Showcase.h"

#include <cmath>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"

using namespace eng;

namespace app {

namespace {

// A soft disc, so the demo needs no image files.
Texture2D* discTexture() {
    const int n = 64;
    std::vector<std::uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x - n / 2 + 0.5f, dy = y - n / 2 + 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) / (n / 2);
            auto* p = &px[(y * n + x) * 4];
            p[0] = 255;
            p[1] = static_cast<std::uint8_t>(120 + 100 * (1 - d));
            p[2] = 60;
            p[3] = d < 1 ? static_cast<std::uint8_t>(255 * (1 - d * d)) : 0;
        }
    auto img = Image::createWithRGBA(n, n, std::move(px));
    img->premultiplyAlpha();
    return Director::getInstance()->getTextureCache()->addImage(*img, "showcase-disc");
}

}  // namespace

RefPtr<Scene> createShowcaseScene() {
    auto scene = Scene::create();
    Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B{24, 30, 44, 255}).get(), -10);

    Texture2D* disc = discTexture();
    for (int i = 0; i < 12; ++i) {
        auto s = Sprite::createWithTexture(disc);
        s->setName("disc" + std::to_string(i));
        s->setPosition(win.width * (i + 1) / 13, win.height / 2);
        float lift = 80 + 15 * (i % 4);
        auto bob = Sequence::create({EaseSineInOut::create(MoveBy::create(0.8f, Vec2{0, lift}).get()),
                                     EaseSineInOut::create(MoveBy::create(0.8f, Vec2{0, -lift}).get())});
        s->runAction(RepeatForever::create(bob.get()).get());
        scene->addChild(s.get());
    }
    auto mover = Sprite::createWithTexture(disc);
    mover->setName("mover");
    mover->setScale(1.5f);
    mover->setPosition(100, 120);
    auto lap = Sequence::create({MoveTo::create(2, Vec2{win.width - 100, 120}), RotateBy::create(0.5f, 180),
                                 MoveTo::create(2, Vec2{100, 120}), RotateBy::create(0.5f, 180)});
    mover->runAction(RepeatForever::create(lap.get()).get());
    scene->addChild(mover.get());
    return scene;
}

}  // namespace app
