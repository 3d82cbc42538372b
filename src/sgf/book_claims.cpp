/*
 * Reads a parsed game tree as a book's answer. TreeReader folds the tree into MoveNodes, giving
 * the marks and comments of move-less nodes to the moves they speak of. read_book then settles
 * each first move's claim from its own mark or from the marks below it, and for the correct ones
 * collects their lines and ko remarks. Comments are judged by scanning each byte position against
 * word tables, so the earliest hit decides. The scan uses the text and its lower-case copy with
 * the same offsets, which works only while lower() keeps the length.
 */
#include "sgf/book_claims.hpp"

#include <algorithm>
#include <functional>

namespace kadrelo::sgf {
namespace {

// ASCII and Cyrillic capitals to lower case; every other byte as it is.
std::string lower(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto& c = out[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        } else if (static_cast<unsigned char>(c) == 0xD0 && i + 1 < out.size()) {
            // Cyrillic capitals sit under lead byte D0. Second bytes 90 to 9F gain hex 20 under
            // the same lead (А, D0 90, becomes а, D0 B0); A0 to AF have their small letters under
            // D1, so both bytes change (Р, D0 A0, becomes р, D1 80).
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0x90 && next <= 0x9F) {
                out[i + 1] = static_cast<char>(next + 0x20);
            } else if (next >= 0xA0 && next <= 0xAF) {
                c = static_cast<char>(0xD1);
                out[i + 1] = static_cast<char>(next - 0x20);
            }
            ++i;
        }
    }
    return out;
}

// Letters of any script: ASCII letters and digits, and every byte of a
// multi-byte character (accented Latin, Cyrillic).
bool letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
}

enum class Where {
    WORD,   // a whole word anywhere
    START,  // a whole word that opens the comment ("Right" elsewhere is a side of the board)
    UPPER,  // a whole word in capitals anywhere, as the online convention writes RIGHT
    CJK,    // anywhere: these scripts have no spaces
};

struct Word {
    const char* text;  // lower case, except for UPPER
    Claim claim;
    Where where;
};

// Order matters only between entries that match at the same offset; otherwise the scan's position
// decides. 不正解 therefore wins over the 正解 inside it, which starts three bytes later, and the word
// borders keep "correct" from matching within "incorrect".
constexpr Word CLAIM_WORDS[] = {
    {"correct", Claim::CORRECT, Where::WORD},   {"correcto", Claim::CORRECT, Where::WORD},
    {"correcta", Claim::CORRECT, Where::WORD},  {"corretto", Claim::CORRECT, Where::WORD},
    {"corretta", Claim::CORRECT, Where::WORD},  {"richtig", Claim::CORRECT, Where::WORD},
    {"juste", Claim::CORRECT, Where::WORD},     {"goed", Claim::CORRECT, Where::WORD},
    {"правильно", Claim::CORRECT, Where::WORD}, {"верно", Claim::CORRECT, Where::WORD},
    {"right", Claim::CORRECT, Where::START},    {"RIGHT", Claim::CORRECT, Where::UPPER},
    {"正解", Claim::CORRECT, Where::CJK},       {"正确", Claim::CORRECT, Where::CJK},
    {"正確", Claim::CORRECT, Where::CJK},       {"정답", Claim::CORRECT, Where::CJK},
    {"wrong", Claim::WRONG, Where::WORD},       {"incorrect", Claim::WRONG, Where::WORD},
    {"incorrecto", Claim::WRONG, Where::WORD},  {"incorrecta", Claim::WRONG, Where::WORD},
    {"mistake", Claim::WRONG, Where::WORD},     {"falsch", Claim::WRONG, Where::WORD},
    {"faux", Claim::WRONG, Where::WORD},        {"fausse", Claim::WRONG, Where::WORD},
    {"sbagliato", Claim::WRONG, Where::WORD},   {"sbagliata", Claim::WRONG, Where::WORD},
    {"fout", Claim::WRONG, Where::WORD},        {"неправильно", Claim::WRONG, Where::WORD},
    {"неверно", Claim::WRONG, Where::WORD},     {"ошибка", Claim::WRONG, Where::WORD},
    {"fail", Claim::WRONG, Where::START},       {"fails", Claim::WRONG, Where::START},
    {"failed", Claim::WRONG, Where::START},     {"failure", Claim::WRONG, Where::START},
    {"不正解", Claim::WRONG, Where::CJK},       {"不正确", Claim::WRONG, Where::CJK},
    {"不正確", Claim::WRONG, Where::CJK},       {"失敗", Claim::WRONG, Where::CJK},
    {"失败", Claim::WRONG, Where::CJK},         {"错误", Claim::WRONG, Where::CJK},
    {"錯誤", Claim::WRONG, Where::CJK},         {"실패", Claim::WRONG, Where::CJK},
    {"오답", Claim::WRONG, Where::CJK},
};

constexpr const char* NEGATIONS[] = {"not", "isn't", "nicht", "pas", "no", "non", "niet", "не"};

constexpr Word UNCONDITIONAL_WORDS[] = {
    {"unconditional", Claim::NONE, Where::WORD}, {"unconditionally", Claim::NONE, Where::WORD},
    {"without ko", Claim::NONE, Where::WORD},    {"no ko", Claim::NONE, Where::WORD},
    {"not ko", Claim::NONE, Where::WORD},        {"ohne ko", Claim::NONE, Where::WORD},
    {"sans ko", Claim::NONE, Where::WORD},       {"sin ko", Claim::NONE, Where::WORD},
    {"無条件", Claim::NONE, Where::CJK},         {"无条件", Claim::NONE, Where::CJK},
    {"무조건", Claim::NONE, Where::CJK},
};

constexpr Word KO_WORDS[] = {
    {"ko", Claim::NONE, Where::WORD}, {"kou", Claim::NONE, Where::WORD},
    {"劫", Claim::NONE, Where::CJK},  {"コウ", Claim::NONE, Where::CJK},
    {"패", Claim::NONE, Where::CJK},
};

// The first non-space, non-punctuation byte: where a START word must stand.
std::size_t opening(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && !letter(text[at])) ++at;
    return at;
}

bool matches(const std::string& text, const std::string& lowered, std::size_t at, const Word& w) {
    const std::string_view word = w.text;
    const std::string& in = w.where == Where::UPPER ? text : lowered;
    if (in.compare(at, word.size(), word) != 0) return false;
    if (w.where == Where::CJK) {
        // 패 (ko) is also the second syllable of 실패 (failure).
        return !(word == "패" && at >= 3 && in.compare(at - 3, 3, "실") == 0);
    }
    const std::size_t end = at + word.size();
    if ((at > 0 && letter(in[at - 1])) || (end < in.size() && letter(in[end]))) return false;
    return w.where != Where::START || at == opening(text);
}

// The word before `at`, lower case.
std::string previous_word(const std::string& lowered, std::size_t at) {
    // Steps back over separators, then over the word itself. For "not correct" with `at` 4, the
    // end stops at 3 and the start at 0, giving "not"; with no word before, the result is empty.
    std::size_t end = at;
    while (end > 0 && !letter(lowered[end - 1]) && lowered[end - 1] != '\'') --end;
    std::size_t start = end;
    while (start > 0 && (letter(lowered[start - 1]) || lowered[start - 1] == '\'')) --start;
    return lowered.substr(start, end - start);
}

template <std::size_t N>
bool holds_any(const std::string& text, const Word (&words)[N]) {
    // One hit is enough and negations are not looked at, which is why phrases such as "no ko" need
    // entries of their own.
    const std::string lowered = lower(text);
    for (std::size_t at = 0; at < lowered.size(); ++at)
        for (const Word& w : words)
            if (matches(text, lowered, at, w)) return true;
    return false;
}

bool has_move(const Node& n) {
    return n.find("B") != nullptr || n.find("W") != nullptr;
}

// A node of the solution tree with a move.
struct MoveNode {
    BookMove move;
    Claim claim = Claim::NONE;
    std::string why;
    std::string text;  // its comments, and those of the move-less nodes after it
    std::vector<MoveNode> children;
};

class TreeReader {
  public:
    TreeReader(const Charset& charset, int width, int height, Colour mover)
        : charset_(charset), width_(width), height_(height), mover_(mover) {}

    // The moves from node `i` of the tree's sequence on, with its variations
    // after them: the first moves, each with what follows it.
    std::vector<MoveNode> moves_from(const GameTree& t, std::size_t i) {
        // Built from the end backwards: `after` holds the moves that can follow the node being
        // visited, at first the opening moves of the variations. Each move takes them as its
        // children and becomes the only entry itself. A sequence of two moves before two
        // variations gives the first move, its child the second, and below that the two
        // variations.
        std::vector<MoveNode> after;
        for (const GameTree& v : t.variations)
            for (MoveNode& m : moves_from(v, 0)) after.push_back(std::move(m));
        // Claims of move-less nodes go to the move before them.
        Claim pending = Claim::NONE;
        std::string pending_why, pending_text;
        for (std::size_t k = t.sequence.size(); k-- > i;) {
            const Node& n = t.sequence[k];
            std::string why;
            const Claim c = claim_of(n, why);
            const std::string text = comment(n);
            if (!has_move(n)) {
                // Going backwards, a later assignment comes from a node nearer the move, so the
                // nearest claim wins; text is put in front to keep the reading order.
                if (c != Claim::NONE) pending = c, pending_why = why;
                pending_text = text + pending_text;
                continue;
            }
            MoveNode m;
            m.move = move_of(n);
            m.claim = c != Claim::NONE ? c : pending;
            m.why = c != Claim::NONE ? why : pending_why;
            m.text = text + pending_text;
            m.children = std::move(after);
            after.clear();
            after.push_back(std::move(m));
            pending = Claim::NONE;
            pending_why.clear();
            pending_text.clear();
        }
        // Move-less nodes before the first move here speak of every move after them.
        if (pending != Claim::NONE)
            for (MoveNode& m : after)
                if (m.claim == Claim::NONE) m.claim = pending, m.why = pending_why;
        return after;
    }

  private:
    // The line feed at the end keeps the last word of one comment apart from the first of the next
    // when texts are joined. A node without C gives an empty string.
    std::string comment(const Node& n) const {
        const Property* c = n.find("C");
        return c == nullptr
                   ? std::string()
                   : to_utf8(unescape(c->values[0].raw, charset_.mode, false), charset_) + "\n";
    }

    // Properties come before words: TE, BM, then GB and GW, and only then the comment. `why` is
    // set only together with a claim.
    Claim claim_of(const Node& n, std::string& why) const {
        if (n.find("TE") != nullptr) return why = "TE", Claim::CORRECT;
        if (n.find("BM") != nullptr) return why = "BM", Claim::WRONG;
        for (const char* id : {"GB", "GW"})
            if (n.find(id) != nullptr) {
                why = id;
                // Good for a colour is judged from the side to move in the problem, not from the
                // colour of this node's move: with White to move, GB is wrong and GW correct.
                const Colour good = id[1] == 'B' ? Colour::BLACK : Colour::WHITE;
                return good == mover_ ? Claim::CORRECT : Claim::WRONG;
            }
        const std::string text = comment(n);
        const Claim c = claim_of_text(text);
        if (c != Claim::NONE) {
            std::string shown = text.substr(0, text.find('\n'));
            if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
            why = "C[" + shown + "]";
        }
        return c;
    }

    // The caller must have seen has_move() true, since one of B and W has to be there; with both,
    // B is taken.
    BookMove move_of(const Node& n) const {
        const Property* p = n.find("B");
        BookMove m;
        m.colour = p != nullptr ? Colour::BLACK : Colour::WHITE;
        if (p == nullptr) p = n.find("W");
        m.place = n.place;
        const std::string raw = unescape(p->values[0].raw, Bytes::SINGLE, true);
        // An empty value is a pass, and so is tt on boards up to 19.
        if (raw.empty() || (raw == "tt" && width_ <= 19 && height_ <= 19)) return m;
        // a to z give 0 to 25, A to Z 26 to 51, anything else -1. On a board 19 wide, s is 18, the
        // last column, and a t (19) is off the board.
        auto value = [](char c) {
            return c >= 'a' && c <= 'z' ? c - 'a' : c >= 'A' && c <= 'Z' ? c - 'A' + 26 : -1;
        };
        if (raw.size() != 2 || value(raw[0]) < 0 || value(raw[1]) < 0 || value(raw[0]) >= width_ ||
            value(raw[1]) >= height_)
            throw InputError("a move off the board: " + std::string(p->id) + "[" + raw + "]",
                             p->values[0].place);
        m.point = SPoint{value(raw[0]), value(raw[1])};
        return m;
    }

    const Charset& charset_;
    int width_, height_;
    Colour mover_;
};

// NONE as `wanted` asks for a claim of either kind. The whole subtree is searched, not only the
// given level.
bool any_claim(const std::vector<MoveNode>& nodes, Claim wanted) {
    return std::any_of(nodes.begin(), nodes.end(), [&](const MoveNode& n) {
        return (wanted == Claim::NONE ? n.claim != Claim::NONE : n.claim == wanted) ||
               any_claim(n.children, wanted);
    });
}

// Every line from `first` to a leaf that has no wrong move, and, where the
// book marks correct ends below the first move, one of them.
void correct_lines(const MoveNode& first, bool marks, std::vector<std::vector<BookMove>>& out) {
    // Looks below the first move only, not at its own mark. With one child marked correct and one
    // unmarked, only the line through the marked one is kept; with neither marked, both are.
    const bool ends_marked = any_claim(first.children, Claim::CORRECT);
    // The path from the first move to the node being walked; each push is undone by a pop after
    // its subtree, so a leaf can copy it whole.
    std::vector<BookMove> line{first.move};
    std::function<void(const MoveNode&, bool)> walk = [&](const MoveNode& n, bool marked) {
        if (n.children.empty()) {
            if (!ends_marked || marked) out.push_back(line);
            return;
        }
        for (const MoveNode& c : n.children) {
            if (marks && c.claim == Claim::WRONG) continue;
            line.push_back(c.move);
            walk(c, marked || c.claim == Claim::CORRECT);
            line.pop_back();
            // Without marks, the first variation at every branch is the line.
            if (!marks) break;
        }
    };
    walk(first, false);
}

// Passes over wrong branches, so that a ko in a refuted line does not count as a ko in the answer.
// The claim of `n` itself is not tested here.
void gather_text(const MoveNode& n, std::string& text) {
    text += n.text;
    for (const MoveNode& c : n.children)
        if (c.claim != Claim::WRONG) gather_text(c, text);
}

}  // namespace

Claim claim_of_text(const std::string& text) {
    const std::string lowered = lower(text);
    for (std::size_t at = 0; at < lowered.size(); ++at)
        for (const Word& w : CLAIM_WORDS) {
            if (!matches(text, lowered, at, w)) continue;
            // Only words for correct are turned by the word before them: "nicht richtig" has
            // richtig at 6 and nicht before it, and so is WRONG. CJK entries stand in unspaced
            // text, where previous_word would not find a single word.
            if (w.claim == Claim::CORRECT && w.where != Where::CJK) {
                const std::string before = previous_word(lowered, at);
                for (const char* n : NEGATIONS)
                    if (before == n) return Claim::WRONG;
            }
            return w.claim;
        }
    return Claim::NONE;
}

std::optional<bool> ko_of_text(const std::string& text) {
    // Must come first: "without ko" also holds the word ko and would otherwise read as true.
    if (holds_any(text, UNCONDITIONAL_WORDS)) return false;
    if (holds_any(text, KO_WORDS)) return true;
    return std::nullopt;
}

BookSolution read_book(const GameTree& tree, const Charset& charset, int width, int height,
                       Colour mover) {
    TreeReader reader(charset, width, height, mover);
    // The setup ends at the first node with a move; a root with a move sets up first.
    std::size_t first = 1;
    // Starting at 1 passes over a root without a move. If the main sequence has no move, `first`
    // ends at or beyond its size and the first moves come from the variations.
    if (!tree.sequence.empty() && has_move(tree.sequence.front())) first = 0;
    while (first < tree.sequence.size() && !has_move(tree.sequence[first])) ++first;
    std::vector<MoveNode> moves;
    if (first < tree.sequence.size()) {
        moves = reader.moves_from(tree, first);
    } else {
        for (const GameTree& v : tree.variations)
            for (MoveNode& m : reader.moves_from(v, 0)) moves.push_back(std::move(m));
    }
    BookSolution book;
    if (moves.empty()) return book;
    const bool marks = any_claim(moves, Claim::NONE);
    const bool correct_anywhere = any_claim(moves, Claim::CORRECT);
    book.from = marks ? ClaimsFrom::MARKS : ClaimsFrom::FIRST_VARIATION;
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const MoveNode& m = moves[k];
        BookFirstMove f;
        f.move = m.move;
        if (!marks) {
            if (k == 0) f.claim = Claim::CORRECT, f.why = "the first variation";
        } else if (m.claim == Claim::WRONG) {
            // A move's own mark is looked at before anything below it, so a wrong first move stays
            // wrong even with a correct line under it.
            f.claim = Claim::WRONG, f.why = m.why;
        } else if (m.claim == Claim::CORRECT) {
            f.claim = Claim::CORRECT, f.why = m.why;
        } else if (any_claim(m.children, Claim::CORRECT)) {
            f.claim = Claim::CORRECT, f.why = "a correct line below it";
        } else if (correct_anywhere) {
            // The online convention: a line that reaches no correct end is wrong.
            f.claim = Claim::WRONG, f.why = "no correct line below it";
        } else {
            // Reached only when the tree has marks and none is correct, so its marks are wrong
            // ones and this move does not carry one itself.
            f.claim = Claim::CORRECT, f.why = "unmarked, beside wrong moves";
        }
        if (f.claim == Claim::CORRECT) {
            correct_lines(m, marks, f.correct_lines);
            std::string text;
            gather_text(m, text);
            f.ko = ko_of_text(text);
        }
        book.first_moves.push_back(std::move(f));
    }
    return book;
}

const char* claims_from_name(ClaimsFrom from) {
    switch (from) {
        case ClaimsFrom::MARKS:
            return "marks";
        case ClaimsFrom::FIRST_VARIATION:
            return "first variation";
        case ClaimsFrom::NO_TREE:
            return "no tree";
    }
    return "";
}

}  // namespace kadrelo::sgf
