// SPDX-License-Identifier: GPL-2.0-or-later
#include "lscore/run/sync_crew.hpp"

#include "lscore/host/worker_thread.hpp"

#include <algorithm>

namespace lscore {

// Syncs files on worker threads. start puts a file in both waiting and busy, work takes it from
// waiting, syncs it with the lock released and strikes it from busy, and wait sleeps until it is
// gone from there.
SyncCrew::SyncCrew(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<std::thread> t = start_worker_thread([this] { work(); });
        if (!t)
            break;
        threads.push_back(std::move(*t));
    }
}

SyncCrew::~SyncCrew() {
    {
        // Set under the lock, so a worker that has just tested stop and is about to sleep cannot
        // miss the notification.
        std::lock_guard hold(lock);
        stop = true;
    }
    queued.notify_all();
    for (std::thread& t : threads)
        t.join();
}

void SyncCrew::start(ReplacementFile& file) {
    if (threads.empty()) {
        (void)file.sync(); // its outcome stays in the file, for the commit
        return;
    }
    {
        std::lock_guard hold(lock);
        waiting.push_back(&file);
        busy.push_back(&file);
    }
    queued.notify_one();
}

void SyncCrew::wait(const ReplacementFile& file) {
    std::unique_lock hold(lock);
    // Files are told apart by address, so one handed over must not move before this returns.
    finished.wait(hold, [&] { return std::find(busy.begin(), busy.end(), &file) == busy.end(); });
}

void SyncCrew::work() {
    for (;;) {
        ReplacementFile* file = nullptr;
        {
            std::unique_lock hold(lock);
            queued.wait(hold, [&] { return stop || !waiting.empty(); });
            if (waiting.empty())
                return; // stopping, with nothing left: a file handed over is always synced
            file = waiting.front();
            waiting.pop_front();
        }
        (void)file->sync();
        {
            std::lock_guard hold(lock);
            busy.erase(std::find(busy.begin(), busy.end(), file));
        }
        // Waiters may want different files, so waking a single one could rouse the wrong one.
        finished.notify_all();
    }
}

} // namespace lscore
