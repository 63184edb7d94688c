// SPDX-License-Identifier: GPL-2.0-or-later
// Items made on several threads are used in order, each once, with only a few made ahead.
#include "lscore/run/ordered_work.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

struct Shape {
    std::size_t count;
    std::size_t workers;
    std::size_t ahead;
    std::size_t stop_after; // use returns false for this item; count: never
    std::size_t ahead_each = 0;
};

class OrderedWork : public testing::TestWithParam<Shape> {};

TEST_P(OrderedWork, UsesEveryItemInOrderWithFewAhead) {
    const Shape shape = GetParam();
    std::atomic<std::size_t> made{0};
    std::vector<std::atomic<bool>> busy(std::max<std::size_t>(shape.workers, 1));
    std::atomic<bool> worker_twice{false};
    std::vector<std::size_t> used;
    std::size_t most_ahead = 0;

    lscore::OrderedWork<std::string> work;
    work.make = [&](std::size_t worker, std::size_t k) {
        if (worker >= busy.size() || busy[worker].exchange(true))
            worker_twice = true;
        // Uneven work, so that later items are often ready before earlier ones.
        volatile std::size_t spin = 0;
        for (std::size_t i = 0; i < (k % 5) * 20000; ++i)
            spin = spin + i;
        ++made;
        busy[worker] = false;
        return std::to_string(k);
    };
    work.use = [&](std::size_t k, std::string& result) {
        EXPECT_EQ(result, std::to_string(k));
        used.push_back(k);
        most_ahead = std::max(most_ahead, made.load() - used.size());
        return k != shape.stop_after;
    };
    lscore::run_in_order(shape.count, shape.workers, shape.ahead, work, shape.ahead_each);
    const std::size_t most = shape.ahead + shape.ahead_each * shape.workers;

    const std::size_t expected = std::min(shape.count, shape.stop_after + 1);
    ASSERT_EQ(used.size(), expected);
    for (std::size_t k = 0; k < used.size(); ++k)
        EXPECT_EQ(used[k], k);
    EXPECT_FALSE(worker_twice);
    EXPECT_LE(most_ahead, most);
    // A run that stopped made no more than it may have had ahead.
    EXPECT_LE(made.load(), expected + most);
}

INSTANTIATE_TEST_SUITE_P(Table, OrderedWork,
                         testing::Values(Shape{0, 4, 8, 0}, Shape{1, 4, 8, 1}, Shape{50, 1, 2, 50},
                                         Shape{50, 3, 1, 50}, Shape{200, 8, 16, 200},
                                         Shape{200, 8, 3, 200}, Shape{200, 8, 16, 20},
                                         Shape{5, 16, 32, 5}, Shape{200, 8, 0, 200, 2},
                                         Shape{200, 4, 4, 30, 3}),
                         [](const auto& info) { return "shape" + std::to_string(info.index); });

// The workers that made the items of a run whose making and using take the times given.
std::set<std::size_t> workers_of_run(std::size_t count, std::size_t workers,
                                     std::chrono::microseconds making,
                                     std::chrono::microseconds using_one) {
    std::mutex seen_lock;
    std::set<std::size_t> seen;
    lscore::OrderedWork<int> work;
    work.make = [&](std::size_t worker, std::size_t k) {
        std::this_thread::sleep_for(making);
        std::lock_guard hold(seen_lock);
        seen.insert(worker);
        return static_cast<int>(k);
    };
    work.use = [&](std::size_t, int&) {
        std::this_thread::sleep_for(using_one);
        return true;
    };
    lscore::run_in_order(count, workers, 4, work);
    return seen;
}

// Work slower than its use takes every worker there may be; work quicker than its use starts
// no worker that would only wait, so that a batch bound by its writing leaves the cores to
// the writing and its syncs.
TEST(OrderedWorkers, AreStartedWhileTheirResultsAreAwaited) {
    using std::chrono::microseconds;
    EXPECT_EQ(workers_of_run(64, 8, microseconds(2000), microseconds(0)).size(), 8u);
    EXPECT_LT(workers_of_run(20, 8, microseconds(0), microseconds(5000)).size(), 8u);
}

} // namespace
