// Coroutine tests: each task runs in its own event loop with a hard timeout,
// and assertions that work inside coroutines (they end the coroutine on failure).
#pragma once

#include "clock.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <functional>

namespace estatica::test {

// Runs `task` to completion in a fresh event loop. Returns false (and records
// a test failure) when it has not finished within `timeoutMs` of wall time.
bool runTask(QCoro::Task<> task, int timeoutMs = 5000);

// Same, with a virtual clock: whenever the event loop has nothing to do the
// clock jumps to its next due event, so waits take no wall time.
bool runTask(QCoro::Task<> task, VirtualClock &clock, int timeoutMs = 5000);

// Processes events (and, with a clock, advances it event by event) until
// `done()` holds. False with a test failure after `timeoutMs` of wall time.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000,
               VirtualClock *clock = nullptr);

} // namespace estatica::test

#define CO_ASSERT_TRUE(cond)                                                                       \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            ADD_FAILURE() << "Expected true: " #cond;                                              \
            co_return;                                                                             \
        }                                                                                          \
    } while (false)

#define CO_ASSERT_EQ(a, b)                                                                         \
    do {                                                                                           \
        const auto &coA_ = (a);                                                                    \
        const auto &coB_ = (b);                                                                    \
        if (!(coA_ == coB_)) {                                                                     \
            ADD_FAILURE() << "Expected equal: " #a " == " #b                                       \
                          << "\n  left:  " << ::testing::PrintToString(coA_)                       \
                          << "\n  right: " << ::testing::PrintToString(coB_);                      \
            co_return;                                                                             \
        }                                                                                          \
    } while (false)
