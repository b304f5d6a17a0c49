#pragma once

#include "sx/Singlton.h"

#include <functional>

// Runs code on the main thread: platform callbacks that arrive on other threads post here, and
// every task runs at the start of a coming frame, in order of posting. It is the engine's task
// queue (a post from the main thread appends without locking, others lock a mutex).
class MainThreadFunc : public sx::Singlton<MainThreadFunc> {
public:
    using Task = std::function<void()>;

    // Any thread; an empty task is ignored.
    void add(Task task);

private:
    friend class sx::Singlton<MainThreadFunc>;
    MainThreadFunc() = default;
};
