// The problem file loader: the grid format, its byte rules, and the stores a
// load leaves behind.
#include "app/loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/position.hpp"
#include "support/process.hpp"

namespace kadrelo::test {
namespace {

// A problem file in its own temporary folder, removed with the folder.
class TempProblem {
  public:
    explicit TempProblem(const std::string& content) : path_(write_temp_file(content)) {}
    ~TempProblem() { std::filesystem::remove_all(std::filesystem::path(path_).parent_path()); }
    TempProblem(const TempProblem&) = delete;
    TempProblem& operator=(const TempProblem&) = delete;

    const std::string& path() const { return path_; }
    std::string folder() const { return std::filesystem::path(path_).parent_path().string(); }

  private:
    std::string path_;
};

// Position left in a state that no load produces, so that every field the
// loader must set is seen to be set.
std::unique_ptr<Position> dirty_stores() {
    auto s = std::make_unique<Position>();
    for (int p = 0; p < BOARD_CELLS; ++p) s->board[p] = BLACK;
    s->candidates[0] = 100;
    s->candidates[1] = 101;
    s->candidate_count = 2;
    s->target = 150;
    s->target_colour = BLACK;
    s->history[0] = 77;
    s->history_top = 9;
    return s;
}

void expect_loaded_frame(const Position& s) {
    EXPECT_EQ(s.history_top, 1);
    EXPECT_EQ(s.history[0], HISTORY_FLOOR);
    for (int p = 0; p < BOARD_CELLS; ++p) {
        if (!is_playing_point(p)) {
            EXPECT_EQ(s.board[p], EDGE) << "cell " << p;
        }
    }
}

// The whole playing area as `diagram` prints it, from the rows of its
// top-left corner; everything not given is empty.
std::string full_diagram(const std::vector<std::string>& top_rows) {
    std::string text;
    for (int row = 0; row < BOARD_SIZE; ++row) {
        std::string line = row < static_cast<int>(top_rows.size()) ? top_rows[row] : "";
        line.resize(BOARD_SIZE, '.');
        text += line + '\n';
    }
    return text;
}

std::string repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Thirteen lines of 13 stones each, alternating colours, a candidate on the
// black stone at (1, 1) and the target on the black stone at (13, 13),
// every line ended by a line feed, then a line of free text.
std::string full_grid_file() {
    std::string text;
    for (int row = 1; row <= BOARD_SIZE; ++row) {
        for (int column = 1; column <= BOARD_SIZE; ++column) {
            text += (row + column) % 2 == 0 ? 'X' : 'O';
            text += row == 1 && column == 1                     ? '+'
                    : row == BOARD_SIZE && column == BOARD_SIZE ? '*'
                                                                : '-';
        }
        text += '\n';
    }
    return text + "Title: all stones *+\n";
}

std::vector<std::string> full_grid_rows() {
    std::vector<std::string> rows;
    for (int row = 1; row <= BOARD_SIZE; ++row) {
        std::string line;
        for (int column = 1; column <= BOARD_SIZE; ++column)
            line += (row + column) % 2 == 0 ? 'X' : 'O';
        rows.push_back(line);
    }
    return rows;
}

struct LoadCase {
    std::string name;
    std::string content;
    LoadResult result;
    // The rest is checked for valid problems only.
    std::vector<Point> candidates = {};
    Point target = 0;
    Cell target_colour = EMPTY;
    std::vector<std::string> top_rows = {};
};

const std::string EXAMPLE = ",+,+O-X-,-\nO*O-O-X-,-\nX-X-X-X-,-\n";
const std::vector<std::string> EXAMPLE_ROWS = {"..OX", "OOOX", "XXXX"};

std::vector<LoadCase> load_cases() {
    const std::string thirteen_cells = ",+" + repeat(",-", 11) + ",*";
    return {
        {"ThreeLineCornerGroup", EXAMPLE, LOAD_VALID, {15, 16}, 29, WHITE, EXAMPLE_ROWS},
        {"CarriageReturnLineFeed",
         ",+,+O-X-,-\r\nO*O-O-X-,-\r\nX-X-X-X-,-\r\n",
         LOAD_VALID,
         {15, 16},
         29,
         WHITE,
         EXAMPLE_ROWS},
        {"LoneCarriageReturnInLine", ",+\r,*", LOAD_INVALID},
        {"LoneCarriageReturnAtEnd", ",+,*\r", LOAD_INVALID},
        {"CarriageReturnBeforeCarriageReturnLineFeed", ",+\r\r\n,*", LOAD_INVALID},
        // Read on, the rest would give a second target.
        {"EndByteAfterGrid", ",+,*\x1a\nX*", LOAD_VALID, {15}, 16, EMPTY},
        {"EndByteBeforeMark", ",+,\x1a*", LOAD_INVALID},
        // 0xFF is a character like any other, not the end of the file.
        {"ByteFFIsACharacter", ",+,*\xff", LOAD_INVALID},
        {"ThirteenCellsAtEndOfFile", thirteen_cells, LOAD_VALID, {15}, 27, EMPTY},
        {"FourteenthCell", thirteen_cells + ",-", LOAD_INVALID},
        {"FullGridThenText", full_grid_file(), LOAD_VALID, {15}, 195, BLACK, full_grid_rows()},
        {"ThirteenLinesThenText", ",+,*\n" + repeat("\n", 12) + "Title\n", LOAD_VALID, {15}, 16},
        {"TwelveLinesThenText", ",+,*\n" + repeat("\n", 11) + "Title\n", LOAD_INVALID},
        {"EmptyFirstLine", "\n,+,*", LOAD_VALID, {29}, 30, EMPTY},
        {"SpacesAroundEveryCharacter", " , + , * ", LOAD_VALID, {15}, 16, EMPTY},
        {"SpacesAroundLineFeedsAndLineOfSpaces",
         " X + \n   \n O * ",
         LOAD_VALID,
         {15},
         43,
         WHITE,
         {"X", ".", "O"}},
        {"Tab", ",+\t,*", LOAD_INVALID},
        {"LowerCaseX", "x+,*", LOAD_INVALID},
        {"MissingMarkAtEndOfFile", ",+,*X", LOAD_INVALID},
        {"LineFeedInPlaceOfMark", ",+X\n,*", LOAD_INVALID},
        {"TwoTargets", ",*,+,*", LOAD_INVALID},
        {"NoTarget", ",+,+", LOAD_INVALID},
        {"NoCandidate", ",*X-", LOAD_INVALID},
        {"EmptyFile", "", LOAD_INVALID},
        {"SpacesAndLineFeedsOnly", "  \n \n", LOAD_INVALID},
        {"CandidatesOnStones", "X+O-\nO+X*", LOAD_VALID, {15, 29}, 30, BLACK, {"XO", "OX"}},
        {"TargetOnEmptyPoint", "X-,+,*", LOAD_VALID, {16}, 17, EMPTY, {"X"}},
        {"CandidatesInFileOrder",
         ",*\n" + repeat(",-", 8) + ",+\n" + repeat(",-", 6) + ",+",
         LOAD_VALID,
         {37, 49},
         15,
         EMPTY},
    };
}

// Names the case in failure reports instead of dumping its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadProblem : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadProblem, ReadsGridIntoStores) {
    const LoadCase& c = GetParam();
    const TempProblem file(c.content);
    auto s = dirty_stores();
    std::string printed;
    Console out = Console::to_string(printed);

    EXPECT_EQ(load_problem(*s, file.path().c_str(), out), c.result);
    EXPECT_EQ(printed, "");  // invalid content is the caller's to report
    expect_loaded_frame(*s);
    if (c.result != LOAD_VALID) return;

    EXPECT_EQ(std::vector<Point>(s->candidates.begin(), s->candidates.begin() + s->candidate_count),
              c.candidates);
    EXPECT_EQ(s->target, c.target);
    EXPECT_EQ(s->target_colour, c.target_colour);
    EXPECT_EQ(diagram(*s), full_diagram(c.top_rows));
}

INSTANTIATE_TEST_SUITE_P(Files, LoadProblem, testing::ValuesIn(load_cases()),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                             return info.param.name;
                         });

TEST(LoadProblemFailures, MissingFileIsReportedWithItsPath) {
    const TempProblem folder_holder("");
    const std::string path = folder_holder.folder() + "/no such problem %d.txt";
    auto s = dirty_stores();
    std::string printed;
    Console out = Console::to_string(printed);

    EXPECT_EQ(load_problem(*s, path.c_str(), out), LOAD_NOT_OPENED);
    EXPECT_EQ(printed, to_sjis("問題ファイル <" + path + "> がありません。\n"));
    EXPECT_EQ(s->history_top, 1);
    EXPECT_EQ(s->history[0], HISTORY_FLOOR);
}

TEST(LoadProblemFailures, FolderOpensButFailsToReadAsInvalidContent) {
    const TempProblem folder_holder(EXAMPLE);
    auto s = dirty_stores();
    std::string printed;
    Console out = Console::to_string(printed);

    EXPECT_EQ(load_problem(*s, folder_holder.folder().c_str(), out), LOAD_INVALID);
    EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace kadrelo::test
