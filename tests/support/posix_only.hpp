// SPDX-License-Identifier: GPL-2.0-or-later
// Cases that need what only POSIX has: FIFOs, symbolic links that anyone may make, file
// modes and owners, file-size limits. On Windows they are skipped with the reason; the
// Windows suites have cases of their own for drives, attributes and line ends.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define LS_POSIX_ONLY(reason) GTEST_SKIP() << "POSIX only: " << (reason)
#else
#define LS_POSIX_ONLY(reason) static_cast<void>(reason)
#endif
