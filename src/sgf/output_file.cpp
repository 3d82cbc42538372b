/*
 * Reads and writes whole files through POSIX calls, retrying those that a signal interrupts.
 * Writing fills a temporary file, gives it its mode, closes it and only then renames it over the
 * target; a failure along the way removes the temporary file and comes back as text. Reading
 * reports its failures by throwing instead, and stops once the size limit is passed.
 */
#include "sgf/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {

std::string write_file_atomically(const std::string& path, const std::string& bytes) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The same folder keeps the rename within one file system, which rename needs. "out/a.sgf"
    // gives "out/.a.sgf.XXXXXX".
    std::string temp = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
    // mkstemp replaces the X's in place, so it needs a writable, zero-terminated buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
    temp = name.data();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, because close and unlink may overwrite errno.
            const std::string why = std::strerror(errno);
            close(fd);
            unlink(temp.c_str());
            return std::string("cannot write ").append(path).append(": ").append(why);
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; an output file gets the usual mode.
    const mode_t mask = umask(0);
    umask(mask);
    // The mask can be read only by setting it, hence the set and restore above. A mask of 022
    // gives mode 0644.
    fchmod(fd, 0666 & ~mask);
    // A write error may surface only at close, so a failed close leaves the target untouched.
    if (close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        unlink(temp.c_str());
        return "cannot write " + path + ": " + why;
    }
    return {};
}

std::string read_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) throw InputError(std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    // Opening a folder for reading succeeds, so it has to be caught here.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        throw InputError("cannot read: it is a directory");
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = std::strerror(errno);
            close(fd);
            throw InputError("cannot read: " + why);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Counts the bytes really read, so input without a known size, such as a pipe, is bounded
        // too.
        if (bytes.size() > MAX_FILE_BYTES) {
            close(fd);
            throw InputError("the file is larger than " + std::to_string(MAX_FILE_BYTES >> 20) +
                             " MiB");
        }
    }
    close(fd);
    return bytes;
}

}  // namespace kadrelo::sgf
