// kadrelo-sgf's reader and conversion on arbitrary bytes: refused with an
// InputError or turned into a problem that kadrelo's loader accepts.
#include <cstdint>
#include <string_view>

#include "app/loader.hpp"
#include "input_file.hpp"
#include "sgf_invariants.hpp"

using namespace kadrelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile problem_file;
    static Position& s = *new Position;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto loads = [](const std::string& text) {
        const char* path =
            problem_file.hold(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        Console silent = Console::silent();
        return load_problem(s, path, silent) == LOAD_VALID;
    };
    if (std::string why = sgf::invariants::check_sgf_input(bytes, loads); !why.empty())
        fuzz::fail(why);
    return 0;
}
