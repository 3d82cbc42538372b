// The program run as a process: the title, the argument check, the load
// failures, and a completed analysis, byte for byte on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/position.hpp"
#include "support/process.hpp"

namespace kadrelo::test {
namespace {

// Runs the binary on small problem files and compares its whole standard output, converted from
// UTF-8 to Shift_JIS, along with standard error and the exit status. A table of cases covers wrong
// argument counts, unusable files and finished analyses; a second test passes file names that
// begin with a dash. Both share one example problem and its expected report, and both delete the
// folders of their temporary files at the end.
const std::string TITLE = "\nkadreloアナライザー\n\n";
const std::string USAGE = "usage: kadrelo 問題file名\n";

struct CommandCase {
    std::string name;
    std::vector<std::string> args;
    std::string expected_utf8;  // all of standard output, after the title
    int status;
};

// Each cell is two characters, the point and then its mark: + for a candidate, * for the target.
// So ",+" is an empty candidate and "O*" a white target stone. The first row has candidates in
// columns 1 and 2, reported as 1-1 and 2-1, column before row.
const std::string EXAMPLE = ",+,+O-X-,-\nO*O-O-X-,-\nX-X-X-X-,-\n";
const std::string EXAMPLE_ANALYSED =
    " . . O X . . . . . . . . .\n O O O X . . . . . . . . .\n"
    " X X X X . . . . . . . . .\n" +
    empty_rows(10) +
    "現在 1-1 を調べています。---> 評価点 100\n"
    "現在 2-1 を調べています。---> 評価点 100\n"
    "黒は成功しました。無条件です。\n解答は 1-1 です。\n";

TEST(Command, PrintsTitleThenOutcomeAndExitStatus) {
    const std::string example = write_temp_file(EXAMPLE);
    const std::string occupied = write_temp_file("X+O*\n");
    const std::string invalid = write_temp_file(",+,+\n");  // no target
    const std::string missing =
        std::filesystem::path(example).parent_path().string() + "/no such problem.txt";

    // Status 0 means that the analysis ran, not that Black succeeded: the last case reports a
    // failure and still exits with 0. The two-argument case names a valid problem first, so it
    // passes only if the argument count is checked too.
    const std::vector<CommandCase> cases = {
        {"no argument", {}, USAGE, 1},
        {"two arguments, the first a valid problem", {example, example}, USAGE, 1},
        {"missing file", {missing}, "問題ファイル <" + missing + "> がありません。\n", 1},
        {"invalid content", {invalid}, "ファイルの内容が異常です。", 1},
        {"valid problem", {example}, EXAMPLE_ANALYSED, 0},
        {"only candidate holds a stone",
         {occupied},
         " X O . . . . . . . . . . .\n" + empty_rows(12) +
             "着手できる場所がありません。\n黒は失敗しました。\n",
         0},
    };

    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run_kadrelo(c.args);
        EXPECT_EQ(result.out, to_sjis(TITLE + c.expected_utf8));
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, c.status);
    }

    // Removes the parent folder of each file, so no file may share its folder with anything that
    // must stay. The missing path lies in the example's folder and needs no removal.
    for (const std::string& path : {example, occupied, invalid})
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// kadrelo has no options: an argument that looks like one names a file.
TEST(Command, AnArgumentLikeAnOptionIsAFileName) {
    for (const std::string name : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(name);
        const std::string path = write_temp_file(EXAMPLE, name);
        const std::string folder = std::filesystem::path(path).parent_path().string();
        ProcessOptions in_its_folder;
        // env -C changes the directory before the program starts, so the bare name finds the file.
        // A full path would not begin with a dash and would test nothing here.
        in_its_folder.wrapper = {"env", "-C", folder};
        const ProcessResult result = run_kadrelo({name}, in_its_folder);
        EXPECT_EQ(result.out, to_sjis(TITLE + EXAMPLE_ANALYSED));
        EXPECT_EQ(result.status, 0);
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
}  // namespace kadrelo::test
