#include "app/loader.hpp"

#include <cstdio>

#include "app/messages.hpp"

namespace kadrelo {
namespace {

inline constexpr int END_OF_FILE = -1;
inline constexpr int READ_ERROR = -2;
inline constexpr int END_OF_FILE_BYTE = 0x1A;

// One character at a time with the file's own rules: CR LF reads as LF, a
// lone CR is a character, 0x1A ends the file, and a failed read is an error
// (a truncated grid must not pass for a valid problem).
class ProblemReader {
  public:
    explicit ProblemReader(std::FILE* file) : file_(file) {}

    int next() {
        if (ended_ != 0) return ended_;
        int c = std::getc(file_);
        if (c == EOF) return finish();
        if (c == END_OF_FILE_BYTE) return ended_ = END_OF_FILE;
        if (c == '\r') {
            const int following = std::getc(file_);
            if (following == '\n') return '\n';
            if (following == EOF) {
                // The CR stands on its own; the end or error comes next.
                finish();
            } else {
                std::ungetc(following, file_);
            }
        }
        return c;
    }

    int next_skipping_spaces() {
        int c = next();
        while (c == ' ') c = next();
        return c;
    }

  private:
    int finish() { return ended_ = std::ferror(file_) ? READ_ERROR : END_OF_FILE; }

    std::FILE* file_;
    int ended_ = 0;
};

// Reads the grid; false on invalid content.
bool read_grid(Position& s, ProblemReader& reader, bool& target_found) {
    int row = 1;
    int column = 1;
    for (;;) {
        // A stone character is expected.
        int c = reader.next_skipping_spaces();
        if (c == END_OF_FILE) return true;
        if (c == READ_ERROR) return false;
        if (c == '\n') {
            ++row;
            column = 1;
            if (row == BOARD_SIZE + 1) return true;  // nothing after the 13th line feed is read
            continue;
        }
        if (column == BOARD_SIZE + 1) return false;
        const Point p = make_point(row, column);
        if (c == 'O') {
            s.board[p] = WHITE;
        } else if (c == 'X') {
            s.board[p] = BLACK;
        } else if (c != ',') {
            return false;
        }

        // Its mark character.
        c = reader.next_skipping_spaces();
        if (c == '+') {
            s.candidates[s.candidate_count++] = p;
        } else if (c == '*' && !target_found) {
            s.target = p;
            target_found = true;
        } else if (c != '-') {
            return false;
        }
        ++column;
    }
}

}  // namespace

LoadResult load_problem(Position& s, const char* path, Console& out) {
    s.reset_history();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        out.print(messages::FILE_NOT_FOUND, path);
        return LOAD_NOT_OPENED;
    }
    s.clear_board();
    s.candidate_count = 0;
    bool target_found = false;
    ProblemReader reader(file);
    if (!read_grid(s, reader, target_found)) s.candidate_count = 0;
    std::fclose(file);

    if (s.candidate_count == 0 || !target_found) return LOAD_INVALID;
    s.target_colour = s.board[s.target];
    return LOAD_VALID;
}

}  // namespace kadrelo
