#include "MainThreadFunc.h"

#include "engine/base/Director.h"
#include "engine/base/TaskQueue.h"

void MainThreadFunc::add(Task task) {
    eng::Director::getInstance()->getTaskQueue()->post(std::move(task));
}
