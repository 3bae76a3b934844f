// One thread that runs a search's iterations one after the other.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

// Each iteration's walk is a task of its own, but it need not be a thread of its own:
// starting a thread is cheap on Linux, which keeps the stacks of ended threads, and
// costly where it is not (under Wine, about a megabyte of fresh pages and a round trip
// to its server each time). So a search keeps one thread and hands it one task at a
// time; the driver still waits for each task's end before it goes on.
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Ends the thread. No task may be running: the driver waits for each one.
    ~WorkerThread() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Runs `task` on the thread, starting the thread on first use. The previous task
    // must have been waited for.
    void Start(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            task_ = std::move(task);
            running_ = true;
        }
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { serve(); });
        } else {
            changed_.notify_all();
        }
    }

    // Returns once the task given to Start has ended.
    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !running_; });
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return running_ || quit_; });
            if (!running_) return;  // quit with nothing to do
            std::function<void()> task = std::move(task_);
            lock.unlock();
            task();
            task = nullptr;  // what the task holds goes before its end is announced
            lock.lock();
            running_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> task_;  // guarded by mutex_
    bool running_ = false;        // guarded by mutex_: a task was started and has not ended
    bool quit_ = false;           // guarded by mutex_
    std::thread thread_;
};

}  // namespace engine
