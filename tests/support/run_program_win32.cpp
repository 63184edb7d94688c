// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows twin of run_program.cpp: CreateProcessW with three pipes, read as they fill,
// and a time limit.
#include "run_program.hpp"

#include <stdexcept>
#include <windows.h>

namespace lstest {

namespace {

std::wstring widen(const std::string& utf8) {
    if (utf8.empty())
        return {};
    // The first call only measures: with the byte count passed in, the length has no terminating
    // null in it, and the second call fills a string of just that size. "é" is 2 bytes in and 1
    // wide character out. A count of zero makes the API fail, hence the early return for empty
    // text.
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          length);
    return wide;
}

std::string narrow(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                          length, nullptr, nullptr);
    return utf8;
}

// One argument as the programs take their command line apart again: quoted when it holds a
// blank or a quote, or is empty, with "" for a quote; a backslash is always itself.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring text = L"\"";
    for (wchar_t c : argument)
        text += c == L'"' ? std::wstring(L"\"\"") : std::wstring(1, c);
    return text + L"\"";
}

// Owns one handle, with null for none, and closes it when a throw leaves drive early. A copy would
// close the same handle twice, so handles go by reference or are moved over by hand.
struct Handle {
    HANDLE h = nullptr;
    void close() {
        if (h != nullptr)
            ::CloseHandle(h);
        h = nullptr;
    }
    ~Handle() { close(); }
};

// A pipe whose one end the child inherits.
void make_pipe(Handle& read_end, Handle& write_end, bool child_reads) {
    // Both ends start out inheritable, then the parent's end is taken back. A child that inherited
    // the write end of its own standard input would never see that input end.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&read_end.h, &write_end.h, &inherit, 1 << 16))
        throw std::runtime_error("CreatePipe failed");
    ::SetHandleInformation(child_reads ? write_end.h : read_end.h, HANDLE_FLAG_INHERIT, 0);
}

void write_all(HANDLE pipe, const std::string& text) {
    DWORD written = 0;
    if (!text.empty())
        ::WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Appends what the pipe holds; false once it is closed and empty.
bool drain(HANDLE pipe, std::string& into, bool& got_some) {
    // Peeking does not wait, while reading an empty pipe would, so one thread can take turns at
    // two pipes. No read asks for more than was seen: 10000 waiting bytes come as 4096, 4096 and
    // 1808.
    DWORD available = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
        return false;
    while (available > 0) {
        char buffer[4096];
        DWORD got = 0;
        if (!::ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr))
            return false;
        into.append(buffer, got);
        available -= got;
        got_some = true;
    }
    return true;
}

RunResult drive(const std::string& name, const std::vector<std::string>& args,
                const RunOptions& options,
                const std::function<bool(pid_t, const std::string&, HANDLE input)>& on_output,
                const std::string& stdout_path = {}) {
    if (options.file_size_limit || options.as_user || options.without_capability ||
        options.memory_limit)
        throw std::runtime_error("a POSIX-only option; the test should skip on Windows");
    Handle in_read, in_write, out_read, out_write, err_read, err_write;
    make_pipe(in_read, in_write, true);
    make_pipe(out_read, out_write, false);
    make_pipe(err_read, err_write, false);
    if (!stdout_path.empty()) {
        // The pipe stays, empty, so that the loop below ends when the program does.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        Handle file{::CreateFileW(widen(stdout_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.h == INVALID_HANDLE_VALUE) {
            file.h = nullptr;
            throw std::runtime_error("cannot create " + stdout_path);
        }
        out_write.close();
        out_write.h = file.h;
        file.h = nullptr;
    }

    const std::wstring path = widen(program_path(name));
    std::wstring command_line = quoted(path);
    for (const std::string& a : args)
        command_line += L" " + quoted(widen(a));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_read.h;
    startup.hStdOutput = out_write.h;
    startup.hStdError = err_write.h;
    PROCESS_INFORMATION process{};
    const std::wstring cwd = widen(options.cwd);
    // Under wine with many programs starting at once, a start now and then fails for no
    // reason of the program's; a few more tries tell that apart from a program missing.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0)
            ::Sleep(200);
        started = ::CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                   nullptr, cwd.empty() ? nullptr : cwd.c_str(), &startup,
                                   &process) != 0;
    }
    if (!started)
        throw std::runtime_error("cannot start " + name + " (error " +
                                 std::to_string(::GetLastError()) + ")");
    Handle child{process.hProcess};
    ::CloseHandle(process.hThread);
    in_read.close();
    out_write.close();
    err_write.close();
    const auto pid = static_cast<pid_t>(process.dwProcessId);

    RunResult result;
    write_all(in_write.h, options.input);
    // What the tests compare is the text; the raw bytes are kept for the line ends.
    std::string raw_err;
    auto take_line_ends_as_lf = [](const std::string& raw, std::string& text) {
        text.clear();
        for (std::size_t i = 0; i < raw.size(); ++i)
            if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
                text += raw[i];
    };
    bool input_open = on_output(pid, result.out, in_write.h);
    if (!input_open)
        in_write.close();
    bool out_open = true, err_open = true;
    // A program that hangs for 20 s fails its test rather than the suite.
    const ULONGLONG deadline = ::GetTickCount64() + 20000;
    while ((out_open || err_open) && ::GetTickCount64() < deadline) {
        bool got_some = false;
        const std::size_t before = result.raw_out.size();
        if (out_open)
            out_open = drain(out_read.h, result.raw_out, got_some);
        if (err_open)
            err_open = drain(err_read.h, raw_err, got_some);
        if (result.raw_out.size() != before)
            take_line_ends_as_lf(result.raw_out, result.out);
        if (input_open && result.raw_out.size() != before &&
            !on_output(pid, result.out, in_write.h)) {
            in_write.close();
            input_open = false;
        }
        if (!got_some)
            ::Sleep(1);
    }
    take_line_ends_as_lf(raw_err, result.err);
    in_write.close();
    if (out_open || err_open)
        ::TerminateProcess(child.h, 255);
    ::WaitForSingleObject(child.h, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(child.h, &code);
    result.status = out_open || err_open ? -1 : static_cast<int>(code);
    return result;
}

} // namespace

// Windows starts no program as another user here, and has no capabilities of root's.
std::optional<OtherUser> other_user() {
    return std::nullopt;
}

bool can_drop_capability(int) {
    return false;
}

std::string program_path(const std::string& name) {
    // The suites live in tests\ beside bin\, wherever the build folder is.
    std::wstring own(MAX_PATH, L'\0');
    DWORD length = 0;
    // A result equal to the buffer size means the path was cut short, so the buffer doubles and
    // the call is repeated.
    while ((length = ::GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()))) ==
           own.size())
        own.resize(own.size() * 2);
    own.resize(length);
    // Two cuts, first the file name, then its folder: C:\b\tests\suite.exe gives C:\b, and the
    // program is C:\b\bin\NAME.exe.
    std::wstring folder = own.substr(0, own.find_last_of(L"\\/"));
    folder = folder.substr(0, folder.find_last_of(L"\\/"));
    return narrow(folder) + "\\bin\\" + name + ".exe";
}

RunResult run_program(const std::string& name, const std::vector<std::string>& args,
                      const RunOptions& options) {
    return drive(name, args, options, [](pid_t, const std::string&, HANDLE) { return false; });
}

RunResult run_program_into(const std::string& name, const std::vector<std::string>& args,
                           const RunOptions& options, const std::string& stdout_path) {
    return drive(
        name, args, options, [](pid_t, const std::string&, HANDLE) { return false; }, stdout_path);
}

RunResult run_dialogue(const std::string& name, const std::vector<std::string>& args,
                       const RunOptions& options, const std::string& prompt,
                       const Answerer& answer) {
    // The output length at the last answer. Output that has not grown since is not answered again;
    // starting at 0, it also lets the call before any output pass without an answer.
    std::size_t answered_at = 0;
    int times = 0;
    return drive(name, args, options, [&](pid_t pid, const std::string& out, HANDLE input) {
        // With the prompt "? ", the output "Name? " is answered at length 6, and "Name? ok\nAge? "
        // again at 14. Only the end of the output counts, so two prompts arriving in one pass get
        // one answer.
        if (out.size() == answered_at || out.size() < prompt.size() ||
            out.compare(out.size() - prompt.size(), prompt.size(), prompt) != 0)
            return true;
        answered_at = out.size();
        std::optional<std::string> reply = answer(pid, ++times);
        if (!reply)
            return false;
        write_all(input, *reply);
        return true;
    });
}

void lift_file_size_limit(pid_t) {
    throw std::runtime_error("Windows has no file-size limit");
}

} // namespace lstest
