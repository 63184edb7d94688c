// SPDX-License-Identifier: GPL-2.0-or-later
// The I/O that a batch run of lsresize cannot avoid, and nothing else: each file is read
// whole, and twice its bytes are written to a temporary file beside the output, which is then
// synced and renamed into place, the folder synced after. The syncs are issued as the
// programs issue them: a window of 32 files written ahead and synced together on 16 threads
// of their own, each renamed after its own sync, in order, the folder synced once a window.
// The batch script times it beside cp and the programs.
// Usage: ls_io_floor OUT_DIR FILE...
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool read_whole(const char* path, std::vector<unsigned char>& bytes) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            ok = n > 0;
            done += ok ? static_cast<std::size_t>(n) : 0;
        }
    }
    ::close(fd);
    return ok;
}

// A temporary file written ahead, its descriptor kept open for the sync.
struct Pending {
    std::string temp;
    std::string target;
    int fd = -1;
    bool synced = false;
};

bool write_temp(Pending& pending, const std::vector<unsigned char>& bytes) {
    pending.temp = pending.target + ".tmp";
    pending.fd = ::open(pending.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (pending.fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(pending.fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    return ok;
}

constexpr std::size_t WINDOW_FILES = 32;
constexpr std::size_t SYNC_THREADS = 16;

// Syncs the window's files together, renames each in order, then syncs the folder once.
bool finish_window(std::vector<Pending>& window, const std::string& out_dir) {
    std::mutex lock;
    std::size_t next = 0;
    auto sync_some = [&] {
        for (;;) {
            std::size_t k = 0;
            {
                std::lock_guard hold(lock);
                if (next == window.size())
                    return;
                k = next++;
            }
            window[k].synced = ::fsync(window[k].fd) == 0;
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < SYNC_THREADS && t < window.size(); ++t)
        threads.emplace_back(sync_some);
    for (std::thread& t : threads)
        t.join();
    bool ok = true;
    for (Pending& pending : window) {
        ok = ::close(pending.fd) == 0 && pending.synced && ok &&
             ::rename(pending.temp.c_str(), pending.target.c_str()) == 0;
        if (!ok)
            std::fprintf(stderr, "ls_io_floor: %s: %s\n", pending.target.c_str(),
                         std::strerror(errno));
    }
    window.clear();
    const int dir = ::open(out_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && ::fsync(dir) == 0 && ok;
    if (dir >= 0)
        ::close(dir);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Usage: ls_io_floor OUT_DIR FILE...\n");
        return 2;
    }
    const std::string out_dir = argv[1];
    std::vector<unsigned char> input;
    std::vector<unsigned char> output;
    std::vector<Pending> window;
    for (int i = 2; i < argc; ++i) {
        if (!read_whole(argv[i], input)) {
            std::fprintf(stderr, "ls_io_floor: %s: %s\n", argv[i], std::strerror(errno));
            return 1;
        }
        output.assign(input.begin(), input.end());
        output.insert(output.end(), input.begin(), input.end());
        const char* slash = std::strrchr(argv[i], '/');
        window.push_back({});
        window.back().target = out_dir + "/" + (slash ? slash + 1 : argv[i]);
        if (!write_temp(window.back(), output)) {
            std::fprintf(stderr, "ls_io_floor: %s: %s\n", window.back().target.c_str(),
                         std::strerror(errno));
            return 1;
        }
        if ((window.size() == WINDOW_FILES || i + 1 == argc) && !finish_window(window, out_dir))
            return 1;
    }
    return 0;
}
