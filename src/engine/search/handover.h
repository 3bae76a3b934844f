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
    // receiver closes its side (false: the value is dropped). A closed queue never
    // blocks a sender, so an abandoned worker or a late "stop" cannot hang.
    bool Send(T value) {
        std::unique_lock lock(mutex_);
        // One offer at a time: a second sender waits until the first has learnt its outcome.
        changed_.wait(lock, [&] { return state_ == State::empty || !open_; });
        if (!open_) return false;
        slot_ = std::move(value);
        state_ = State::offered;
        changed_.notify_all();
        changed_.wait(lock, [&] { return state_ != State::offered; });
        // Only this sender leaves `taken` or `withdrawn`; reading and clearing it here
        // means no later offer can overwrite the outcome before we have seen it.
        const bool taken = state_ == State::taken;
        state_ = State::empty;
        changed_.notify_all();
        return taken;
    }

    // Takes the value a sender offers right now, without waiting.
    std::optional<T> TryReceive() {
        std::lock_guard lock(mutex_);
        if (state_ != State::offered) return std::nullopt;
        std::optional<T> value = std::move(slot_);
        slot_.reset();
        state_ = State::taken;
        changed_.notify_all();
        return value;
    }

    // The receiver stops listening for good: a pending offer is withdrawn at once,
    // pending and later sends return false.
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
        if (state_ == State::offered) {
            slot_.reset();
            state_ = State::withdrawn;
        }
        changed_.notify_all();
    }

private:
    // empty: no offer; offered: a value waits in `slot_`; taken / withdrawn: the
    // offer is over and its sender has not yet collected the outcome.
    enum class State { empty, offered, taken, withdrawn };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<T> slot_;
    State state_ = State::empty;
    bool open_ = true;
};

}  // namespace engine
