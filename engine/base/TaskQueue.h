#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

// Tasks that must run on the main thread. Workers post under a mutex; a post from the main thread
// itself appends to a list of its own without locking. `drain` runs everything posted before the
// call, in order of posting per thread (main-thread tasks first); tasks posted while draining run at
// the next drain, so a task that re-posts itself cannot starve the frame.
class TaskQueue {
public:
    using Task = std::function<void()>;

    TaskQueue();
    void post(Task task);  // an empty task is ignored
    void drain();
    // Main thread only, like drain and clear.
    size_t pendingCount() const;
    // The thread that drains; set at construction, changed only by tests that hand the loop over.
    void setMainThread(std::thread::id id) { _mainThread = id; }
    bool isMainThread() const { return std::this_thread::get_id() == _mainThread; }
    void clear();

private:
    std::thread::id _mainThread;
    std::vector<Task> _mainTasks;
    mutable std::mutex _mutex;
    std::vector<Task> _workerTasks;
};

}  // namespace eng
