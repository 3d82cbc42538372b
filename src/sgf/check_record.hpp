// One problem's result of `kadrelo-sgf check`: the book's claims, kadrelo's
// values, the verdict and what it rests on, and the figures of each
// disagreement; written as one line of JSON and read back (--resume, and
// the report of several shards). docs/kadrelo-sgf-check.md gives the schema.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kadrelo::sgf {

// From the most to the least serious; a problem's verdict is the first of its findings.
enum class Verdict {
    NOT_CHECKED,          // not imported, out of time, the book's answer outside the region
    BOOK_ANSWER_FAILS,    // a first move the book calls correct fails
    KO_MISMATCH,          // ko where the book says unconditional, or the other way round
    WRONG_MOVE_SUCCEEDS,  // a first move the book calls wrong succeeds
    MISSES_CORRECT_MOVE,  // another first move succeeds as well, and the book does not say so
    LINE_GOES_WRONG,  // a move of a correct line loses the success, or a reply is not the strongest
    NO_BOOK_ANSWER,   // solved, not checked: the book gives no correct first move
    AGREES,
};
inline constexpr int VERDICT_COUNT = 8;

const char* verdict_code(Verdict v);   // "book_answer_fails": the JSON's word
const char* verdict_words(Verdict v);  // "the book's answer fails": the table's
std::optional<Verdict> verdict_of_code(const std::string& code);

// A move in the source's coordinates and colours.
struct RecordMove {
    bool black = true;
    std::string point;  // SGF letters; empty for a pass
    friend bool operator==(const RecordMove&, const RecordMove&) = default;
};

struct Finding {
    Verdict verdict = Verdict::AGREES;
    std::string text;
    friend bool operator==(const Finding&, const Finding&) = default;
};

// A diagram: the problem's position with these moves numbered from 1.
struct Figure {
    std::string caption;
    std::vector<RecordMove> moves;
    friend bool operator==(const Figure&, const Figure&) = default;
};

struct FirstMoveValue {
    std::string point;  // SGF letters
    int value = 0;      // exact, on kadrelo's scale from the mover's side
    friend bool operator==(const FirstMoveValue&, const FirstMoveValue&) = default;
};

// One of the book's correct lines, checked move by move.
struct LineResult {
    std::vector<RecordMove> moves;  // the book's, from the first move
    std::string status;             // "keeps", "goes wrong", "not checked"
    int at = 0;  // the move (1-based) that goes wrong, or where the check stopped
    std::string text;
    friend bool operator==(const LineResult&, const LineResult&) = default;
};

struct CheckRecord {
    std::string file;  // as the command line named it, or found in a folder
    int game = 1;      // 1-based, in the file
    int games = 1;
    std::string name;  // GN
    Verdict verdict = Verdict::NOT_CHECKED;
    std::string reason;  // why not checked
    std::vector<Finding> findings;
    std::string claims_from;                // "marks", "first variation", "no tree"
    std::vector<std::string> book_correct;  // first moves, SGF letters
    std::vector<std::string> book_wrong;
    std::optional<bool> book_ko;  // the book says: through ko (true), without (false)
    // The framing: the side to move, its goal, the target, the source board.
    std::string mover;  // "Black", "White"
    std::string goal;   // "kill", "live"
    std::string target;
    int width = 0;
    int height = 0;
    std::string problem;  // the kadrelo problem file: 13 lines and the placement line
    // kadrelo's values; `value` is the verdict's (100 .. -1).
    std::optional<int> value;
    std::vector<std::string> answers;  // the first moves of that value, when it is above 0
    std::vector<FirstMoveValue> first_moves;
    std::vector<LineResult> lines;
    std::vector<Figure> figures;
    double seconds = 0;

    // The problem's key in a run: a record of the same key is the same problem.
    std::string key() const { return file + "#" + std::to_string(game); }
    // Everything but the time.
    bool same_result(const CheckRecord& o) const;
};

// One line of JSON, without the line feed.
std::string record_json(const CheckRecord& r);
// nullopt for a line that is no record (a line cut short by a kill, say).
std::optional<CheckRecord> record_of_json(const std::string& line);

// A point of the source board by its SGF letters, as Go players write it ("C16").
std::string point_words(const std::string& letters, int height);

}  // namespace kadrelo::sgf
