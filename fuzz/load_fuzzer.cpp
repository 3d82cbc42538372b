// load_problem on arbitrary bytes. Every load must open the file, print
// nothing, leave the stores in a state the rest of the program can trust,
// and agree with the reference reading of the format.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/loader.hpp"
#include "input_file.hpp"
#include "problem_invariants.hpp"
#include "reference_reader.hpp"

using namespace kadrelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile input;
    // One set of stores for the whole run: the loader has to reset whatever
    // the previous input left in them.
    static Position& s = *new Position;

    const char* path = input.hold(data, size);
    std::string printed;
    Console out = Console::to_string(printed);
    const LoadResult result = load_problem(s, path, out);
    if (result == LOAD_NOT_OPENED) fuzz::fail("an existing file was not opened: " + printed);
    if (!printed.empty()) fuzz::fail("the loader printed for an opened file");

    const bool valid = result == LOAD_VALID;
    if (std::string why = invariants::check_loaded(s, valid); !why.empty()) fuzz::fail(why);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (std::string why = invariants::compare_with_reference(s, valid, bytes); !why.empty())
        fuzz::fail(why);
    return 0;
}
