#include "support/gtp_client.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace kadrelo::test {

GtpProcess::GtpProcess(const std::vector<std::string>& argv, const std::string& err_path,
                       const std::vector<std::string>& env) {
    int in_pipe[2];
    int out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> words(argv);
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    std::vector<std::string> env_words(env);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        for (std::string& e : env_words) putenv(e.data());
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        const int err = open(err_path.empty() ? "/dev/null" : err_path.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        close(in_pipe[1]);
        close(out_pipe[0]);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    to_ = in_pipe[1];
    from_ = out_pipe[0];
    // A closed engine must not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
}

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
        const ssize_t n = write(to_, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the engine's input is closed");
        at += static_cast<std::size_t>(n);
    }
}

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
            std::string rest;
            rest.swap(buffered_);
            return rest;
        }
        buffered_.append(buffer, static_cast<std::size_t>(n));
    }
}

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
    for (std::string line; !(line = read_line()).empty();) out += line;
    int wstatus = 0;
    while (waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return out;
}

std::string GtpProcess::result(const std::string& response) {
    if (response.size() < 3 || response[0] != '=')
        throw std::runtime_error("the engine failed: " + response);
    std::size_t start = response.find_first_of(" \n");
    if (start == std::string::npos) start = response.size();
    std::string text = response.substr(start);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool gtp_grammatical(const std::string& response, const std::string& id) {
    static const std::regex shape("[=?][0-9]*( [^\n]*)?\n([^\n]+\n)*\n");
    const std::size_t after = id.size() + 1;
    return std::regex_match(response, shape) && response.compare(1, id.size(), id) == 0 &&
           (response.size() <= after || response[after] < '0' || response[after] > '9');
}

bool matches(const std::string& text, const std::string& expected) {
    std::string pattern;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        if (expected.compare(k, 3, "...") == 0) {
            pattern += "[\\s\\S]*";
            k += 2;
            continue;
        }
        if (std::string("\\^$.|?*+()[]{}").find(expected[k]) != std::string::npos) pattern += '\\';
        pattern += expected[k];
    }
    return std::regex_match(text, std::regex(pattern));
}

std::string gtp_binary() {
    if (const char* given = std::getenv("KADRELO_GTP")) return given;
    return KADRELO_GTP_BINARY;
}

std::string find_gnugo() {
    if (const char* given = std::getenv("KADRELO_GNUGO")) return given;
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/games";
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/gnugo").c_str(), X_OK) == 0) return dir + "/gnugo";
    return {};
}

bool gnugo_required() {
    const char* required = std::getenv("KADRELO_REQUIRE_GNUGO");
    const char* ci = std::getenv("CI");
    return (required != nullptr && std::string(required) == "1") ||
           (ci != nullptr && std::string(ci) == "true");
}

}  // namespace kadrelo::test
