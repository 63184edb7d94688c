// SPDX-License-Identifier: GPL-2.0-or-later
// The page's "New": the bytes of a blank letterset, or why there are none.
#include "blank_letterset.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

namespace studio {
namespace {

using emscripten::val;

val blank(int dot_height) {
    const std::vector<std::uint8_t> bytes = blank_letterset(dot_height);
    val result = val::object();
    result.set("ok", !bytes.empty());
    if (bytes.empty())
        result.set("message", "the dot height is a number of rows from 1 to 128");
    else
        result.set(
            "bytes",
            val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice"));
    return result;
}

} // namespace

EMSCRIPTEN_BINDINGS(lettersets_studio_blank) {
    emscripten::function("blankLetterset", &blank);
}

} // namespace studio
