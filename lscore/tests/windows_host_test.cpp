// SPDX-License-Identifier: GPL-2.0-or-later
// What only Windows has, tried on the built programs: drives, '\', names the system finds
// whatever their case, hidden and system files, the attributes a replaced file keeps,
// UTF-16 arguments, CR LF line ends and paths past MAX_PATH.
#include "lscore/host/host_file.hpp"
#include "lscore/host/host_text_win32.hpp"

#include "letterset_builder.hpp"
#include "program_banner.hpp"
#include "run_program.hpp"
#include "temp_dir.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

using lscore::LettersetForm;
using lstest::Bytes;

const std::vector<Bytes> small = {{10, 9, 1, 0x01}, {1, 0, 1, 0x80}, {3, 3}};
const Bytes font = lstest::make_letterset(LettersetForm::kws, small);
const std::string banner = lstest::program_banner("Resize new style KARVELO fonts");
// What lsresize prints for each file of small: the progress of its two glyphs.
const std::string progress = "!\" \n";

std::wstring wide_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

void set_attributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(::SetFileAttributesW(wide_path(path).c_str(), attributes)) << path;
}

DWORD attributes_of(const std::string& path) {
    return ::GetFileAttributesW(wide_path(path).c_str());
}

// A folder named with '\' as users type it: the temporary folder's own path.
std::string backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST(WindowsNames, DrivesAndBackslashesAreNative) {
    lstest::TempDir dir;
    std::filesystem::create_directory(dir.file("in"));
    lstest::write_file(dir.file("in/A.kv"), font);
    const std::string folder = backslashed(dir.path);
    ASSERT_EQ(folder[1], ':') << "the temporary folder has a drive";

    // An absolute path with drive and '\': found, and the result written beside it.
    lstest::RunResult r =
        lstest::run_program("lsresize", {folder + "\\in\\*.kv", folder + "\\in\\*.big"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::string printed = dir.path; // the paths the programs print use '/'
    std::replace(printed.begin(), printed.end(), '\\', '/');
    EXPECT_EQ(r.out, banner + printed + "/in/A.kv\n" + progress);
    EXPECT_EQ(lstest::list_names(dir.file("in")), (std::vector<std::string>{"A.big", "A.kv"}));

    // "C:NAME" is NAME in the current folder of drive C, as DOS meant it.
    const std::string drive = folder.substr(0, 2);
    r = lstest::run_program("lsresize", {drive + "in\\A.kv", drive + "in\\B.kv"},
                            {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, banner + drive + "in/A.kv\n" + progress);
    EXPECT_EQ(lstest::read_file(dir.file("in/B.kv")), lstest::read_file(dir.file("in/A.big")));
    // A bare drive is its current folder, not its root.
    r = lstest::run_program("lsresize", {drive, drive + "*.v3"}, {"", dir.file("in"), {}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(lstest::file_exists(dir.file("in/A.v3")));
}

TEST(WindowsNames, SearchIgnoresCaseAndSkipsHiddenAndSystemFiles) {
    lstest::TempDir dir;
    for (const char* name : {"Alpha.KV", "beta.kv", "hidden.kv", "system.kv"})
        lstest::write_file(dir.file(name), font);
    set_attributes(dir.file("hidden.kv"), FILE_ATTRIBUTE_HIDDEN);
    set_attributes(dir.file("system.kv"), FILE_ATTRIBUTE_SYSTEM);
    lstest::RunResult r = lstest::run_program("lsresize", {"*.kv", "*.big"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "Alpha.KV\n" + progress + "beta.kv\n" + progress);
    EXPECT_EQ(r.status, 0);
    // Not even by its plain name.
    r = lstest::run_program("lsresize", {"HIDDEN", "*.big"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(lstest::file_exists(dir.file("hidden.big")));
    // A plain name in other case is the file, and is printed as the folder spells it.
    r = lstest::run_program("lsresize", {"ALPHA", "*.v2"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "Alpha.KV\n" + progress);
    EXPECT_TRUE(lstest::file_exists(dir.file("Alpha.v2")));
}

TEST(WindowsNames, NamesInAnyScriptArriveWhole) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("Жук.kv"), font);
    lstest::write_file(dir.file("X.kv"), font); // what '?' would pick if the name were lost
    lstest::RunResult r = lstest::run_program("lsresize", {"Жук.kv", "*.big"}, {"", dir.path, {}});
    EXPECT_EQ(r.out, banner + "Жук.kv\n" + progress);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lstest::list_names(dir.path),
              (std::vector<std::string>{"X.kv", "Жук.big", "Жук.kv"}));
    r = lstest::run_program("lsspacing", {"жук", "9", "12"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.err;
}

std::wstring current_folder() {
    std::wstring folder(::GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return folder;
}

TEST(WindowsPaths, LongOnesTakeTheExtendedFormOfTheirAbsolutePath) {
    const std::wstring here = current_folder();
    ASSERT_LT(here.size(), 100u) << "the cases need a short current folder";
    const std::string n(100, 'n'); // three of them and more pass MAX_PATH
    const std::string deep = n + "/" + n + "/" + n;
    const std::wstring w(100, L'n');
    const std::wstring wdeep = w + L"\\" + w + L"\\" + w;
    const std::wstring drive = here.substr(0, 2);
    struct Case {
        std::string given;
        std::wstring expected;
    };
    const Case cases[] = {
        // Short: as given, whatever it holds.
        {"FONT.KV", L"FONT.KV"},
        {"C:/Fonts/./x/../FONT.KV", L"C:/Fonts/./x/../FONT.KV"},
        {"//server/share/FONT.KV", L"//server/share/FONT.KV"},
        // Long: absolute, '\\' only, nothing left to resolve.
        {"C:/" + deep + "/FONT.KV", L"\\\\?\\C:\\" + wdeep + L"\\FONT.KV"},
        {"C:\\" + deep + "\\.\\x\\..\\FONT.KV", L"\\\\?\\C:\\" + wdeep + L"\\FONT.KV"},
        {deep + "/FONT.KV", L"\\\\?\\" + here + L"\\" + wdeep + L"\\FONT.KV"},
        {"../" + deep, L"\\\\?\\" + here.substr(0, here.find_last_of(L'\\')) + L"\\" + wdeep},
        {lscore::narrow(drive) + deep,
         L"\\\\?\\" + here + L"\\" + wdeep}, // "C:NAME" on the current drive
        {"//server/share/" + deep + "/*", L"\\\\?\\UNC\\server\\share\\" + wdeep + L"\\*"},
        {"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + wdeep},
        // Already in the extended form, or a device: the user's own, to the letter.
        {"\\\\?\\C:\\" + deep + "\\..", L"\\\\?\\C:\\" + w + L"/" + w + L"/" + w + L"\\.."},
        {"\\\\.\\NUL", L"\\\\.\\NUL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lscore::system_path(c.given), c.expected) << c.given;

    // Where only an absolute path will do: absolute however short.
    EXPECT_EQ(lscore::absolute_system_path("x/../FONT.KV"), here + L"\\FONT.KV");
    EXPECT_EQ(lscore::absolute_system_path(deep), L"\\\\?\\" + here + L"\\" + wdeep);
}

TEST(WindowsFiles, ReplacingKeepsTheAttributes) {
    lstest::TempDir dir;
    const std::string name = dir.file("FONT.kv");
    lstest::write_file(name, font);
    set_attributes(name, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    lstest::RunResult r = lstest::run_program("lsspacing", {"FONT", "8", "10"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(lstest::read_file(name), font);
    EXPECT_EQ(attributes_of(name) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              DWORD{FILE_ATTRIBUTE_HIDDEN});
    // A new file has none of the temporary file's.
    lstest::write_file(dir.file("PLAIN.kv"), font);
    r = lstest::run_program("lsresize", {"PLAIN", "NEW"}, {"", dir.path, {}});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(attributes_of(dir.file("NEW.kv")) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(lstest::list_names(dir.path),
              (std::vector<std::string>{"FONT.kv", "NEW.kv", "PLAIN.kv"}));
}

// An output that another program holds open, sharing it with no one, gets the system's
// reason, and stays as it was.
TEST(WindowsFiles, AnOutputHeldByAnotherProgramGetsItsReason) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), font);
    lstest::write_file(dir.file("FONT.big"), font);
    HANDLE held = ::CreateFileW(wide_path(dir.file("FONT.big")).c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    lstest::RunResult r = lstest::run_program("lsresize", {"FONT", "*.big"}, {"", dir.path, {}});
    ::CloseHandle(held);
    EXPECT_NE(r.err.find("lsresize: FONT.big: " +
                         lscore::describe_host_error({ERROR_SHARING_VIOLATION}) + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(lstest::read_file(dir.file("FONT.big")), font);
}

// Runs a program on the rest of a command line as cmd hands it over, quotes and all, with
// its output dropped; its exit status.
DWORD run_typed(const std::string& dir, const std::string& program, const std::wstring& rest) {
    const std::wstring path = wide_path(lstest::program_path(program));
    std::wstring line = L"\"" + path + L"\" " + rest;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, 0, &inherit, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION process{};
    DWORD code = ~DWORD{0};
    if (::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         wide_path(dir).c_str(), &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
    }
    ::CloseHandle(nul);
    return code;
}

// The help's own examples as typed in cmd: "BIG\" is the folder BIG, not BIG", and "" is an
// empty argument, which keeps a value.
TEST(WindowsCommandLine, TheHelpsExamplesWorkAsTyped) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), font);
    lstest::write_file(dir.file("MY FONT.kv"), font);
    std::filesystem::create_directory(wide_path(dir.file("BIG")));
    EXPECT_EQ(run_typed(dir.path, "lsresize", L"\"*.kv\" \"BIG\\\""), 0u);
    EXPECT_TRUE(lstest::file_exists(dir.file("BIG/FONT.kv")));
    EXPECT_TRUE(lstest::file_exists(dir.file("BIG/MY FONT.kv")));
    EXPECT_EQ(run_typed(dir.path, "lsspacing", L"\"MY FONT\" 20 \"\""), 0u);
    EXPECT_NE(lstest::read_file(dir.file("MY FONT.kv")), font);
    // A quote within quotes is "", and a name cannot hold one.
    EXPECT_EQ(run_typed(dir.path, "lsspacing", L"\"MY \"\"FONT\" 20 \"\""), 1u);
}

TEST(WindowsConsole, RedirectedOutputHasCrLfAndTheDosBytes) {
    lstest::TempDir dir;
    lstest::write_file(dir.file("FONT.kv"), font);
    lstest::RunResult r = lstest::run_program("lsresize", {"FONT", "*.big"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0);
    std::string expected;
    for (char c : banner + "FONT.kv\n" + progress)
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(r.raw_out, expected);

    // The progress characters 128 to 131 go out as the DOS program's bytes.
    std::vector<Bytes> records(lscore::MAX_RECORDS - 1, Bytes{1, 0, 1, 0x80});
    records.push_back({3, 3});
    lstest::write_file(dir.file("ALL.kv"), lstest::make_letterset(LettersetForm::kws, records));
    r = lstest::run_program("lsresize", {"ALL", "*.big"}, {"", dir.path, {}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.raw_out.find("~\x7f\x80\x81\x82\x83 \r\n"), std::string::npos) << r.raw_out;
}

} // namespace
