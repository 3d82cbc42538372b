// Where kadrelo's text goes: standard output (flushed after every print when
// it is a terminal, so a progress line shows while its move is searched), a
// string for the tests, or nowhere for the benchmark.
#pragma once

#include <cstdio>
#include <string>

namespace kadrelo {

class Console {
  public:
    // Writes to `file`; flushes after every print when it is a terminal.
    static Console to_file(std::FILE* file);
    // Appends to `text`, never flushes.
    static Console to_string(std::string& text);
    // Discards everything.
    static Console silent() { return Console(nullptr, nullptr, false); }

    // Once a write has failed, prints nothing more.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Flushes what is buffered; false when any write has failed (a full disk,
    // a closed pipe), with the reason in errno_of_failure().
    bool flush();
    bool failed() const { return failed_; }
    int errno_of_failure() const { return errno_; }

  private:
    Console(std::FILE* file, std::string* text, bool flush_each)
        : file_(file), text_(text), flush_each_(flush_each) {}
    void fail();

    std::FILE* file_;
    std::string* text_;
    bool flush_each_;
    bool failed_ = false;
    int errno_ = 0;
};

}  // namespace kadrelo
