/*
 * Builds a scene that shows sprites, clipping, actions, a progress ring, render targets, labels
 * and a menu side by side. The add helpers each put one piece under the given parent and start its
 * animation; they return nothing, so the parent is what keeps the nodes alive. The atlas has to be
 * loaded before they run, because they find their pictures by frame name. Positions are partly
 * fixed and partly taken from the design size, which must therefore be set before the scene is
 * created.
 */
#include "app/Showcase.h"

#include <string>

#include "engine/actions/ActionProgress.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "sx/LayerExt.h"
#include "sx/loadxml/xmlLoader.h"

using namespace eng;

namespace app {

namespace {

constexpr const char* kAtlas = "images/showcase/showcase.atlas";
constexpr const char* kScreen = "ini/showcase/screen.xml";

// An unknown frame name gives an empty sprite instead of null, so callers use the result unchecked
// and a missing atlas leaves gaps rather than ending the run.
RefPtr<Sprite> frame(const std::string& name) {
    auto s = Sprite::createWithSpriteFrameName(name);
    return s ? s : Sprite::create();
}

RefPtr<Label> caption(const std::string& text, float size) {
    auto l = Label::createWithTrueType(text, "fonts/DejaVuSans.ttf", size);
    l->enableShadow({0, 0, 0, 160}, {2, -2}, 2);
    return l;
}

// A field of grass tiles wider than its window, panning to and fro inside a clip rectangle.
void addScrollingField(Node* parent, const Rect& window) {
    // The clip node is not moved: `window` is in the parent's coordinates, and so are the tiles
    // and towers, which is why the window's corner is added to their positions.
    auto clip = ClippingRectangleNode::create(window);
    auto field = Node::create();
    // 12 by 3 tiles at steps of 128 cover 1536 by 384. With the 340 high window used below, the
    // top row is partly cut off.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 3; ++y) {
            auto tile = frame("tile.png");
            tile->setAnchorPoint({0, 0});
            tile->setPosition(window.getMinX() + x * 128.f, window.getMinY() + y * 128.f);
            field->addChild(tile.get());
        }
    for (int i = 0; i < 6; ++i) {
        auto tower = frame("tower.png");
        tower->setPosition(window.getMinX() + 100 + i * 230.f, window.getMidY() + (i % 2 ? 40 : -40));
        field->addChild(tower.get(), 1);
    }
    // How far the field can slide until its right edge meets the window's: for a window 1246 wide,
    // 1536 - 1246 = 290. A window wider than 1536 would make this negative and uncover a gap, so
    // add columns if it grows.
    const float travel = 12 * 128 - window.size.width;
    // The two moves are relative and cancel out, so the field is back at its start after 12
    // seconds and repeating does not make it drift.
    auto pan = Sequence::create({EaseSineInOut::create(MoveBy::create(6, Vec2{-travel, 0}).get()),
                                 EaseSineInOut::create(MoveBy::create(6, Vec2{travel, 0}).get())});
    field->runAction(RepeatForever::create(pan.get()).get());
    clip->addChild(field.get());
    parent->addChild(clip.get());
}

// A creep walking a lap: moves, a hop, turning round at the ends.
void addWalker(Node* parent, const Rect& window) {
    auto creep = frame("creep.png");
    creep->setName("mover");
    creep->setPosition(window.getMinX() + 40, window.getMinY() + 40);
    auto flip = [](bool f) {
        // The cast is unchecked: this action may be run on a Sprite only.
        return CallFunc::create([f](Node* n) { static_cast<Sprite*>(n)->setFlippedX(f); });
    };
    // The lap must end as it began to repeat without a jump: the last MoveTo goes to the starting
    // point, the hop has no offset, the turn is a full 360 degrees and the flip is undone.
    auto lap = Sequence::create({MoveTo::create(3, Vec2{window.getMaxX() - 40, window.getMinY() + 40}),
                                 JumpBy::create(0.6f, Vec2{}, 40, 2), flip(true),
                                 MoveTo::create(3, Vec2{window.getMinX() + 40, window.getMinY() + 40}),
                                 RotateBy::create(0.6f, 360), flip(false)});
    creep->runAction(RepeatForever::create(lap.get()).get());
    parent->addChild(creep.get(), 2);
}

// A ring filling clockwise, with its percentage in the middle.
void addRadialProgress(Node* parent, const Vec2& at) {
    // A faint copy of the ring stays behind the timer and shows the part not filled yet.
    auto back = frame("ring.png");
    back->setOpacity(60);
    back->setPosition(at);
    parent->addChild(back.get());
    auto timer = ProgressTimer::create(frame("ring.png").get());
    timer->setType(ProgressTimer::Type::Radial);
    timer->setPosition(at);
    // Fills for 3 seconds, rests at 100 for half a second, then starts again from 0.
    timer->runAction(RepeatForever::create(
                         Sequence::create({ProgressFromTo::create(3, 0, 100), DelayTime::create(0.5f)}).get())
                         .get());
    parent->addChild(timer.get());
    auto percent = caption("0%", 22);
    percent->setPosition(at);
    parent->addChild(percent.get());
    ProgressTimer* t = timer.get();
    Label* p = percent.get();
    // Refreshed ten times a second and cut to a whole number, so 49.9 reads "49%". The raw
    // pointers hold as long as the ring and the label stay together under the same parent.
    percent->schedule(
        [t, p](float) { p->setString(std::to_string(static_cast<int>(t->getPercentage())) + "%"); }, 0.1f,
        "percent");
}

// A small picture drawn into a target, then blurred a little more each frame through a second
// target, for the first ten frames.
void addBlurredPanel(Node* parent, const Vec2& at) {
    const int w = 256, h = 160;
    auto a = RenderTexture::create(w, h), b = RenderTexture::create(w, h);
    // Without both targets the panel is left out and the rest of the scene still works.
    if (!a || !b) return;
    // This node is drawn into the first target and does not join the scene itself.
    auto picture = Node::create();
    auto panel = frame("panel.png");
    panel->setPosition(w / 2.f, h / 2.f);
    picture->addChild(panel.get());
    auto tower = frame("tower.png");
    tower->setPosition(80, 80);
    picture->addChild(tower.get());
    for (int i = 0; i < 3; ++i) {
        auto star = frame("star.png");
        star->setPosition(150.f + i * 36, 100.f - i * 20);
        picture->addChild(star.get());
    }
    auto title = caption("blurred in passes", 22);
    title->setPosition(w / 2.f, 24);
    picture->addChild(title.get());
    a->beginWithClear({0, 0, 0, 0});
    a->draw(picture.get());
    a->end();

    ShaderProgram* blur = ShaderCache::getInstance()->get("shaders/bloor");
    // The shader is set on the targets' sprites, so it acts when a target is drawn somewhere, not
    // while the picture is drawn into the first one.
    a->getSprite()->setShaderProgram(blur);
    b->getSprite()->setShaderProgram(blur);
    a->setPosition(at);
    parent->addChild(a.get());
    // Keep the second target and the picture alive with the panel.
    a->addChild(b.get());
    // The second target is a go-between; its sprite is drawn by hand in the passes below and must
    // not show on screen.
    b->setVisible(false);
    RenderTexture* ra = a.get();
    RenderTexture* rb = b.get();
    auto passes = std::make_shared<int>(0);
    a->schedule(
        [ra, rb, passes](float) {
            // Calls 1 to 10 blur and the eleventh removes the schedule. It returns at once, since
            // unscheduling may drop this very callback and what it captured.
            if (++*passes > 10) {
                ra->unschedule("blur");
                return;
            }
            // A target cannot be read while it is drawn into, so a call goes from the first to the
            // second and back. That makes 20 passes in all, and the result ends in the first
            // target, the one on show.
            rb->beginWithClear({0, 0, 0, 0});
            rb->draw(ra->getSprite());
            rb->end();
            ra->beginWithClear({0, 0, 0, 0});
            ra->draw(rb->getSprite());
            ra->end();
        },
        0, "blur");
}

}  // namespace

RefPtr<Scene> createShowcaseScene() {
    // A missing atlas is logged and not fatal, as frame() copes with unknown names.
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas))
        log("showcase: atlas [%s] missing; images will be blank", kAtlas);
    auto scene = Scene::create();
    const Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B{24, 30, 44, 255}).get(), -10);

    auto title = Label::createWithTrueType("Vorlane", "fonts/DejaVuSans-Bold.ttf", 64);
    title->setColor({255, 214, 90});
    title->enableOutline({60, 30, 0, 255}, 3);
    title->enableShadow({0, 0, 0, 180}, {4, -4}, 3);
    title->setPosition(win.width / 2, win.height - 60);
    scene->addChild(title.get());
    auto subtitle = Label::createWithBitmapFont("engine showcase: bitmap font, atlas sprites, actions",
                                                "fonts/dejavu28.fnt");
    subtitle->setColor({190, 210, 255});
    subtitle->setPosition(win.width / 2, win.height - 120);
    scene->addChild(subtitle.get());

    // Shared by the field and the walker, so the creep's lap stays inside the grass. At a width of
    // 1366 it spans x 60 to 1306 and y 200 to 540.
    const Rect field{60, 200, win.width - 120, 340};
    addScrollingField(scene.get(), field);
    addWalker(scene.get(), field);
    addRadialProgress(scene.get(), {win.width - 150, 100});
    addBlurredPanel(scene.get(), {win.width / 2 + 160, 100});

    // A button that counts its clicks.
    auto counter = caption("Click the button", 22);
    counter->setName("counter");
    counter->setPosition(200, 50);
    Label* c = counter.get();
    // The count sits behind a shared pointer because a lambda cannot change its own captured
    // values unless mutable, and copies of the callback would otherwise count apart.
    auto clicks = std::make_shared<int>(0);
    auto button = MenuItemImage::create(
        "button_normal.png", "button_selected.png", "button_disabled.png",
        [c, clicks](MenuItem* item) {
            const int n = ++*clicks;
            c->setString("Clicked " + std::to_string(n) + (n == 1 ? " time" : " times"));
            // ScaleTo aims at absolute sizes, so quick clicks cannot add up to an ever larger
            // button.
            item->runAction(
                Sequence::create({ScaleTo::create(0.08f, 1.15f), ScaleTo::create(0.12f, 1.0f)}).get());
        },
        ImageSource::SpriteFrame);
    button->setName("button");
    button->setPosition(200, 110);
    auto buttonText = caption("Press", 26);
    buttonText->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2 + 2);
    button->addChild(buttonText.get());
    auto menu = Menu::createWithItems({button.get()});
    menu->setName("menu");
    scene->addChild(menu.get());
    scene->addChild(counter.get());

    // On top, the data-driven screen, built by the framework's loader as the game's screens are;
    // its "Play" uncovers the engine showcase below, its "Quit" ends the program.
    if (auto screen = sx::xmlLoader::load_node<sx::LayerExt>(kScreen)) {
        scene->addChild(screen.ptr(), 10);
    } else {
        log("showcase: screen description [%s] not built", kScreen);
    }
    return scene;
}

}  // namespace app
