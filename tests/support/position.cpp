/*
 * Converts text diagrams to board states and back, and writes test input into temporary folders. A
 * new position is allocated and filled by the same code that overwrites an existing one, so both
 * start from a cleared board. Each written file gets a folder of its own, recorded in one list for
 * the process and removed when that list is destroyed at normal exit.
 */
#include "support/position.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace kadrelo::test {

// All counters are reset along with the board, so a position used before leaves nothing behind.
// Candidates are stored in reading order, row by row. An unknown character throws with the rows
// before it already written.
void set_position(Position& s, std::initializer_list<std::string_view> rows, Point target) {
    s.clear_board();
    s.reset_history();
    s.candidate_count = 0;
    s.move_store_top = 0;
    int row = 1;
    for (std::string_view text : rows) {
        int column = 1;
        for (char c : text) {
            // A space does not advance the column: in "X O" the O lands in column 2.
            if (c == ' ') continue;
            const Point p = make_point(row, column);
            switch (c) {
                case 'X':
                    s.board[p] = BLACK;
                    break;
                case 'O':
                    s.board[p] = WHITE;
                    break;
                case 'x':
                    s.board[p] = BLACK;
                    s.candidates[s.candidate_count++] = p;
                    break;
                case 'o':
                    s.board[p] = WHITE;
                    s.candidates[s.candidate_count++] = p;
                    break;
                case '+':
                    s.candidates[s.candidate_count++] = p;
                    break;
                case '.':
                    break;
                default:
                    throw std::invalid_argument("unknown diagram character");
            }
            ++column;
        }
        ++row;
    }
    s.target = target;
    // Read only once the rows are in place, since the colour is that of the stone just set there.
    s.target_colour = s.board[target];
}

std::unique_ptr<Position> position(std::initializer_list<std::string_view> rows, Point target) {
    auto s = std::make_unique<Position>();
    set_position(*s, rows, target);
    return s;
}

// A cell that is neither a stone nor empty shows as '?', so a damaged board stands out in a
// comparison.
std::string diagram(const Position& s, int rows, int columns) {
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const Cell cell = s.board[make_point(row, column)];
            text += cell == BLACK ? 'X' : cell == WHITE ? 'O' : cell == EMPTY ? '.' : '?';
        }
        text += '\n';
    }
    return text;
}

namespace {

// The folders of the files written, removed when the test process ends. Only
// the process that made them removes them: a death test's child or a forked
// engine that exits normally leaves its parent's files in place.
class TempFolders {
  public:
    void add(std::filesystem::path folder) {
        const std::lock_guard<std::mutex> hold(lock_);
        folders_.push_back(std::move(folder));
    }
    ~TempFolders() {
        if (getpid() != owner_) return;
        for (const auto& folder : folders_) {
            // The overload with an error code is used so that a folder that cannot be removed does
            // not throw out of the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

  private:
    pid_t owner_ = getpid();
    std::mutex lock_;
    std::vector<std::filesystem::path> folders_;
};

// Built on the first call, which also fixes the owning process, and destroyed at normal exit.
TempFolders& temp_folders() {
    static TempFolders folders;
    return folders;
}

}  // namespace

std::string write_temp_file(std::string_view content, std::string_view name) {
    std::string dir_template =
        (std::filesystem::temp_directory_path() / "kadrelo-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so from here on `dir_template` is the real
    // folder's path.
    if (mkdtemp(dir_template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // Recorded before the file is written, so the folder is removed even if a later step throws.
    temp_folders().add(dir_template);
    const std::string path = dir_template + "/" + std::string(name);
    // The stream is closed on return, so the content is flushed before the caller can open the
    // path.
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

}  // namespace kadrelo::test
