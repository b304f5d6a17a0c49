/*
 * Collects tasks from the main thread and from workers, and runs them on the main thread in
 * batches taken when a drain starts.
 */
#include "engine/base/TaskQueue.h"

namespace eng {

TaskQueue::TaskQueue() : _mainThread(std::this_thread::get_id()) {}

void TaskQueue::post(Task task) {
    if (!task) return;
    if (isMainThread()) {
        _mainTasks.push_back(std::move(task));
        return;
    }
    std::lock_guard lock(_mutex);
    _workerTasks.push_back(std::move(task));
}

void TaskQueue::drain() {
    // Swapping leaves the member lists empty, so a task that posts while it runs cannot invalidate
    // the vector being walked.
    std::vector<Task> mine;
    mine.swap(_mainTasks);
    std::vector<Task> theirs;
    {
        // The lock covers only the swap, so a running task may post or count without deadlock.
        std::lock_guard lock(_mutex);
        theirs.swap(_workerTasks);
    }
    for (auto& t : mine) t();
    for (auto& t : theirs) t();
}

size_t TaskQueue::pendingCount() const {
    std::lock_guard lock(_mutex);
    return _mainTasks.size() + _workerTasks.size();
}

void TaskQueue::clear() {
    _mainTasks.clear();
    std::lock_guard lock(_mutex);
    _workerTasks.clear();
}

}  // namespace eng
