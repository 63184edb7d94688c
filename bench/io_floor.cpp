// The I/O that a batch run of lsresize cannot avoid, and nothing else: each file is read
// whole, and twice its bytes are written to a temporary file beside the output, which is then
// renamed into place. The batch script times it beside cp and the programs.
// Usage: ls_io_floor OUT_DIR FILE...
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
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

bool write_through_rename(const std::string& target, const std::vector<unsigned char>& bytes) {
    const std::string temp = target + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(temp.c_str(), target.c_str()) == 0;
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
    for (int i = 2; i < argc; ++i) {
        if (!read_whole(argv[i], input)) {
            std::fprintf(stderr, "ls_io_floor: %s: %s\n", argv[i], std::strerror(errno));
            return 1;
        }
        output.assign(input.begin(), input.end());
        output.insert(output.end(), input.begin(), input.end());
        const char* slash = std::strrchr(argv[i], '/');
        const std::string target = out_dir + "/" + (slash ? slash + 1 : argv[i]);
        if (!write_through_rename(target, output)) {
            std::fprintf(stderr, "ls_io_floor: %s: %s\n", target.c_str(), std::strerror(errno));
            return 1;
        }
    }
    return 0;
}
