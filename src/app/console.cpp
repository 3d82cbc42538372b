#include "app/console.hpp"

#include <unistd.h>

#include <cstdarg>

namespace kadrelo {

Console Console::to_file(std::FILE* file) {
    return Console(file, nullptr, isatty(fileno(file)) != 0);
}

Console Console::to_string(std::string& text) {
    return Console(nullptr, &text, false);
}

void Console::print(const char* format, ...) {
    if (file_ == nullptr && text_ == nullptr) return;
    std::va_list args;
    va_start(args, format);
    if (file_ != nullptr) {
        std::vfprintf(file_, format, args);
        if (flush_each_) std::fflush(file_);
    } else {
        std::va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length > 0) {
            const std::size_t old_size = text_->size();
            text_->resize(old_size + static_cast<std::size_t>(length) + 1);
            std::vsnprintf(text_->data() + old_size, static_cast<std::size_t>(length) + 1, format,
                           args);
            text_->resize(old_size + static_cast<std::size_t>(length));
        }
    }
    va_end(args);
}

}  // namespace kadrelo
