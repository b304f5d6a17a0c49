/*
 * Joins a battle's two halves: the board, which loads and runs the level, and the layer, which
 * shows it, each knowing the other. init stores the level, mode and bot flag before it calls
 * runLevel, which reads the first two. When a battle ends, its record comes in through
 * onLevelFinished and goes to LevelParams by mode.
 */
#include "scenes/gamegs/GameScene.h"

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "support/LevelParams.h"

sx::IntrusivePtr<GameScene> GameScene::create(int levelIndex, int mode, bool withBot) {
    auto scene = sx::make_intrusive<GameScene>();
    if (!scene->init(levelIndex, mode, withBot)) return nullptr;
    return scene;
}

bool GameScene::init(int levelIndex, int mode, bool withBot) {
    if (!sx::SmartScene::init(nullptr)) return false;
    setName("gameScene");
    _levelIndex = levelIndex;
    _mode = mode;
    _withBot = withBot;
    runLevel();
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) closeLevel();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys.get(),
                                                                                               this);
    return true;
}

void GameScene::runLevel() {
    _board = GameBoard::create();
    // The layer keeps plain pointers to this scene and to the board, so the counted references
    // held here must outlast its use of them.
    _layer = GameLayer::create(this, _board.ptr());
    _board->setField(_layer.ptr());
    resetMainLayer(_layer.ptr());
    _board->loadLevel(_levelIndex, static_cast<GameMode>(_mode));
    _board->onLoadFinished();
    LevelParams::shared().onLevelStarted(_levelIndex, _mode);
}

void GameScene::closeLevel() {
    eng::Director::getInstance()->popScene();
}

void GameScene::onLevelFinished(const FinishLevelParams& record) {
    // Survival is rated by its finished waves, other modes by stars and lives left.
    if (_mode == LevelParams::Survival) {
        LevelParams::shared().onLevelFinishedSurvival(_levelIndex, record.wavesFinished, _mode);
    } else {
        LevelParams::shared().onLevelFinished(_levelIndex, {record.stars, record.livesLeft}, _mode);
    }
}
