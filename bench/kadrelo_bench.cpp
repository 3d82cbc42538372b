// Solves each benchmark problem without printing and reports, per problem,
// the result, the search's counters (nodes, classifications, evaluations),
// the time and the node rate; then the total node count, which is the
// signature of the search: any change of search behaviour changes it.
//
//   kadrelo_bench [--fast] [--corpus] [--large] [--hard] [--file=PATH] [--repeat=N]
//                 [--memo=off|on|both] [--memo-mib=N] [--guided=off|on|both]
//                 [--thresholds=off|on|both] [--proof-numbers=off|on|both]
//                 [--threads=LIST] [NAME...]
//
// --fast      only the quick problems (the ones the signature test runs)
// --corpus    also a few problems of the shared corpus, when it lies beside
//             the source tree (../shared/corpus/problems)
// --large     also the real-sized problems (17 to 30 empty points), with the
//             memo only
// --hard      also the hardest corpus problems that one thread with the memo
//             solves within a minute: the yardstick of the threads
// --file=PATH also the problem in PATH (may be given more than once)
// --repeat=N  solve each problem N times and report the fastest run
// --memo=M    off: plain search (the signature), on: with the transposition
//             memo, both (the default): one row for each, off first
// --memo-mib=N a memo of at most N MiB for every problem, its proof-number
//             table included, instead of the size that kadrelo picks for
//             each (the last column: how much of the memo's table the
//             problem came to use)
// --guided=G  with the memo, the guided search (on, the default), the plain
//             order everywhere (off, shown as "on/u"), or one row for each
// --thresholds=T with the memo, the threshold search (on, the default), every
//             node returning what the plain search returns (off, shown as
//             "on/w"), or one row for each
// --proof-numbers=P with the threshold search, on problems of 13 or more
//             empty candidates, the proof-number search below the root's
//             children (on, the default), the threshold search's own
//             (off, shown as "on/p"), or one row for each
// --threads=L with the memo, once per thread count of the comma-separated
//             list L ("all" is every core), e.g. --threads=1,2,4,all; the
//             totals end with each count's speed-up over the first. Without
//             --memo it leaves the plain search out; options may come in any
//             order
// NAME...     only the problems whose name contains one of these words
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/console.hpp"
#include "app/loader.hpp"
#include "app/settings.hpp"
#include "core/position.hpp"
#include "search/memo.hpp"
#include "search/root_search.hpp"

namespace {

using namespace kadrelo;

struct BenchProblem {
    const char* name;  // file name in bench/problems without ".txt"
    bool fast;         // part of the quick subset
};

// Easy to hard, by the time a Release build takes.
constexpr BenchProblem SET[] = {
    {"kill05_false_eye", true},     {"ko1_kill14_corner", true},
    {"live06_edge_four", true},     {"kill06_straight_three", true},
    {"live08_l_group", true},       {"live10_sacrifice_stones", true},
    {"kill08_bent_four", true},     {"live10_cutting_stone", true},
    {"kill14_repetition", true},    {"ko2_kill17_double", true},
    {"live21_inner_stones", false}, {"live11_top_edge", false},
    {"kill11_top_edge", false},     {"kill21_inner_stones", false},
};

// Real-sized problems, 17 to 30 empty points, run with --large and only with
// the memo: without it they would take days.
constexpr const char* LARGE[] = {"live17_corner_wide", "live18_corner_room", "live18_corner_cut",
                                 "kill17_side_room"};

// Real problems of the shared corpus that finish within seconds: ko fights
// and several candidates on stones.
constexpr const char* CORPUS[] = {"cho1-0549", "cho1-0782", "cho1-0392", "cho2-0155"};
constexpr const char* HARD[] = {"cho1-0468", "cho1-0020", "cho3-0175", "ld_owl-327-attack"};

// How the search runs; the node-count signature is that of the plain search.
struct Mode {
    bool memo;
    int threads;
    bool guided = true;
    bool thresholds = true;
    bool proof_numbers = true;
};

std::string mode_name(const Mode& mode) {
    if (!mode.memo) return "off";
    std::string name = "on";
    if (!mode.guided || !mode.thresholds || !mode.proof_numbers)
        name.append("/")
            .append(mode.guided ? "" : "u")
            .append(mode.thresholds ? "" : "w")
            .append(mode.proof_numbers ? "" : "p");
    if (mode.threads != 1) name.append("/").append(std::to_string(mode.threads)).append("t");
    return name;
}

struct Job {
    std::string name;
    std::string path;
    bool memo_only = false;
};

struct Outcome {
    Value value = 0;
    Point best_point = 0;
    int candidates = 0;
    Counters counters;
    double seconds = 0;
    std::size_t memo_bytes = 0;
};

// The memos, one per size, each mapped once, when first needed: a memo
// forgets everything before each problem.
class Memos {
  public:
    explicit Memos(std::size_t fixed_bytes) : fixed_bytes_(fixed_bytes) {}
    Memo& for_problem(const Position& p) {
        const std::size_t bytes = fixed_bytes_ != 0 ? fixed_bytes_ : memo_bytes_for(p);
        auto& memo = by_size_[bytes];
        if (!memo) memo = std::make_unique<Memo>(bytes);
        return *memo;
    }

  private:
    std::size_t fixed_bytes_;
    std::map<std::size_t, std::unique_ptr<Memo>> by_size_;
};

bool solve(const Job& job, const Mode& mode, Memos& memos, Outcome& outcome) {
    auto position = std::make_unique<Position>();
    Console quiet = Console::silent();
    if (load_problem(*position, job.path.c_str(), quiet) != LOAD_VALID) return false;
    const ProblemFacts facts(*position);
    SharedSearch shared{mode.memo ? &memos.for_problem(*position) : nullptr};
    SearchMode search_mode;
    search_mode.guided = mode.guided;
    search_mode.method = !mode.thresholds     ? Method::ALPHA_BETA
                         : mode.proof_numbers ? Method::PROOF_NUMBERS
                                              : Method::THRESHOLDS;
    const auto root = std::make_unique<Searcher>(*position, facts, shared, search_mode);
    const auto start = std::chrono::steady_clock::now();
    QuietRoot listener;
    const RootResult result = solve_problem(*root, listener, mode.threads);
    const auto stop = std::chrono::steady_clock::now();
    outcome.value = result.value;
    outcome.memo_bytes = shared.memo != nullptr ? shared.memo->used_bytes() : 0;
    outcome.best_point = result.value > 0 ? result.answer : 0;
    outcome.candidates = position->candidate_count;
    outcome.counters = root->counters;
    outcome.seconds = std::chrono::duration<double>(stop - start).count();
    return true;
}

std::string answer_text(const Outcome& o) {
    if (o.best_point == 0) return "-";
    return std::to_string(column_of(o.best_point)) + "-" + std::to_string(row_of(o.best_point));
}

double rate(std::uint64_t count, double seconds) {
    return seconds > 0 ? count / seconds : 0;
}

// `memo_bytes` 0: no table, or a total row.
void print_row(const char* name, const char* candidates, const char* value, const char* answer,
               const Mode& mode, const Counters& c, double seconds, std::size_t memo_bytes) {
    char table[16] = "";
    if (memo_bytes != 0) std::snprintf(table, sizeof table, "%g", memo_bytes / 1048576.0);
    std::printf("%-24s %4s %5s %6s %6s %12llu %12llu %11llu %10.1f %8.2f %8s\n", name, candidates,
                value, answer, mode_name(mode).c_str(), static_cast<unsigned long long>(c.nodes),
                static_cast<unsigned long long>(c.classifications),
                static_cast<unsigned long long>(c.evaluations), seconds * 1e3,
                rate(c.nodes, seconds) / 1e6, table);
    std::fflush(stdout);
}

// A switch given as off, on or both: the settings to run, off first.
bool read_switch(std::string_view word, std::vector<bool>& settings) {
    if (word == "off")
        settings = {false};
    else if (word == "on")
        settings = {true};
    else if (word == "both")
        settings = {false, true};
    else
        return false;
    return true;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: kadrelo_bench [--fast] [--corpus] [--large] [--hard] [--file=PATH] [--repeat=N] "
        "[--memo=off|on|both] [--memo-mib=N] [--guided=off|on|both] [--thresholds=off|on|both] "
        "[--proof-numbers=off|on|both] [--threads=1,2,4,all] [NAME...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool fast_only = false;
    bool corpus = false;
    bool hard = false;
    bool large = false;
    int repeat = 1;
    std::size_t memo_mib = 0;
    // Which memo settings (plain, with the memo) and, with the memo, which
    // thread counts; each option says its own part, in any order.
    std::vector<bool> memo = {false, true};
    bool memo_given = false;
    std::vector<int> thread_counts = {1};
    bool threads_given = false;
    std::vector<bool> guided = {true};
    std::vector<bool> thresholds = {true};
    std::vector<bool> proof_numbers = {true};
    const int all_threads = available_processors();
    std::vector<std::string> filters;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--fast") {
            fast_only = true;
        } else if (arg == "--corpus") {
            corpus = true;
        } else if (arg == "--hard") {
            hard = true;
        } else if (arg == "--large") {
            large = true;
        } else if (arg.starts_with("--file=")) {
            files.emplace_back(arg.substr(std::strlen("--file=")));
        } else if (arg.starts_with("--repeat=")) {
            repeat = std::atoi(argv[i] + std::strlen("--repeat="));
            if (repeat < 1) return usage();
        } else if (arg.starts_with("--memo-mib=")) {
            memo_mib = std::strtoull(argv[i] + std::strlen("--memo-mib="), nullptr, 10);
            if (memo_mib == 0) return usage();
        } else if (arg.starts_with("--memo=")) {
            if (!read_switch(arg.substr(std::strlen("--memo=")), memo)) return usage();
            memo_given = true;
        } else if (arg.starts_with("--guided=")) {
            if (!read_switch(arg.substr(std::strlen("--guided=")), guided)) return usage();
        } else if (arg.starts_with("--thresholds=")) {
            if (!read_switch(arg.substr(std::strlen("--thresholds=")), thresholds)) return usage();
        } else if (arg.starts_with("--proof-numbers=")) {
            if (!read_switch(arg.substr(std::strlen("--proof-numbers=")), proof_numbers))
                return usage();
        } else if (arg.starts_with("--threads=")) {
            thread_counts.clear();
            threads_given = true;
            std::string list(arg.substr(std::strlen("--threads=")));
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                const std::string item = list.substr(at, comma - at);
                const int threads = item == "all" ? all_threads : std::atoi(item.c_str());
                if (threads < 1) return usage();
                thread_counts.push_back(threads);
                at = comma + 1;
            }
        } else if (arg.starts_with("--")) {
            return usage();
        } else {
            filters.emplace_back(arg);
        }
    }
    // Thread counts are the memo's: alone, they leave the plain search out.
    if (threads_given && !memo_given) memo = {true};
    // The plain search once, then with the memo once for each thread count and
    // each guided, threshold and proof-number setting.
    std::vector<Mode> modes;
    for (const bool with_memo : memo) {
        if (!with_memo) {
            modes.push_back({false, 1});
            continue;
        }
        for (const int threads : thread_counts)
            for (const bool g : guided)
                for (const bool t : thresholds)
                    for (const bool pn : proof_numbers) modes.push_back({true, threads, g, t, pn});
    }

    const std::filesystem::path source = KADRELO_SOURCE_DIR;
    std::vector<Job> jobs;
    for (const BenchProblem& p : SET)
        if (p.fast || !fast_only)
            jobs.push_back(
                {p.name, (source / "bench" / "problems" / (std::string(p.name) + ".txt"))});
    if (large)
        for (const char* name : LARGE)
            jobs.push_back(
                {name, (source / "bench" / "problems" / (std::string(name) + ".txt")), true});
    if (corpus || hard) {
        const std::filesystem::path folder = source / ".." / "shared" / "corpus" / "problems";
        if (std::filesystem::is_directory(folder)) {
            const auto add = [&](const auto& names) {
                for (const char* name : names)
                    jobs.push_back({name, folder / (std::string(name) + ".txt")});
            };
            if (corpus) add(CORPUS);
            if (hard) add(HARD);
        } else {
            std::printf("(no corpus beside the source tree; --corpus and --hard ignored)\n");
        }
    }
    for (const std::string& file : files)
        jobs.push_back({std::filesystem::path(file).stem().string(), file});
    if (!filters.empty()) {
        std::erase_if(jobs, [&filters](const Job& job) {
            return std::none_of(filters.begin(), filters.end(), [&job](const std::string& f) {
                return job.name.find(f) != std::string::npos;
            });
        });
    }

#ifndef NDEBUG
    std::printf("(assertions on: times are not those of a Release build)\n");
#endif
    std::printf("%-24s %4s %5s %6s %6s %12s %12s %11s %10s %8s %8s\n", "problem", "cand", "value",
                "answer", "memo", "nodes", "classif", "evals", "ms", "Mnode/s", "memo MiB");
    Memos memos(memo_mib << 20);
    struct Total {
        Counters counters;
        double seconds = 0;
    };
    std::vector<Total> totals(modes.size());
    for (const Job& job : jobs) {
        for (std::size_t m = 0; m != modes.size(); ++m) {
            if (job.memo_only && !modes[m].memo) continue;
            Outcome best;
            for (int r = 0; r < repeat; ++r) {
                Outcome o;
                if (!solve(job, modes[m], memos, o)) {
                    std::fprintf(stderr, "cannot load %s\n", job.path.c_str());
                    return 1;
                }
                if (r == 0 || o.seconds < best.seconds) best = o;
            }
            Total& total = totals[m];
            total.counters += best.counters;
            total.seconds += best.seconds;
            print_row(job.name.c_str(), std::to_string(best.candidates).c_str(),
                      std::to_string(best.value).c_str(), answer_text(best).c_str(), modes[m],
                      best.counters, best.seconds, best.memo_bytes);
        }
    }
    for (std::size_t m = 0; m != modes.size(); ++m)
        print_row("total", "", "", "", modes[m], totals[m].counters, totals[m].seconds, 0);
    for (std::size_t m = 0; m != modes.size(); ++m)
        if (!modes[m].memo)
            std::printf("signature (total nodes, memo off): %llu\n",
                        static_cast<unsigned long long>(totals[m].counters.nodes));
    for (std::size_t m = 1; m != modes.size(); ++m)
        if (modes[0].memo && modes[m].memo && totals[m].seconds > 0)
            std::printf("speed-up of %s over %s: %.2f\n", mode_name(modes[m]).c_str(),
                        mode_name(modes[0]).c_str(), totals[0].seconds / totals[m].seconds);
    return 0;
}
