// The node-count signature: the quick benchmark problems, solved without a
// memo, must take exactly the recorded number of nodes, classifications and
// evaluations and give the recorded results. Any change of search behaviour
// (move order, a terminal test, the ko model, a rules or evaluation fault)
// moves these numbers at once. A deliberate change of behaviour records the
// new figures, which kadrelo_bench --fast prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/console.hpp"
#include "app/loader.hpp"
#include "core/position.hpp"
#include "search/root_search.hpp"
#include "support/searching.hpp"

namespace kadrelo::test {
namespace {

struct Recorded {
    const char* name;  // bench/problems/<name>.txt
    Value value;
    const char* answer;  // column-row of best_point, "-" when the value is not above 0
    std::uint64_t nodes;
    std::uint64_t classifications;
    std::uint64_t evaluations;
};

// kadrelo_bench --fast
constexpr Recorded QUICK_SET[] = {
    {"kill05_false_eye", 100, "1-4", 467, 1460, 63},
    {"ko1_kill14_corner", 99, "2-3", 16478, 153216, 1164},
    {"live06_edge_four", 100, "2-1", 1146, 4662, 83},
    {"kill06_straight_three", 100, "2-1", 1303, 5472, 49},
    {"live08_l_group", 100, "1-1", 77402, 412728, 5537},
    {"live10_sacrifice_stones", 100, "4-2", 51061, 323260, 6318},
    {"kill08_bent_four", -1, "-", 263689, 1452384, 55046},
    {"live10_cutting_stone", 100, "2-1", 392903, 2805450, 46391},
    {"kill14_repetition", 0, "-", 554015, 5074790, 46121},
    {"ko2_kill17_double", 96, "4-2", 2577192, 28285569, 230029},
};
constexpr std::uint64_t SIGNATURE = 3935656;

std::string answer_of(const RootResult& result) {
    if (result.value <= 0) return "-";
    return std::to_string(column_of(result.answer)) + "-" + std::to_string(row_of(result.answer));
}

TEST(Signature, QuickSetWithoutMemoTakesTheRecordedSearch) {
    std::uint64_t total_nodes = 0;
    for (const Recorded& r : QUICK_SET) {
        SCOPED_TRACE(r.name);
        auto position = std::make_unique<Position>();
        Position& s = *position;
        Console quiet = Console::silent();
        const std::string path =
            std::string(KADRELO_SOURCE_DIR) + "/bench/problems/" + r.name + ".txt";
        ASSERT_EQ(load_problem(s, path.c_str(), quiet), LOAD_VALID) << path;
        const auto run = searching(s);

        QuietRoot listener;
        const RootResult result = solve_problem(run->search, listener);
        const Counters& counters = run->search.counters;
        EXPECT_EQ(result.value, r.value);
        EXPECT_EQ(answer_of(result), r.answer);
        EXPECT_EQ(counters.nodes, r.nodes);
        EXPECT_EQ(counters.classifications, r.classifications);
        EXPECT_EQ(counters.evaluations, r.evaluations);
        // The root gives back the loaded position.
        EXPECT_EQ(s.history_top, 1);
        EXPECT_EQ(s.move_store_top, 0);
        total_nodes += counters.nodes;
    }
    EXPECT_EQ(total_nodes, SIGNATURE);
}

}  // namespace
}  // namespace kadrelo::test
