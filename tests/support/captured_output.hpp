// SPDX-License-Identifier: GPL-2.0-or-later
// Standard output that GoogleTest captured in the test's own process, with CR LF taken as
// LF, as RunResult::out has it: Windows ends the lines so.
#pragma once

#include <gtest/gtest.h>
#include <string>

namespace lstest {

[[nodiscard]] inline std::string captured_stdout() {
    const std::string raw = testing::internal::GetCapturedStdout();
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
            text += raw[i];
    return text;
}

} // namespace lstest
