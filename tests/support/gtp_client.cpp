/*
 * Starts a program with its standard input and output on two pipes, exchanges GTP text with it,
 * and holds the checks and lookups that go with such a run. Bytes read are gathered in one buffer
 * that outlives each call; lines are cut from it and responses are put together from lines, so
 * what one read brings may serve several calls. Text is sent first and its answer read after,
 * until the input is closed, from when output can only be drained. Broken pipes on sending, a
 * minute of silence and failed responses come out as exceptions.
 */
#include "support/gtp_client.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace kadrelo::test {

GtpProcess::GtpProcess(const std::vector<std::string>& argv, const std::string& err_path,
                       const std::vector<std::string>& env) {
    int in_pipe[2];
    int out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
    // Copied because execvp takes pointers to writable characters; `args` points into these
    // strings, so `words` must not change after the pointers are taken.
    std::vector<std::string> words(argv);
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    std::vector<std::string> env_words(env);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // putenv keeps the pointer itself rather than a copy, so the strings must live until
        // execvp replaces the process.
        for (std::string& e : env_words) putenv(e.data());
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        const int err = open(err_path.empty() ? "/dev/null" : err_path.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        // If the child kept the write end of its own input, it would never see the end of that
        // input.
        close(in_pipe[1]);
        close(out_pipe[0]);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit leaves out the exit handlers and buffered output
        // copied from the test process, which would otherwise run or be written twice.
        _exit(127);
    }
    // With its own copy of the output's write end still open, the parent would never read an end
    // of output.
    close(in_pipe[0]);
    close(out_pipe[1]);
    to_ = in_pipe[1];
    from_ = out_pipe[0];
    // A closed engine must not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
}

// After close_and_read both `to_` and `pid_` are -1, so only the output pipe is left to close.
// Otherwise the child is killed and then waited for, so that no zombie remains.
GtpProcess::~GtpProcess() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void GtpProcess::send(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A pipe may take fewer bytes than offered; `at` moves on by what was taken and the loop
        // sends the rest.
        const ssize_t n = write(to_, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the engine's input is closed");
        at += static_cast<std::size_t>(n);
    }
}

// If one read brings "= 1\n\n= 2", the first two calls return "= 1\n" and "\n" from the buffer,
// and the third reads on until the line of "= 2" is complete.
std::string GtpProcess::read_line() {
    for (;;) {
        const std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end + 1);
            buffered_.erase(0, end + 1);
            return line;
        }
        // A minute without a byte: the engine hangs.
        pollfd p{from_, POLLIN, 0};
        const int ready = poll(&p, 1, 60000);
        if (ready == 0) throw std::runtime_error("no answer from the engine for a minute");
        char buffer[4096];
        const ssize_t n = read(from_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // At the end of output an unfinished line is handed over once. The buffer is then
            // empty, so the next call returns the empty string that callers take as the end.
            std::string rest;
            rest.swap(buffered_);
            return rest;
        }
        buffered_.append(buffer, static_cast<std::size_t>(n));
    }
}

// Empty lines ahead of the response are skipped. When the output ends early, what was gathered so
// far is returned without its closing empty line.
std::string GtpProcess::read_response() {
    std::string response;
    for (;;) {
        const std::string line = read_line();
        if (line.empty()) return response;
        if (response.empty() && line == "\n") continue;
        response += line;
        if (line == "\n" && response.size() > 1) return response;
    }
}

std::string GtpProcess::ask(const std::string& line) {
    send(line + "\n");
    return read_response();
}

std::string GtpProcess::close_and_read(int& status) {
    close(to_);
    to_ = -1;
    std::string out;
    // Drained before the wait: an engine blocked on a full pipe would never exit.
    for (std::string line; !(line = read_line()).empty();) out += line;
    int wstatus = 0;
    while (waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // An engine ended by a signal has no exit status and gives -1.
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return out;
}

std::string GtpProcess::result(const std::string& response) {
    if (response.size() < 3 || response[0] != '=')
        throw std::runtime_error("the engine failed: " + response);
    // Skips the "=" with any id after it: "=7 D4\n\n" is cut at the space and gives "D4", while
    // "=\n\n" gives an empty text.
    std::size_t start = response.find_first_of(" \n");
    if (start == std::string::npos) start = response.size();
    std::string text = response.substr(start);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool gtp_grammatical(const std::string& response, const std::string& id) {
    // No std::regex: with sanitizers, g++ 12 warns falsely inside it.
    if (response.size() < 3 || (response[0] != '=' && response[0] != '?')) return false;
    if (response.compare(1, id.size(), id) != 0) return false;
    // The comparison has shown that the id fits, so `after` is at most size(), where std::string
    // yields a null character and the test below fails.
    const std::size_t after = id.size() + 1;
    if (response[after] != ' ' && response[after] != '\n') return false;
    // Ends with the one empty line, and holds no other.
    return response.compare(response.size() - 2, 2, "\n\n") == 0 &&
           response.find("\n\n") == response.size() - 2;
}

bool matches(const std::string& text, const std::string& expected) {
    // The pieces between "...", in order: the first at the start, the last at the end.
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t dots = expected.find("...", start);
        // Without further dots the count stays huge, and substr takes all that is left.
        pieces.push_back(expected.substr(start, dots - start));
        if (dots == std::string::npos) break;
        start = dots + 3;
    }
    if (pieces.size() == 1) return text == expected;
    const std::string& first = pieces.front();
    const std::string& last = pieces.back();
    // The length test keeps the first and last pieces from sharing characters: "aba" does not
    // match "ab...ba", as 3 is less than 2 + 2. It also comes before the subtraction, which would
    // wrap around on a shorter text.
    if (text.compare(0, first.size(), first) != 0 || text.size() < first.size() + last.size() ||
        text.compare(text.size() - last.size(), last.size(), last) != 0)
        return false;
    std::size_t at = first.size();
    const std::size_t end = text.size() - last.size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        // Taking the earliest place for each middle piece leaves the most room for those after it,
        // so no other placement need be tried.
        at = text.find(pieces[i], at);
        if (at == std::string::npos || at + pieces[i].size() > end) return false;
        at += pieces[i].size();
    }
    return true;
}

std::string gtp_binary() {
    if (const char* given = std::getenv("KADRELO_GTP")) return given;
    return KADRELO_GTP_BINARY;
}

std::string find_gnugo() {
    if (const char* given = std::getenv("KADRELO_GNUGO")) return given;
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Added last, so a gnugo found on PATH wins.
    path += ":/usr/games";
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/gnugo").c_str(), X_OK) == 0) return dir + "/gnugo";
    return {};
}

// The values are compared exactly: "yes" or "TRUE" does not count.
bool gnugo_required() {
    const char* required = std::getenv("KADRELO_REQUIRE_GNUGO");
    const char* ci = std::getenv("CI");
    return (required != nullptr && std::string(required) == "1") ||
           (ci != nullptr && std::string(ci) == "true");
}

}  // namespace kadrelo::test
