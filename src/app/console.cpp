/*
 * Formats text for a file, a string or neither, depending on which pointer is set. The first write
 * failure is remembered: print then does nothing and flush returns false, so a caller may check
 * once at the end.
 */
#include "app/console.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace kadrelo {

Console Console::to_file(std::FILE* file) {
    return Console(file, nullptr, isatty(fileno(file)) != 0);
}

Console Console::to_string(std::string& text) {
    return Console(nullptr, &text, false);
}

void Console::fail() {
    // Keeps the errno of the first failure only.
    if (!failed_) errno_ = errno;
    failed_ = true;
}

bool Console::flush() {
    if (file_ != nullptr && !failed_ && (std::fflush(file_) != 0 || std::ferror(file_))) fail();
    return !failed_;
}

void Console::print(const char* format, ...) {
    if ((file_ == nullptr && text_ == nullptr) || failed_) return;
    std::va_list args;
    va_start(args, format);
    if (file_ != nullptr) {
        // A buffered write can fail on any later print that flushes the buffer.
        errno = 0;
        if (std::vfprintf(file_, format, args) < 0 || std::ferror(file_) ||
            (flush_each_ && std::fflush(file_) != 0))
            fail();
    } else {
        // Measuring uses up a va_list, so it gets a copy and args stays unread for the real pass.
        std::va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length > 0) {
            const std::size_t old_size = text_->size();
            // One byte more for the NUL, cut off again below: adding 3 characters to 5 resizes to
            // 9, then 8.
            text_->resize(old_size + static_cast<std::size_t>(length) + 1);
            std::vsnprintf(text_->data() + old_size, static_cast<std::size_t>(length) + 1, format,
                           args);
            text_->resize(old_size + static_cast<std::size_t>(length));
        }
    }
    va_end(args);
}

}  // namespace kadrelo
