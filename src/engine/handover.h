// An unbuffered hand-over between two threads: the sender waits until the receiver
// takes the value; the receiver only polls and never waits.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

template <typename T>
class HandOver {
public:
    // Offers `value` and waits until the receiver takes it (true), or until the
    // receiver has closed its side (false: the value is dropped). A closed queue
    // never blocks a sender, so an abandoned worker or a late "stop" cannot hang.
    bool Send(T value) {
        std::unique_lock lock(mutex_);
        // Only one offer at a time: a second sender waits for the first to finish.
        changed_.wait(lock, [&] { return !offered_ || !open_; });
        if (!open_) return false;
        slot_ = std::move(value);
        offered_ = true;
        const unsigned long ticket = ++sent_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return taken_ >= ticket || !open_; });
        if (taken_ >= ticket) return true;
        // Closed before the receiver took it: withdraw the offer.
        offered_ = false;
        slot_.reset();
        changed_.notify_all();
        return false;
    }

    // Takes the value a sender offers right now, without waiting.
    std::optional<T> TryReceive() {
        std::lock_guard lock(mutex_);
        if (!offered_) return std::nullopt;
        std::optional<T> value = std::move(slot_);
        slot_.reset();
        offered_ = false;
        ++taken_;
        changed_.notify_all();
        return value;
    }

    // The receiver stops listening: pending and later sends return false at once.
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
        changed_.notify_all();
    }

    // The receiver listens again (a new search on the same command queue).
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
    }

    bool IsOpen() {
        std::lock_guard lock(mutex_);
        return open_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<T> slot_;
    bool offered_ = false;
    bool open_ = true;
    unsigned long sent_ = 0;
    unsigned long taken_ = 0;
};

}  // namespace engine
