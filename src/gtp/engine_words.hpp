// The words of kadrelo-gtp's replies and the numbers of its commands, shared
// by the engine's parts.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "sgf/setup.hpp"

namespace kadrelo::gtp::words {

using sgf::Colour;

inline constexpr const char* SYNTAX = "syntax error";

inline bool read_number(const std::string& word, double& out) {
    if (word.empty() || word.size() > 20) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return errno == 0 && end == word.c_str() + word.size() && std::isfinite(out);
}

inline bool read_count(const std::string& word, int& out) {
    if (word.empty() || word.size() > 9) return false;
    out = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

inline std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A word of the command as an error message repeats it: a long one cut short.
inline std::string shown(const std::string& word) {
    return word.size() > 24 ? word.substr(0, 24) + "..." : word;
}

inline std::string colour_word(Colour c) {
    return c == Colour::BLACK ? "black" : "white";
}

}  // namespace kadrelo::gtp::words
