/*
 * Checks that tasks posted from any thread wait until drain() runs them on the calling thread. The
 * queue treats tasks from its main thread, here the one that built it, apart from those of other
 * threads. Worker threads are joined before the queue is examined, so their posts are complete by
 * then.
 */
#include "engine/base/TaskQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using eng::TaskQueue;

namespace {

TEST(TaskQueueTest, WorkerPostsRunOnDrainInTheOrderEachThreadPosted) {
    TaskQueue queue;
    constexpr int kPerThread = 200;
    std::vector<int> ran;  // touched only by the draining (main) thread
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&queue, &ran, w] {
            // The value encodes worker and index: 2005 is the sixth task of worker 2. This works
            // while kPerThread stays at 1000 or below.
            for (int i = 0; i < kPerThread; ++i) queue.post([&ran, w, i] { ran.push_back(w * 1000 + i); });
        });
    for (auto& t : workers) t.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.pendingCount(), 3u * kPerThread);

    queue.drain();
    ASSERT_EQ(ran.size(), 3u * kPerThread);
    // Starting at -1 makes 0 the first index expected. Only the order within one worker is
    // checked, because the interleaving of the three is left open.
    int last[3] = {-1, -1, -1};
    for (int v : ran) {
        int w = v / 1000, i = v % 1000;
        EXPECT_EQ(i, last[w] + 1) << "thread " << w << " out of order";
        last[w] = i;
    }
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(TaskQueueTest, MainThreadTasksRunFirstAndInOrder) {
    TaskQueue queue;
    std::vector<std::string> ran;
    // Joined at once, so this task is already queued before the two main-thread ones and still
    // runs after them.
    std::thread([&] { queue.post([&] { ran.push_back("worker"); }); }).join();
    queue.post([&] { ran.push_back("main 1"); });
    queue.post([&] { ran.push_back("main 2"); });
    queue.drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"main 1", "main 2", "worker"}));
}

TEST(TaskQueueTest, ATaskPostedWhileDrainingRunsAtTheNextDrain) {
    TaskQueue queue;
    int reposts = 0;
    std::function<void()> again = [&] {
        ++reposts;
        queue.post(again);
    };
    queue.post(again);
    // The task posts itself again while it runs; a drain that also took new tasks would not end.
    queue.drain();
    EXPECT_EQ(reposts, 1);
    EXPECT_EQ(queue.pendingCount(), 1u);
    queue.drain();
    EXPECT_EQ(reposts, 2);
}

TEST(TaskQueueTest, ClearDropsWhatIsPendingAndEmptyTasksAreIgnored) {
    TaskQueue queue;
    bool ran = false;
    // An empty function is refused when posted, so a drain has no empty call to make.
    queue.post(nullptr);
    EXPECT_EQ(queue.pendingCount(), 0u);
    queue.post([&] { ran = true; });
    // One task comes from each kind of thread, so clear() has to drop both.
    std::thread([&] { queue.post([&] { ran = true; }); }).join();
    queue.clear();
    queue.drain();
    EXPECT_FALSE(ran);
}

TEST(TaskQueueTest, TheMainThreadCanBeHandedOver) {
    TaskQueue queue;
    std::thread other([&] {
        queue.setMainThread(std::this_thread::get_id());
        EXPECT_TRUE(queue.isMainThread());
    });
    // The join comes first, so the change made by the other thread is visible to the check below.
    other.join();
    EXPECT_FALSE(queue.isMainThread());
}

}  // namespace
