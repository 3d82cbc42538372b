/*
 * Reads the settings and arguments, then passes the lines of standard input to the engine until
 * the input ends or handle() returns false. A detached reader thread fills the queue in Input and
 * the main thread empties it, both under one mutex. An interrupt never enters the queue as a line:
 * it marks the last waiting line or goes straight to the engine. Output is locked as well, because
 * the engine's analysis stream writes from its own thread.
 */
#include "gtp/session.hpp"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "gtp/engine.hpp"
#include "sgf/engine_bridge.hpp"

namespace kadrelo::gtp {
namespace {

constexpr const char* USAGE =
    "usage: kadrelo-gtp [--time-limit SECONDS] [--threads N]\n"
    "       kadrelo-gtp --help | --version\n"
    "A GTP engine (version 2) on standard input and output, for Go board programs.\n"
    "  --time-limit SECONDS  the longest a move's search may take (default: none,\n"
    "                        or what time_settings and time_left leave)\n"
    "  --threads N           search threads (default: the processors, KADRELO_THREADS)\n";

// write() may take only part of the text, so the rest is tried again, as after a signal. On any
// other error the remainder is dropped.
void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// One mutex covers both streams, so each text comes out whole even when two threads write.
class StandardOutput final : public Output {
  public:
    void response(std::string_view text) override {
        std::lock_guard lock(mutex_);
        write_all(STDOUT_FILENO, text);
    }
    void note(std::string_view text) override {
        std::lock_guard lock(mutex_);
        write_all(STDERR_FILENO, text);
    }

  private:
    std::mutex mutex_;
};

// The lines of standard input, read ahead on a thread of their own so that
// GoGui's "# interrupt" reaches the command it is meant for while that
// command runs.
class Input {
  public:
    // The thread is detached because it may be blocked in read() at the end, where a join would
    // hang. It uses this object throughout, so the object must live as long as the process.
    explicit Input(Engine& engine) : engine_(engine) {
        std::thread([this] { read(); }).detach();
    }

    struct Line {
        std::string text;
        bool interrupted = false;
    };
    // The next line; nullopt at the end of the input.
    std::optional<Line> next() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !lines_.empty() || done_; });
        // Lines already queued are still handed out after the input has ended.
        if (lines_.empty()) return std::nullopt;
        Line line = std::move(lines_.front());
        lines_.pop_front();
        return line;
    }

  private:
    static bool is_interrupt(const std::string& line) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The "\r" of a CRLF ending is cut off too. In a line of only "\r", `end` is npos and `end
        // + 1` wraps to 0, which gives an empty text and no match.
        std::size_t end = line.find_last_not_of(" \t\r");
        return start != std::string::npos && line.substr(start, end + 1 - start) == "# interrupt";
    }

    void read() {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(buffer, static_cast<std::size_t>(n));
            // One read can bring several lines or part of one: from "a\nb" the line "a" is pushed,
            // while "b" waits for its newline.
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                push(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
        // A last line without a newline still counts.
        if (!pending.empty()) push(pending);
        std::lock_guard lock(mutex_);
        done_ = true;
        ready_.notify_all();
    }

    void push(std::string line) {
        std::lock_guard lock(mutex_);
        // The queue is looked at under the lock that next() takes, so an empty queue means the
        // last line has already been handed over.
        if (is_interrupt(line)) {
            // For the last command read: the one running, or the last waiting.
            if (lines_.empty())
                engine_.interrupt();
            else
                lines_.back().interrupted = true;
            return;
        }
        lines_.push_back({std::move(line), false});
        ready_.notify_all();
    }

    Engine& engine_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Line> lines_;
    bool done_ = false;
};

bool read_seconds(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // The whole word must be a number above 0 and below 1e7: "2.5" passes, while "0", "5s", "inf"
    // and "nan" don't.
    return !text.empty() && errno == 0 && end == text.c_str() + text.size() && out > 0 && out < 1e7;
}

}  // namespace

int run_gtp_command(const std::vector<std::string>& args) {
    EngineOptions options;
    std::string why;
    // The settings come first, so that --threads can override the thread count they give.
    if (!sgf::kadrelo_settings(options.threads, options.memo_bytes, why)) {
        // The 9 characters of the prefix are removed because the message gets this program's own
        // prefix.
        if (why.rfind("kadrelo: ", 0) == 0) why.erase(0, 9);
        if (why.empty() || why.back() != '\n') why += '\n';
        std::fputs(("kadrelo-gtp: error: " + why).c_str(), stderr);
        return 1;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("kadrelo-gtp %s\n", ENGINE_VERSION);
            return 0;
        }
        double seconds = 0;
        int threads = 0;
        if (arg == "--time-limit" && has_value && read_seconds(args[i + 1], seconds)) {
            options.time_limit = seconds;
            ++i;
        } else if (arg == "--threads" && has_value &&
                   std::sscanf(args[i + 1].c_str(), "%d", &threads) == 1 && threads >= 1 &&
                   std::to_string(threads) == args[i + 1]) {
            options.threads = threads;
            ++i;
        } else {
            // An option whose value is absent or malformed ends here too. For threads, comparing
            // with std::to_string() refuses what sscanf would accept in part or in another
            // spelling, such as "4x", "+4" or "04".
            std::fputs(("kadrelo-gtp: error: bad argument " + arg + "\n" + USAGE).c_str(), stderr);
            return 1;
        }
    }
    StandardOutput out;
    Engine engine(options, out);
    Input input(engine);
    while (const std::optional<Input::Line> line = input.next())
        if (!engine.handle(line->text, line->interrupted)) break;
    // This has to come before std::_Exit(), which runs no destructors and flushes no stdio
    // buffers. Replies need no flush, since they go out through write().
    engine.finish();
    // The reader may still wait on standard input: the process ends here,
    // everything written.
    std::_Exit(0);
}

}  // namespace kadrelo::gtp
