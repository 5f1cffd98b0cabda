// The one-shot timer of deferred calls: fires once on a later turn with its payload, is freed by
// that tick, and is discarded unrun when the loop ends first.
#include "loop/TimerEx.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using lw::MessageLoop;
using lw::TTimerEx;

TEST(TimerEx, FiresOnceOnALaterTurnWithItsPayloadAndIsFreedByThatTick) {
    MessageLoop loop;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    std::vector<std::string> seen;
    TTimerEx::Start(loop, "Fotoğraf & <payload>", [&seen, token = std::move(token)](std::string payload) {
        seen.push_back(payload);
    });
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(watch.expired());
    bool timedOut = false;
    loop.StartTimer(30s, [&] { timedOut = true; });
    ASSERT_TRUE(loop.PumpUntil([&] { return !seen.empty() || timedOut; }));
    loop.RunPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"Fotoğraf & <payload>"}));
    EXPECT_TRUE(watch.expired()) << "the timer and its handler outlived the tick";
}

TEST(TimerEx, PendingTimerIsDiscardedWithTheLoop) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    bool ran = false;
    {
        MessageLoop loop;
        TTimerEx::Start(loop, "never", [&ran, token = std::move(token)](std::string) { ran = true; });
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired());
}
