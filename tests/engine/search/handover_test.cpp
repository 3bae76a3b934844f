// The unbuffered hand-over: a send completes only when taken, and never outlives a Close().
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "engine/search/handover.h"

namespace {

using namespace std::chrono_literals;
using engine::HandOver;

constexpr auto patience = 10s;  // only ever reached when something hangs

// Polls until a value is offered, as the search driver does.
std::optional<std::string> receiveWithin(HandOver<std::string>& q,
                                         std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (auto v = q.TryReceive()) return v;
        std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
}

// Starts a send on its own thread; the queue is closed on the way out, so a send
// that wrongly stays blocked fails the test instead of hanging it.
struct PendingSend {
    HandOver<std::string>& q;
    std::future<bool> done;
    PendingSend(HandOver<std::string>& queue, std::string v)
        : q(queue), done(std::async(std::launch::async, [&queue, v] { return queue.Send(v); })) {}
    ~PendingSend() {
        q.Close();
        if (done.valid()) done.wait();
    }
    bool finishedWithin(std::chrono::milliseconds limit) {
        return done.wait_for(limit) == std::future_status::ready;
    }
};

TEST(HandOver, PollWithoutOfferFindsNothing) {
    HandOver<std::string> q;
    EXPECT_FALSE(q.TryReceive().has_value());
}

TEST(HandOver, SendCompletesOnlyWhenTaken) {
    HandOver<std::string> q;
    PendingSend send(q, "stop");
    // Nobody has taken it yet: the sender is still waiting.
    EXPECT_FALSE(send.finishedWithin(50ms));
    EXPECT_EQ(receiveWithin(q, patience), "stop");
    ASSERT_TRUE(send.finishedWithin(patience));
    EXPECT_TRUE(send.done.get());
    EXPECT_FALSE(q.TryReceive().has_value());  // nothing is kept in the queue
}

TEST(HandOver, CloseReleasesAWaitingSenderAndLaterSendsAtOnce) {
    HandOver<std::string> q;
    PendingSend send(q, "stop");
    ASSERT_FALSE(send.finishedWithin(50ms));  // waiting for a taker
    q.Close();
    ASSERT_TRUE(send.finishedWithin(patience));
    EXPECT_FALSE(send.done.get());
    EXPECT_FALSE(q.Send("late"));  // a closed queue never blocks
    EXPECT_FALSE(q.TryReceive().has_value());
}

TEST(HandOver, ConcurrentSendersAreServedOneAtATime) {
    HandOver<std::string> q;
    PendingSend a(q, "a");
    PendingSend b(q, "b");
    std::set<std::string> got;
    for (int i = 0; i < 2; ++i) {
        auto v = receiveWithin(q, patience);
        ASSERT_TRUE(v.has_value());
        got.insert(*v);
    }
    EXPECT_EQ(got, (std::set<std::string>{"a", "b"}));
    ASSERT_TRUE(a.finishedWithin(patience));
    ASSERT_TRUE(b.finishedWithin(patience));
    EXPECT_TRUE(a.done.get());
    EXPECT_TRUE(b.done.get());
}

TEST(HandOver, CloseAfterTakeStillReportsDelivery) {
    // The receiver took the value and then closed before the sender woke up:
    // the sender must learn that its value arrived.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        HandOver<std::string> q;
        PendingSend send(q, "result");
        ASSERT_EQ(receiveWithin(q, patience), "result");
        q.Close();
        ASSERT_TRUE(send.finishedWithin(patience));
        EXPECT_TRUE(send.done.get());
    }
}

}  // namespace
