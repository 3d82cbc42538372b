// Every SGF file the fuzz target was seeded with or ever tripped on, through
// the fuzz target's checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../fuzz/sgf_invariants.hpp"
#include "sgf/engine_bridge.hpp"
#include "sgf/output_file.hpp"
#include "support/position.hpp"

namespace kadrelo::sgf {
namespace {

namespace fs = std::filesystem;

TEST(SgfFuzzReplay, SeedsAndRegressions) {
    auto loads = [](const std::string& text) {
        std::string why;
        return load_kadrelo_problem(test::write_temp_file(text, "p.txt"), why).has_value();
    };
    int files = 0;
    for (const char* folder : {"fuzz/sgf_corpus", "fuzz/sgf_regressions"}) {
        const fs::path dir = fs::path(KADRELO_SOURCE_DIR) / folder;
        if (!fs::exists(dir)) continue;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            if (!e.is_regular_file()) continue;
            EXPECT_EQ(invariants::check_sgf_input(read_file(e.path().string()), loads), "")
                << e.path();
            ++files;
        }
    }
    EXPECT_GE(files, 5);
}

}  // namespace
}  // namespace kadrelo::sgf
