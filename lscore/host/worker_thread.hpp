// SPDX-License-Identifier: GPL-2.0-or-later
// A thread that works beside the one that writes the files and talks to the user.
#pragma once

#include <functional>
#include <optional>
#include <thread>

namespace lscore {

// Starts body on a thread of its own, which the signals that remove the temporary files
// are never delivered to: their handler may only interrupt the thread that keeps the list
// of those files. nullopt when the system starts no more threads.
[[nodiscard]] std::optional<std::thread> start_worker_thread(std::function<void()> body);

} // namespace lscore
