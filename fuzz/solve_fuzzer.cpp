// The whole run on problems of a few candidates: load, board picture and
// search into a string, verdict, without and with a memo (check_whole_run).
// A rejected file must get its message and the failure status from the
// command.
#include <cstdint>
#include <memory>
#include <string>

#include "app/command.hpp"
#include "app/loader.hpp"
#include "app/messages.hpp"
#include "input_file.hpp"
#include "problem_invariants.hpp"

using namespace kadrelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile input;
    const char* path = input.hold(data, size);

    auto position = std::make_unique<Position>();
    Position& s = *position;
    Console silent = Console::silent();
    const LoadResult loaded = load_problem(s, path, silent);
    if (loaded == LOAD_NOT_OPENED) fuzz::fail("an existing file was not opened");
    if (std::string why = invariants::check_loaded(s, loaded == LOAD_VALID); !why.empty())
        fuzz::fail(why);

    if (loaded == LOAD_INVALID) {
        std::string printed;
        Console out = Console::to_string(printed);
        const char* argv[] = {"kadrelo", path};
        if (run_command(2, argv, out) != EXIT_FAILED) fuzz::fail("invalid content exits 0");
        if (printed != std::string(messages::TITLE) + messages::INVALID_CONTENT)
            fuzz::fail("invalid content printed something else than its message");
        return 0;
    }
    if (s.candidate_count > invariants::MAX_SEARCHED_CANDIDATES) return 0;

    if (std::string why = invariants::check_whole_run(s); !why.empty()) fuzz::fail(why);
    return 0;
}
