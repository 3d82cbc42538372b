// Ctrl-C during `kadrelo-sgf check`: the program stops at once with status
// 130, the finished record stays in the JSON file, the problem in progress
// leaves none, and the table covers what was done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/temp_folder.hpp"

namespace kadrelo::test {
namespace {

// Runs the real binary in a forked child on a two-problem book, with its table going to one file
// and its JSON records to another. The parent watches the JSON file until a first line appears,
// sends SIGINT, reaps the child and only then reads both files, so it sees them as the program
// left them. The line counter gives 0 for a file that does not exist yet, which lets polling start
// before the child has created it.
std::size_t lines_of(const std::string& path) {
    std::ifstream in(path);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

TEST(CheckProcess, CtrlCKeepsTheFinishedRecords) {
    TempFolder dir;
    const std::string head = "(;GM[1]FF[4]SZ[19]C[Black to play]";
    // A quick problem, then one that would take minutes.
    const std::string book =
        dir.file("book.sgf", head + "AW[ba]AB[ca][cb][bc][ac](;B[bb]C[Correct]))\n" + head +
                                 "AB[co][bn][eo][en][em][fm][hm][ho][hq][gq][fq][gr][bq][bp]"
                                 "AW[br][cq][cp][eq][ep][fp][fn][fo][fr][fs](;B[dr]C[Correct]))\n");
    const std::string json = dir.path("records.jsonl");
    const std::string out = dir.path("out.txt");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::freopen(out.c_str(), "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(KADRELO_SGF_BINARY, KADRELO_SGF_BINARY, "check", book.c_str(), "--json", json.c_str(),
              "--threads", "2", "--time-limit", "0", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, and 127 then fails the check for 130.
        _exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    // The 30 second bound ends the wait even if no record comes; the line count below then fails.
    while (lines_of(json) < 1 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // getline also counts a last line without its newline, so the loop can end on a partly written
    // record; the pause leaves time for the rest.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGINT);
    const auto interrupted = std::chrono::steady_clock::now();
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_LT(std::chrono::steady_clock::now() - interrupted, std::chrono::seconds(5));
    // A child killed by SIGINT's default action would fail here: 130 has to be returned by a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(lines_of(json), 1U);
    std::ifstream in(out);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(table.find("1 of 2 problems checked"), std::string::npos) << table;
    EXPECT_NE(table.find("interrupted"), std::string::npos) << table;
}

}  // namespace
}  // namespace kadrelo::test
