// Writes a whole file or nothing: the bytes go to a temporary file beside
// the target, which is renamed over it only once they are all written.
#pragma once

#include <string>

namespace kadrelo::sgf {

// Empty on success, else what went wrong.
std::string write_file_atomically(const std::string& path, const std::string& bytes);

// The whole file; throws InputError (no place) when it cannot be read.
std::string read_file(const std::string& path);

}  // namespace kadrelo::sgf
