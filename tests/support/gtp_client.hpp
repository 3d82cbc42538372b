// A GTP engine run as a process, talked to through pipes: kadrelo-gtp, or
// GNU Go for the games against it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kadrelo::test {

class GtpProcess {
  public:
    // Standard error goes to `err_path` (empty: /dev/null).
    GtpProcess(const std::vector<std::string>& argv, const std::string& err_path = {},
               const std::vector<std::string>& env = {});
    ~GtpProcess();
    GtpProcess(const GtpProcess&) = delete;
    GtpProcess& operator=(const GtpProcess&) = delete;

    // Writes the bytes as they are.
    void send(const std::string& bytes);
    // Sends a command line and returns its whole response, the empty line
    // that ends it included.
    std::string ask(const std::string& line);
    // Reads one line (its line feed included); empty at the end of output.
    std::string read_line();
    // Reads a response: lines up to the empty line that ends it.
    std::string read_response();
    // Closes the engine's input and returns what it writes until it ends,
    // and its exit status.
    std::string close_and_read(int& status);

    // The text of a successful response ("= text\n\n" gives "text"); throws
    // on a failure.
    static std::string result(const std::string& response);

  private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    std::string buffered_;
};

// Whether `response` is one response as GTP 2 writes it: '=' or '?', the
// id, a space and text or nothing, more lines of text, and the empty line.
bool gtp_grammatical(const std::string& response, const std::string& id);
// Whether the text is the expected one, where "..." in it stands for anything.
bool matches(const std::string& text, const std::string& expected);

// kadrelo-gtp: KADRELO_GTP, else the one built with the tests.
std::string gtp_binary();

// GNU Go: KADRELO_GNUGO, else the first on PATH or in /usr/games; empty
// where there is none.
std::string find_gnugo();
// Whether a test that needs GNU Go fails without it rather than skips
// (KADRELO_REQUIRE_GNUGO=1, or CI=true).
bool gnugo_required();

}  // namespace kadrelo::test
