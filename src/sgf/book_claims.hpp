// What a problem collection's solution tree claims: which first moves it
// calls correct or wrong, the lines it gives as correct, and whether it says
// the answer works through ko. The tree's marks are read where it has any
// (TE and BM, GB and GW, the words of its comments); a tree without marks
// follows the convention that its first variation is the answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sgf/setup.hpp"
#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {

enum class Claim { NONE, CORRECT, WRONG };

// The claim of a comment, in UTF-8: the first claim word it holds decides
// ("Wrong. The correct answer is C3" is wrong). Words of English, Japanese,
// Chinese, Korean, German, French, Spanish, Italian, Dutch and Russian; a
// negation before a word turns it ("not correct").
Claim claim_of_text(const std::string& text);

// Whether a comment says that the answer goes through ko (true) or works
// without ko (false); nullopt when it says neither.
std::optional<bool> ko_of_text(const std::string& text);

struct BookMove {
    Colour colour = Colour::BLACK;
    std::optional<SPoint> point;  // nullopt: a pass
    Place place;                  // of its node
};

// A first move as the book has it.
struct BookFirstMove {
    BookMove move;
    Claim claim = Claim::NONE;
    std::string why;  // where the claim comes from: "C[Correct]", "TE", "the first variation"
    // From the first move to a leaf, the lines the book gives as correct.
    std::vector<std::vector<BookMove>> correct_lines;
    std::optional<bool> ko;  // what the comments of the correct lines say
};

enum class ClaimsFrom {
    MARKS,            // TE/BM, GB/GW, the comments' words
    FIRST_VARIATION,  // no marks: the first variation is the answer
    NO_TREE,          // no move after the setup
};

struct BookSolution {
    ClaimsFrom from = ClaimsFrom::NO_TREE;
    std::vector<BookFirstMove> first_moves;  // in the file's order
};

// The solution tree of `tree` (one game of a collection), whose setup ends
// before its first move; text in `charset`. `mover` is the side to move,
// for GB and GW. Throws InputError for a move that is no point of the board.
BookSolution read_book(const GameTree& tree, const Charset& charset, int width, int height,
                       Colour mover);

const char* claims_from_name(ClaimsFrom from);

}  // namespace kadrelo::sgf
