// The search's one worker thread: tasks run one at a time, off the caller's thread, on the same
// thread each time, and Wait returns only after the task's last effect.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/search/workerthread.h"

namespace {

using namespace std::chrono_literals;
using engine::WorkerThread;

TEST(WorkerThread, RunsEachTaskToItsEndOnOneThreadOfItsOwn) {
    WorkerThread worker;
    std::vector<std::thread::id> ranOn;
    std::vector<int> order;
    for (int task = 0; task < 5; ++task) {
        worker.Start([&, task] {
            // A slow task: a Wait that returned early would see it unfinished.
            std::this_thread::sleep_for(task == 2 ? 50ms : 0ms);
            ranOn.push_back(std::this_thread::get_id());
            order.push_back(task);
        });
        worker.Wait();
        ASSERT_EQ(order.size(), static_cast<size_t>(task + 1)) << "Wait returned before task end";
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (const std::thread::id id : ranOn) {
        EXPECT_EQ(id, ranOn[0]);
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(WorkerThread, WhatATaskHoldsIsReleasedBeforeWaitReturns) {
    // The driver's iteration state dies right after Wait: the task must not touch it later.
    WorkerThread worker;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    worker.Start([held = std::move(held)] { EXPECT_EQ(*held, 7); });
    worker.Wait();
    EXPECT_TRUE(watch.expired());
}

TEST(WorkerThread, EndsCleanlyUsedOrNot) {
    { WorkerThread never; }
    std::atomic<bool> ran{false};
    {
        WorkerThread once;
        once.Start([&] { ran = true; });
        once.Wait();
    }
    EXPECT_TRUE(ran);
}

}  // namespace
