// Hostile input given to the program itself: bad files and paths, with
// their exact output and exit status.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/position.hpp"
#include "support/position.hpp"
#include "support/process.hpp"
#include "support/temp_folder.hpp"

namespace kadrelo::test {
namespace {

namespace fs = std::filesystem;

std::string bytes_of_generator(std::uint32_t seed, std::size_t size) {
    std::mt19937 generator(seed);  // the sequence is fixed by the standard
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(generator() & 0xFF);
    return bytes;
}

const std::string TITLE = "\nkadreloアナライザー\n\n";
const std::string INVALID = to_sjis(TITLE + "ファイルの内容が異常です。");
const std::string EMPTY_ROW = " . . . . . . . . . . . . .\n";

std::string repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// The file-not-found message with `path` as raw bytes between the brackets.
std::string not_found(const std::string& path) {
    return to_sjis(TITLE + "問題ファイル <") + path + to_sjis("> がありません。\n");
}

// A lone candidate at (row, column) beside a target on an empty point: the
// only first move wins at once.
std::string lone_win(int row, int column) {
    const std::string point = std::to_string(column) + "-" + std::to_string(row);
    return to_sjis(TITLE + repeat(EMPTY_ROW, BOARD_SIZE) + "現在 " + point +
                   " を調べています。---> 評価点 100\n" +
                   "黒は成功しました。無条件です。\n解答は " + point + " です。\n");
}

struct BadInput {
    std::string name;
    std::string path;
    std::string expected_out;  // raw bytes
    int status;
};

TEST(HostileInput, ProgramPrintsItsMessageAndExitStatus) {
    const TempFolder scratch;

    // Thirteen lines of spaces and line feeds, the last holding a problem,
    // then a 64 GiB hole that reads as NUL bytes: only a reader that stops
    // after the 13th line feed sees a valid problem, and sees it at once.
    std::string thirteen_lines;
    for (int row = 1; row < BOARD_SIZE; ++row) thirteen_lines += std::string(1000, ' ') + "\n";
    thirteen_lines += "  , + , *  \n";
    const std::string huge = scratch.file("huge.txt", thirteen_lines);
    fs::resize_file(huge, std::uintmax_t{64} << 30);

    std::string too_long_path = scratch.path("");
    while (too_long_path.size() <= 4096) too_long_path += "deeper/";
    too_long_path += "problem.txt";
    const std::string long_name = scratch.path(std::string(300, 'n') + ".txt");
    // Spaces, UTF-8, Shift_JIS and a byte that is neither.
    const std::string odd_name = "問題 \x96\xe2\x91\xe8 \xff.txt";
    const std::string missing_odd = scratch.path("無い " + odd_name);

    const std::vector<BadInput> cases = {
        {"random bytes", scratch.file("random", bytes_of_generator(20240607, 65536)), INVALID, 1},
        {"NUL bytes", scratch.file("nul", std::string(4096, '\0')), INVALID, 1},
        {"13 lines of spaces, then 64 GiB never read", huge, lone_win(13, 1), 0},
        {"a million spaces before the cells",
         scratch.file("spaces", std::string(1000000, ' ') + ",+,*"), lone_win(1, 1), 0},
        {"one line of a million characters", scratch.file("line", repeat(",-", 500000) + ",+,*"),
         INVALID, 1},
        {"an empty file", scratch.file("empty", ""), INVALID, 1},
        {"/dev/null", "/dev/null", INVALID, 1},
        {"/dev/zero, an endless file", "/dev/zero", INVALID, 1},
        {"a directory", scratch.path(""), INVALID, 1},
        {"an empty path", "", not_found(""), 1},
        {"a path longer than PATH_MAX", too_long_path, not_found(too_long_path), 1},
        {"a file name longer than NAME_MAX", long_name, not_found(long_name), 1},
        {"a missing path with spaces and non-ASCII bytes", missing_odd, not_found(missing_odd), 1},
        {"an existing file of that name", scratch.file(odd_name, ",+,*"), lone_win(1, 1), 0},
        {"a missing path of printf directives", scratch.path("%s%n%d%%"),
         not_found(scratch.path("%s%n%d%%")), 1},
    };

    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run_kadrelo({c.path});
        EXPECT_EQ(result.out, c.expected_out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, c.status);
    }
}

}  // namespace
}  // namespace kadrelo::test
