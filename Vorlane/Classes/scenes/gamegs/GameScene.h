#pragma once

#include "game/gameboard.h"
#include "scenes/gamegs/GameLayer.h"
#include "sx/IntrusivePtr.h"
#include "sx/SmartScene.h"

// The battle: one field layer with its board, pop-up windows over it. The back key leaves it.
class GameScene : public sx::SmartScene {
public:
    static sx::IntrusivePtr<GameScene> create(int levelIndex, int mode, bool withBot);
    bool init(int levelIndex, int mode, bool withBot);
    using sx::SmartScene::init;

    // A new board and field for the level, loaded and started.
    void runLevel();
    // Leaves the scene.
    void closeLevel();
    // Pays the finished battle: gold and tickets for its stars (per finished wave in survival).
    void onLevelFinished(const FinishLevelParams& record);

    GameLayer* getGameLayer() const { return _layer.ptr(); }
    GameBoard* getGameBoard() const { return _board.ptr(); }
    int getLevelIndex() const { return _levelIndex; }
    int getLevelMode() const { return _mode; }
    bool getSessionWithBot() const { return _withBot; }

private:
    int _levelIndex = 0;
    int _mode = 1;
    bool _withBot = false;
    sx::IntrusivePtr<GameBoard> _board;
    sx::IntrusivePtr<GameLayer> _layer;
};
