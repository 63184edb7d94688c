// SPDX-License-Identifier: GPL-2.0-or-later
// What the fuzz targets share: a check that stops the run with the failed condition, and the
// entry point every target defines, which the replay driver calls too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A broken invariant is a finding like a crash: abort, so that the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace lsfuzz {

[[nodiscard]] inline std::span<const std::uint8_t> input_bytes(const std::uint8_t* data,
                                                               std::size_t size) {
    return size == 0 ? std::span<const std::uint8_t>() : std::span(data, size);
}

} // namespace lsfuzz
