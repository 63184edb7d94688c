// SPDX-License-Identifier: GPL-2.0-or-later
// The items of a batch made on several threads and taken in the batch's order on the
// calling thread, so that what a run prints and writes is what one thread gives.
#pragma once

#include "lscore/host/worker_thread.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lscore {

template <class Result> struct OrderedWork {
    // Makes the result of item k on the worker with the given index (from 0), which makes
    // one item at a time. It must not throw: a worker has no one to hand an exception to.
    std::function<Result(std::size_t worker, std::size_t k)> make;
    // Takes the result of item k, on the calling thread, items in order; false ends the run.
    std::function<bool(std::size_t k, Result& result)> use;
};

namespace ordered_work_detail {

// What the workers and the calling thread share: item k's result waits in slot k % ahead.
template <class Result> struct Shared {
    struct Slot {
        std::optional<Result> result;
    };
    std::mutex lock;
    std::condition_variable made;      // a result is in its slot
    std::condition_variable claimable; // a slot is free, or the run ends
    std::vector<Slot> slots;
    std::size_t reach = 0; // items that may be made beyond those taken: grows with the workers
    std::size_t next = 0;  // the next item to claim
    std::size_t taken = 0; // items handed to use so far
    bool stop = false;
};

// One worker: claims the next item while a slot is free for it, makes it and leaves it in
// its slot, until the items or the run end.
template <class Result>
void work_on(Shared<Result>& shared, const OrderedWork<Result>& work, std::size_t count,
             std::size_t worker) {
    const std::size_t ahead = shared.slots.size();
    for (;;) {
        std::size_t k = 0;
        {
            std::unique_lock hold(shared.lock);
            shared.claimable.wait(hold, [&] {
                return shared.stop || shared.next >= count ||
                       shared.next < shared.taken + shared.reach;
            });
            if (shared.stop || shared.next >= count)
                return;
            k = shared.next++;
        }
        Result result = work.make(worker, k);
        bool awaited = false;
        {
            std::lock_guard hold(shared.lock);
            shared.slots[k % ahead].result.emplace(std::move(result));
            awaited = k == shared.taken;
        }
        // Only the calling thread waits for results, and only for the next one.
        if (awaited)
            shared.made.notify_one();
    }
}

// The calling thread's part: each result in order, as soon as it is made. Where it has to
// wait for two in a row, `grow` may start another worker: a batch whose writing is the
// slower part keeps only the workers it can use, which would otherwise take the cores its
// writing and syncing need.
template <class Result>
void use_in_order(Shared<Result>& shared, const OrderedWork<Result>& work, std::size_t count,
                  const std::function<void()>& grow) {
    const std::size_t ahead = shared.slots.size();
    bool waited = false; // for the item before
    for (std::size_t k = 0; k < count; ++k) {
        std::optional<Result> result;
        {
            std::unique_lock hold(shared.lock);
            auto& slot = shared.slots[k % ahead];
            // The first item is always waited for; two in a row say the workers fall behind.
            const bool waits = !slot.result.has_value();
            if (waits && waited) {
                hold.unlock();
                grow();
                hold.lock();
            }
            waited = waits;
            shared.made.wait(hold, [&] { return slot.result.has_value(); });
            result = std::move(slot.result);
            slot.result.reset();
            shared.taken = k + 1;
        }
        // One slot is free: one worker may claim it, the others sleep on.
        shared.claimable.notify_one();
        if (!work.use(k, *result))
            return;
    }
}

// Whatever leaves the run, a worker may not outlive the state it uses.
template <class Result> struct Joiner {
    Shared<Result>& shared;
    std::vector<std::thread> threads;
    ~Joiner() {
        {
            std::lock_guard hold(shared.lock);
            shared.stop = true;
        }
        shared.claimable.notify_all();
        for (std::thread& t : threads)
            t.join();
    }
};

} // namespace ordered_work_detail

// Runs the work over items 0 to count - 1 with up to `workers` threads, which make at most
// `ahead` results, and `ahead_each` more for each worker running, beyond the one in use:
// memory stays that of a few items, not of the batch, nor of workers never started. Even
// one worker runs beside the calling thread, so that making one item overlaps using the one
// before; more are started only when the calling thread waits for two items in a row. For
// a single item, or where no thread can be started, the calling thread makes each item just
// before it uses it.
template <class Result>
void run_in_order(std::size_t count, std::size_t workers, std::size_t ahead,
                  const OrderedWork<Result>& work, std::size_t ahead_each = 0) {
    workers = std::min(workers, count);
    if (count > 1 && workers > 0 && ahead + ahead_each > 0) {
        ordered_work_detail::Shared<Result> shared;
        shared.slots.resize(ahead + ahead_each * workers);
        ordered_work_detail::Joiner<Result> joiner{shared, {}};
        joiner.threads.reserve(workers);
        const std::function<void()> grow = [&] {
            const std::size_t w = joiner.threads.size();
            if (w >= workers)
                return;
            std::optional<std::thread> t = start_worker_thread(
                [&shared, &work, count, w] { work_on(shared, work, count, w); });
            if (!t) {
                workers = w; // the system has no more threads to give
                return;
            }
            joiner.threads.push_back(std::move(*t));
            {
                std::lock_guard hold(shared.lock);
                shared.reach = ahead + ahead_each * joiner.threads.size();
            }
            shared.claimable.notify_all();
        };
        grow();
        if (!joiner.threads.empty()) {
            use_in_order(shared, work, count, grow);
            return;
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        Result result = work.make(0, k);
        if (!work.use(k, result))
            return;
    }
}

} // namespace lscore
