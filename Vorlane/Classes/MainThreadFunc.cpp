/*
 * Hands each task to the director's queue for later running.
 */
#include "MainThreadFunc.h"

#include "engine/base/TaskQueue.h"
#include "engine/director/Director.h"

void MainThreadFunc::add(Task task) {
    eng::Director::getInstance()->getTaskQueue()->post(std::move(task));
}
