// Every file the fuzzers were seeded with or ever tripped on, replayed
// through the loader and the search with the fuzzers' checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/problem_invariants.hpp"
#include "../../fuzz/reference_reader.hpp"
#include "app/loader.hpp"
#include "support/position.hpp"

namespace kadrelo::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> files_under(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::exists(folder)) return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the file and, when it is a small valid problem, runs it through the
// search without and with a memo; every check of the fuzz targets must hold.
void replay(const fs::path& path) {
    SCOPED_TRACE(path.string());
    auto s = std::make_unique<Position>();
    Console silent = Console::silent();
    const LoadResult loaded = load_problem(*s, path.c_str(), silent);
    ASSERT_NE(loaded, LOAD_NOT_OPENED);
    const bool valid = loaded == LOAD_VALID;
    EXPECT_EQ(invariants::check_loaded(*s, valid), "");
    EXPECT_EQ(invariants::compare_with_reference(*s, valid, read_bytes(path)), "");
    if (valid && s->candidate_count <= invariants::MAX_SEARCHED_CANDIDATES) {
        EXPECT_EQ(invariants::check_whole_run(*s), "");
    }
}

TEST(FuzzReplay, SeedCorpusKeepsTheInvariants) {
    const std::vector<fs::path> files = files_under(fs::path(KADRELO_SOURCE_DIR) / "fuzz/corpus");
    ASSERT_FALSE(files.empty()) << "the seed corpus is missing";
    for (const fs::path& file : files) replay(file);
}

TEST(FuzzReplay, RegressionsKeepTheInvariants) {
    // Empty, or not there at all, until a fuzzer finds something.
    for (const fs::path& file : files_under(fs::path(KADRELO_SOURCE_DIR) / "fuzz/regressions"))
        replay(file);
}

}  // namespace
}  // namespace kadrelo::test
