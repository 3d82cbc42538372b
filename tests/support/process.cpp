/*
 * Runs a program in a child process and collects its output, exit status and, on request, its peak
 * thread count, with small helpers for test data. The argument and environment arrays are built
 * before the fork. The child then redirects its streams and execs, while the parent drains the
 * pipes and a watcher thread may sample /proc. The child is reaped only after the watcher has
 * stopped.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace kadrelo::test {
namespace {

// Reads until end of file, which comes once every copy of the write end is closed. An interrupted
// read is retried; another error ends the loop and keeps the text so far.
std::string read_all(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return text;
}

}  // namespace

// The threads of process `pid` now, from /proc; 0 once it is gone.
int threads_of(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

ProcessResult run_kadrelo(const std::vector<std::string>& args, const ProcessOptions& options) {
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> words(options.wrapper);
    words.push_back(options.program.empty() ? std::string(KADRELO_BINARY) : options.program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, so that vector must not change between here
    // and the exec.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_words(options.env);
    std::vector<char*> env;
    // The options' variables replace any of the same name: getenv reads the first.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        // Names are compared up to and including '=', so "PATH=/a" replaces "PATH=/b" but leaves
        // "PATHX=1" alone.
        const bool replaced = std::any_of(env_words.begin(), env_words.end(), [&](const auto& w) {
            return entry.substr(0, entry.find('=') + 1) == w.substr(0, w.find('=') + 1);
        });
        if (!replaced) env.push_back(*e);
    }
    for (std::string& e : env_words) env.push_back(e.data());
    env.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (!options.cgroup_procs.empty()) {
            const int procs = open(options.cgroup_procs.c_str(), O_WRONLY);
            const std::string self = std::to_string(getpid());
            // Joining before the exec puts the program in the group from its first instruction. A
            // failure ends the child with status 126, while a failed exec gives 127.
            if (procs < 0 || write(procs, self.data(), self.size()) < 0) _exit(126);
            close(procs);
        }
        if (options.close_out) signal(SIGPIPE, SIG_IGN);  // kept across exec
        const int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, 0);
        if (options.out_path.empty()) {
            dup2(out_pipe[1], 1);
        } else {
            const int out = open(options.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
        }
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        execvpe(argv[0], argv.data(), env.data());
        _exit(127);
    }
    // The parent must drop its own write ends, or read_all would wait forever for end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (options.close_out) close(out_pipe[0]);
    ProcessResult result;
    std::atomic<bool> done{false};
    std::thread watcher;
    if (options.watch_threads) {
        // Samples about every half millisecond, so a shorter peak can be missed. Only this thread
        // touches most_threads until the join; the main thread fills other members of `result`
        // meanwhile.
        watcher = std::thread([&] {
            while (!done.load()) {
                result.most_threads = std::max(result.most_threads, threads_of(pid));
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    // stderr stays tiny (it should stay empty), so reading stdout first cannot block.
    if (!options.close_out) result.out = read_all(out_pipe[0]);
    result.err = read_all(err_pipe[0]);
    if (!options.close_out) close(out_pipe[0]);
    close(err_pipe[0]);
    // The process is a zombie until reaped, so its pid stays its own while watched.
    siginfo_t info;
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    // The order matters: stop and join the watcher first, then reap, because reaping frees the pid
    // for reuse.
    done.store(true);
    if (watcher.joinable()) watcher.join();
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // An exit with 3 gives 3, while death by a signal gives -1.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

std::string example_path(const std::string& name) {
    return std::string(KADRELO_SOURCE_DIR) + "/examples/" + name;
}

namespace {

std::string convert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    std::string in = text;
    // Three output bytes per input byte cover the growth of a one-byte half-width katakana in
    // Shift_JIS to three bytes in UTF-8. Ten input bytes get a buffer of 46.
    std::string out(in.size() * 3 + 16, '\0');
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    char* out_ptr = out.data();
    std::size_t out_left = out.size();
    const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv failed");
    // out_left counts the unused bytes, so this cuts the zero padding and leaves just the
    // converted text.
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace

std::string to_sjis(const std::string& utf8) {
    return convert(utf8, "SHIFT_JIS", "UTF-8");
}

std::string from_sjis(const std::string& sjis) {
    return convert(sjis, "UTF-8", "SHIFT_JIS");
}

std::string empty_rows(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " . . . . . . . . . . . . .\n";
    return text;
}

}  // namespace kadrelo::test
