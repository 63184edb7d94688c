// SPDX-License-Identifier: GPL-2.0-or-later
// Standard output and the arguments on Windows.
#include "lscore/host/console.hpp"

#include "lscore/host/command_line_words.hpp"
#include "lscore/host/dos_text.hpp"
#include "lscore/host/host_file.hpp"
#include "lscore/host/host_text_win32.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace lscore {

namespace {

// One standard stream: a console gets characters, anything else bytes.
struct Stream {
    FILE* file;
    DWORD id;
    bool console = false;
    int error = 0; // the errno of the first write that failed; 0 while none has

    Stream(FILE* f, DWORD handle_id) : file(f), id(handle_id) {
        DWORD mode = 0;
        console = ::GetConsoleMode(::GetStdHandle(id), &mode) != 0;
        // Binary, so that the C runtime adds no CR of its own: write_out gives every line its
        // CR LF.
        _setmode(_fileno(file), _O_BINARY);
    }
};

Stream& standard_output() {
    static Stream stream(stdout, STD_OUTPUT_HANDLE);
    return stream;
}

Stream& standard_error() {
    static Stream stream(stderr, STD_ERROR_HANDLE);
    return stream;
}

void write_out(Stream& stream, std::string_view text) {
    if (stream.console) {
        // What was written before through the C runtime comes first.
        std::fflush(stream.file);
        const std::u16string characters = console_characters(text);
        const auto* data = reinterpret_cast<const wchar_t*>(characters.data());
        std::size_t left = characters.size();
        while (left > 0) {
            DWORD written = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(left, 16384));
            if (!::WriteConsoleW(::GetStdHandle(stream.id), data, want, &written, nullptr) ||
                written == 0) {
                if (stream.error == 0)
                    stream.error = EIO;
                return;
            }
            data += written;
            left -= written;
        }
        return;
    }
    // Redirected: the bytes the programs print on every host, with the line ends of this one.
    auto put = [&stream](const char* data, std::size_t size) {
        if (std::fwrite(data, 1, size, stream.file) != size && stream.error == 0)
            stream.error = errno != 0 ? errno : EIO;
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n')
            continue;
        put(text.data() + start, i - start);
        put("\r\n", 2);
        start = i + 1;
    }
    put(text.data() + start, text.size() - start);
}

} // namespace

std::vector<std::string> program_arguments(int, char**) {
    const auto* line = reinterpret_cast<const char16_t*>(::GetCommandLineW());
    std::vector<std::string> arguments;
    for (const std::u16string& word : command_line_words(line))
        arguments.push_back(
            narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(word.data()), word.size())));
    return arguments;
}

void flush_output() {
    Stream& out = standard_output();
    if (std::fflush(stdout) != 0 && out.error == 0)
        out.error = errno != 0 ? errno : EIO;
}

void print_line(std::string_view text) {
    write_out(standard_output(), text);
    write_out(standard_output(), "\n");
}

void print_text(std::string_view text) {
    write_out(standard_output(), text);
}

void print_error_line(std::string_view text) {
    flush_output();
    write_out(standard_error(), text);
    write_out(standard_error(), "\n");
}

std::string output_loss_reason(int error) {
    if (error == ENOSPC)
        return describe_host_error({ERROR_DISK_FULL});
    return std::strerror(error);
}

int finish_output() {
    flush_output();
    return standard_output().error;
}

} // namespace lscore
