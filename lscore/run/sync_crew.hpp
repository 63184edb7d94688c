// SPDX-License-Identifier: GPL-2.0-or-later
// Threads that sync finished temporary files while the batch goes on: syncs issued together
// cost the disk little more than one, where one after the other each waits for its own.
#pragma once

#include "lscore/host/host_file.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace lscore {

struct SyncCrew {
    // Up to `threads` syncs at once; where no thread can be started, each file is synced
    // when it is handed over.
    explicit SyncCrew(std::size_t threads);
    ~SyncCrew();
    SyncCrew(const SyncCrew&) = delete;
    SyncCrew& operator=(const SyncCrew&) = delete;

    // Starts syncing the file, which nothing else may touch until wait() returns for it.
    void start(ReplacementFile& file);
    // Returns once the file's sync has ended, whether it succeeded or not (file.synced).
    void wait(const ReplacementFile& file);

  private:
    void work();

    std::mutex lock;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<ReplacementFile*> waiting;
    std::vector<const ReplacementFile*> busy; // handed over and not yet synced
    bool stop = false;
    std::vector<std::thread> threads;
};

} // namespace lscore
