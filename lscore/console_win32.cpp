// Standard output and the arguments on Windows.
#include "console.hpp"

#include "dos_text.hpp"
#include "host_text_win32.hpp"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <windows.h>

namespace lscore {

namespace {

struct StandardOutput {
    bool console = false;

    StandardOutput() {
        DWORD mode = 0;
        console = ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
        // Binary, so that the C runtime adds no CR of its own: write_out gives every line its
        // CR LF.
        _setmode(_fileno(stdout), _O_BINARY);
    }
};

const StandardOutput& standard_output() {
    static const StandardOutput output;
    return output;
}

void write_out(std::string_view text) {
    if (standard_output().console) {
        // What was written before through the C runtime comes first.
        std::fflush(stdout);
        const std::u16string characters = console_characters(text);
        const auto* data = reinterpret_cast<const wchar_t*>(characters.data());
        std::size_t left = characters.size();
        while (left > 0) {
            DWORD written = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(left, 16384));
            if (!::WriteConsoleW(::GetStdHandle(STD_OUTPUT_HANDLE), data, want, &written,
                                 nullptr) ||
                written == 0)
                return;
            data += written;
            left -= written;
        }
        return;
    }
    // Redirected: the bytes the programs print on every host, with the line ends of this one.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n')
            continue;
        std::fwrite(text.data() + start, 1, i - start, stdout);
        std::fwrite("\r\n", 1, 2, stdout);
        start = i + 1;
    }
    std::fwrite(text.data() + start, 1, text.size() - start, stdout);
}

} // namespace

std::vector<std::string> program_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) // no memory for them: what the C runtime made of them is all there is
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc)
                        : std::vector<std::string>();
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void print_line(std::string_view text) {
    write_out(text);
    write_out("\n");
}

void print_text(std::string_view text) {
    write_out(text);
}

} // namespace lscore
