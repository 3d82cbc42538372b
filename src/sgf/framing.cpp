#include "sgf/framing.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

namespace kadrelo::sgf {
namespace {

Grid grid_of(const Problem& p) {
    Grid g;
    g.stone = p.stone;
    g.mark = p.mark;
    return g;
}

int empty_points_of(const Problem& p) {
    int n = 0;
    for (std::size_t i = 0; i < p.mark.size(); ++i) n += p.mark[i] == '+' && p.stone[i] == ',';
    return n;
}

std::string describe(const Setup& s, Colour to_play, const FramingSpec& spec, int widen) {
    const Colour defender = spec.goal == Goal::KILL ? other(to_play) : to_play;
    std::string what = std::string(colour_name(to_play)) + " to " +
                       (spec.goal == Goal::KILL ? "kill" : "live") + ", target " +
                       point_name(spec.target, s.height) + " (" + colour_name(defender) + ")";
    if (widen > 0) what += ", the region " + std::to_string(widen) + " line wider";
    return what;
}

// The framings to try, in the order the rule falls back on.
// How many groups of each colour, and chains of a group to kill, are asked.
constexpr std::size_t GROUPS_ASKED = 2;
constexpr std::size_t CHAINS_TO_KILL = 3;

// The framings to try, in the order the rule falls back on: each position,
// the colour that the geometry says is enclosed first; its largest groups;
// to live, the group's largest chain; to kill, each of its largest chains
// of two stones or more (the group dies only where every one of them does).
std::vector<TriedFraming> framings_of(const Setup& s, Colour to_play) {
    std::vector<TriedFraming> out;
    int groups = 0;
    for (const std::vector<SPoint>& position : separate_positions(s)) {
        const auto has = [&](Colour c) {
            return std::any_of(position.begin(), position.end(),
                               [&](SPoint p) { return s.at(p) == c; });
        };
        // A position of one colour is no life and death.
        if (!has(Colour::BLACK) || !has(Colour::WHITE)) continue;
        const Colour enclosed = enclosed_by_geometry(s, position);
        const Colour first = enclosed != Colour::NONE ? enclosed : other(to_play);
        for (Colour defender : {first, other(first)}) {
            const Goal goal = defender == to_play ? Goal::LIVE : Goal::KILL;
            const std::vector<std::vector<SPoint>> chains = chains_among(s, position, defender);
            // The chains by group, the largest chain of each first.
            std::vector<std::vector<const std::vector<SPoint>*>> by_group;
            std::vector<std::vector<SPoint>> group_stones;
            for (const std::vector<SPoint>& chain : chains) {
                std::size_t g = 0;
                while (g < group_stones.size() &&
                       std::find(group_stones[g].begin(), group_stones[g].end(), chain.front()) ==
                           group_stones[g].end())
                    ++g;
                if (g == group_stones.size()) {
                    group_stones.push_back(group_of(s, position, chain));
                    by_group.emplace_back();
                }
                by_group[g].push_back(&chain);
            }
            std::vector<std::size_t> order(by_group.size());
            for (std::size_t g = 0; g < order.size(); ++g) order[g] = g;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return group_stones[a].size() > group_stones[b].size();
            });
            for (std::size_t n = 0; n < order.size() && n < GROUPS_ASKED; ++n) {
                const std::size_t g = order[n];
                // A second group of a single stone asks nothing a reader would.
                if (n > 0 && group_stones[g].size() < 2) break;
                ++groups;
                for (std::size_t c = 0; c < by_group[g].size(); ++c) {
                    const std::vector<SPoint>& chain = *by_group[g][c];
                    if (c > 0 && (goal == Goal::LIVE || c >= CHAINS_TO_KILL || chain.size() < 2))
                        break;
                    TriedFraming f;
                    f.spec.goal = goal;
                    f.spec.target = chain.front();
                    f.group = groups;
                    f.largest_of_group = c == 0;
                    f.chain_stones = static_cast<int>(group_stones[g].size());
                    f.what = describe(s, to_play, f.spec, 0);
                    out.push_back(f);
                }
            }
        }
    }
    return out;
}

class Framer {
  public:
    Framer(const Setup& s, const ConvertOptions& options, const std::string& source,
           const FramingBudget& budget)
        : s_(s), options_(options), source_(source), budget_(budget) {}

    // Imports the framing; false (with the reason) when it cannot be.
    bool import(TriedFraming& f) {
        ConvertOptions o = options_;
        o.framing = f.spec;
        try {
            f.problem = convert(s_, o, source_);
            f.empty_points = empty_points_of(*f.problem);
            return true;
        } catch (const InputError& e) {
            f.refused = e.what();
            return false;
        }
    }

    // Solves the problems side by side, the threads shared out among them,
    // each until it is done or the budget's deadline.
    struct Job {
        const Problem* problem;
        int index;
        std::string what;
        std::optional<RootValues>* out;
    };
    void solve_all(const std::vector<Job>& jobs, int count) {
        if (jobs.empty()) return;
        const int threads = std::max(1, budget_.threads);
        const int workers = std::min(static_cast<int>(jobs.size()), threads);
        // Where all of them run at once, the threads go to each in proportion
        // to its cost, which grows with the region: a small one is done in
        // moments, and its threads would idle while a large one works.
        std::vector<int> share(jobs.size(), 1);
        if (static_cast<int>(jobs.size()) <= threads) {
            std::vector<double> cost;
            double total = 0;
            for (const Job& job : jobs) {
                cost.push_back(std::pow(1.4, empty_points_of(*job.problem)));
                total += cost.back();
            }
            int given = 0;
            for (std::size_t j = 0; j < jobs.size(); ++j) {
                share[j] = std::max(1, static_cast<int>(threads * cost[j] / total));
                given += share[j];
            }
            // What rounding left goes to the dearest.
            const auto dearest = std::max_element(cost.begin(), cost.end()) - cost.begin();
            share[static_cast<std::size_t>(dearest)] += std::max(0, threads - given);
        } else {
            share.assign(jobs.size(), threads / workers);
        }
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) {
                const Job& job = jobs[j];
                SolveControl control;
                control.deadline = budget_.deadline;
                control.cancel = budget_.cancel;
                control.memo_share = workers;
                if (budget_.progress)
                    control.progress = [&](const RootProgress& r) {
                        const std::lock_guard lock(progress_mutex_);
                        budget_.progress({job.index + 1, count, job.what, r});
                    };
                const std::size_t memo =
                    budget_.memo_bytes == MEMO_SIZED_TO_PROBLEM
                        ? MEMO_SIZED_TO_PROBLEM
                        : budget_.memo_bytes / static_cast<std::size_t>(workers);
                RootValues v = solve_root(grid_of(*job.problem), share[j], memo, control);
                if (v.finished) *job.out = std::move(v);
            }
        };
        std::vector<std::thread> helpers;
        for (int w = 1; w < workers; ++w) helpers.emplace_back(work);
        work();
        for (std::thread& t : helpers) t.join();
    }

    // The same position with the other side to move and the other goal.
    std::optional<Problem> counter_of(const TriedFraming& f) {
        ConvertOptions o = options_;
        o.to_play = other(f.problem->to_play);
        o.framing = f.spec;
        o.framing->goal = f.spec.goal == Goal::KILL ? Goal::LIVE : Goal::KILL;
        try {
            return convert(s_, o, source_);
        } catch (const InputError&) {
            return std::nullopt;
        }
    }

  private:
    const Setup& s_;
    const ConvertOptions& options_;
    const std::string& source_;
    const FramingBudget& budget_;
    std::mutex progress_mutex_;
};

// Enclosed: the file's own wall closes more of the region than the frame.
bool is_enclosed(const TriedFraming& f) {
    return f.problem->frame.size() <= static_cast<std::size_t>(f.problem->wall_stones);
}

bool succeeds(const TriedFraming& f) {
    return f.values && f.values->value > 0;
}

// The points (in the source) of the first moves that reach the best value.
std::set<std::pair<int, int>> best_moves(const TriedFraming& f) {
    std::set<std::pair<int, int>> out;
    for (const FirstMoveResult& m : f.values->moves)
        if (m.printed == f.values->value) {
            const SPoint q = f.problem->placement.to_source(m.column, m.row);
            out.insert({q.x, q.y});
        }
    return out;
}

}  // namespace

// The widest region tried: each line more costs the search dearly.
constexpr int MAX_WIDEN = 2;
// The stages of the search, by the empty points of the region.
constexpr int FRAMING_STAGES[] = {20, 30, 1000};

FramedProblem frame_problem(const Setup& setup, const ConvertOptions& options,
                            const std::string& source, const FramingBudget& budget) {
    FramedProblem framed;
    const Colour to_play = side_to_move_of(setup, options);
    // Every framing at each width, numbered before any is solved: the
    // numbers --framing takes are those --explain shows.
    const std::vector<TriedFraming> primaries = framings_of(setup, to_play);
    const int k = static_cast<int>(primaries.size());
    if (k == 0) {
        if (std::all_of(setup.stones.begin(), setup.stones.end(),
                        [](Colour c) { return c == Colour::NONE; }))
            throw InputError("no stone on the board");
        throw InputError("no position holds stones of both colours: nothing to kill or keep alive");
    }
    for (int widen = 0; widen <= MAX_WIDEN; ++widen)
        for (const TriedFraming& p : primaries) {
            TriedFraming f = p;
            f.spec.widen = widen;
            f.what = describe(setup, to_play, f.spec, widen);
            framed.tried.push_back(f);
        }
    auto at = [&](int i) -> TriedFraming& { return framed.tried[static_cast<std::size_t>(i)]; };
    auto narrower = [&](int i) { return i - k; };
    Framer framer(setup, options, source, budget);
    for (int i = 0; i < static_cast<int>(framed.tried.size()); ++i) {
        TriedFraming& f = at(i);
        if (!framer.import(f)) {
            f.verdict = "dropped: " + f.refused;
        } else if (i >= k) {
            int n = narrower(i);
            while (n >= k && !at(n).problem) n = narrower(n);
            if (at(n).problem && at(n).empty_points == f.empty_points) {
                // No wider than a narrower one: nothing new to ask.
                f.problem.reset();
                f.verdict = "the same region as framing " + std::to_string(n + 1);
            }
        }
    }
    if (std::none_of(framed.tried.begin(), framed.tried.begin() + k,
                     [](const TriedFraming& f) { return f.problem.has_value(); }))
        throw InputError(framed.tried.front().refused);
    if (options.framing_index) {
        const int i = *options.framing_index - 1;
        if (i < 0 || i >= static_cast<int>(framed.tried.size()))
            throw InputError("--framing " + std::to_string(*options.framing_index) +
                             ": there are " + std::to_string(framed.tried.size()) + " framings");
        if (!at(i).problem)
            throw InputError("framing " + std::to_string(i + 1) + ": " + at(i).verdict);
        framed.chosen = i;
        at(i).verdict = "chosen by --framing";
        return framed;
    }

    // The smaller regions first, side by side.
    auto solve_all = [&](std::vector<int> order) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return at(a).empty_points < at(b).empty_points; });
        std::vector<Framer::Job> jobs;
        for (int i : order)
            if (!at(i).values) jobs.push_back({&*at(i).problem, i, at(i).what, &at(i).values});
        framer.solve_all(jobs, static_cast<int>(framed.tried.size()));
    };
    auto fails = [&](int i) { return at(i).values && at(i).values->value <= 0; };
    // The same question one line wider, where the region grows.
    auto wider_of = [&](int i) {
        for (int w = i + k; w < static_cast<int>(framed.tried.size()); w += k)
            if (at(w).problem) return w;
        return -1;
    };
    // In stages by the size of the region: a reader takes a compact
    // question before one that spreads over the board, and a larger one is
    // asked only where no smaller one has the side to move succeed. Where
    // the side to move fails, the region may have left the defender too
    // little room or the attacker too few approaches: that question one
    // line wider joins the stage its size falls in.
    std::vector<int> asked;
    std::vector<char> in_play(framed.tried.size(), 0);
    for (int i = 0; i < k; ++i)
        in_play[static_cast<std::size_t>(i)] = at(i).problem && at(i).largest_of_group;
    // A group dies only where each of its chains does: a framing of one
    // chain succeeds only where no other chain of its group, at its width,
    // is seen to survive.
    auto survivor = [&](int i) {
        for (int j = 0; j < static_cast<int>(framed.tried.size()); ++j)
            if (j != i && at(j).group == at(i).group && at(j).spec.widen == at(i).spec.widen &&
                at(j).values && at(j).values->value <= 0)
                return j;
        return -1;
    };
    auto any_succeeds = [&] {
        return std::any_of(asked.begin(), asked.end(), [&](int i) {
            return at(i).values && at(i).values->value > 0 && survivor(i) < 0;
        });
    };
    // The enclosed framings at every size come before the others: a frame
    // around a group in the open is the last question a reader would ask.
    for (int stage_index = 0; stage_index < 2 * std::ssize(FRAMING_STAGES); ++stage_index) {
        const bool enclosed = stage_index < std::ssize(FRAMING_STAGES);
        const int limit = FRAMING_STAGES[stage_index % std::ssize(FRAMING_STAGES)];
        for (;;) {
            std::vector<int> stage;
            for (int i = 0; i < static_cast<int>(framed.tried.size()); ++i)
                if (in_play[static_cast<std::size_t>(i)] == 1 && at(i).empty_points <= limit &&
                    is_enclosed(at(i)) == enclosed)
                    stage.push_back(i);
            if (stage.empty()) break;
            solve_all(stage);
            for (int i : stage) in_play[static_cast<std::size_t>(i)] = 2;
            asked.insert(asked.end(), stage.begin(), stage.end());
            // The group's other chains matter only where its largest one dies.
            bool more = false;
            for (int i : stage) {
                if (!at(i).values || at(i).values->value <= 0 || !at(i).largest_of_group) continue;
                for (int j = 0; j < static_cast<int>(framed.tried.size()); ++j)
                    if (at(j).group == at(i).group && at(j).spec.widen == at(i).spec.widen &&
                        at(j).problem && in_play[static_cast<std::size_t>(j)] == 0) {
                        in_play[static_cast<std::size_t>(j)] = 1;
                        more = true;
                    }
            }
            if (more) continue;
            if (any_succeeds()) break;
            for (int i : stage) {
                const int w = wider_of(i);
                if (fails(i) && w >= 0 && in_play[static_cast<std::size_t>(w)] == 0)
                    in_play[static_cast<std::size_t>(w)] = 1;
            }
        }
        if (any_succeeds()) break;
    }
    std::sort(asked.begin(), asked.end());
    std::vector<int> kept;
    for (int i : asked) {
        TriedFraming& f = at(i);
        if (!f.values) {
            framed.finished = false;
            f.unfinished = true;
            f.verdict = "not finished within the time limit";
        } else if (f.values->value <= 0) {
            f.verdict = std::string("dropped: ") + colour_name(to_play) +
                        (f.values->value == 0 ? " runs into the depth limit" : " fails");
        } else if (const int j = survivor(i); j >= 0) {
            f.verdict =
                "dropped: the group's chain of framing " + std::to_string(j + 1) + " is not killed";
        } else {
            kept.push_back(i);
        }
    }
    // Of one group's chains, the one hardest to kill speaks for the group:
    // the lowest value, then the fewest first moves that reach it.
    for (std::size_t a = 0; a < kept.size(); ++a)
        for (std::size_t b = 0; b < kept.size(); ++b) {
            if (a == b || kept[a] < 0 || kept[b] < 0) continue;
            const TriedFraming& x = at(kept[a]);
            TriedFraming& y = at(kept[b]);
            if (x.group != y.group || x.spec.widen != y.spec.widen) continue;
            const bool harder =
                std::make_tuple(x.values->value, x.values->reaching_best(), kept[a]) <
                std::make_tuple(y.values->value, y.values->reaching_best(), kept[b]);
            if (!harder) continue;
            y.verdict = std::string(colour_name(to_play)) + " succeeds, but dropped: framing " +
                        std::to_string(kept[a] + 1) +
                        "'s chain of the same group is harder to kill";
            kept[b] = -1;
        }
    kept.erase(std::remove(kept.begin(), kept.end(), -1), kept.end());
    for (TriedFraming& f : framed.tried)
        if (f.problem && !f.values && f.verdict.empty()) f.verdict = "not needed";
    // Several framings succeed: is each one open?
    if (kept.size() > 1) {
        std::vector<std::optional<Problem>> counters;
        counters.reserve(kept.size());
        std::vector<Framer::Job> jobs;
        for (int i : kept) {
            counters.push_back(framer.counter_of(at(i)));
            if (counters.back())
                jobs.push_back(
                    {&*counters.back(), i, at(i).what + ", the other side first", &at(i).counter});
        }
        framer.solve_all(jobs, static_cast<int>(framed.tried.size()));
        for (int i : kept)
            if (!at(i).counter) framed.finished = false;
    }
    auto is_open = [](const TriedFraming& f) { return !f.counter || f.counter->value > 0; };
    auto rank = [&](int i) {
        const TriedFraming& f = at(i);
        return std::make_tuple(!is_open(f), !is_enclosed(f), -f.values->value, -f.chain_stones,
                               f.values->reaching_best(), f.empty_points, i);
    };
    std::sort(kept.begin(), kept.end(), [&](int a, int b) { return rank(a) < rank(b); });
    if (kept.empty()) {
        // No framing succeeds: the first one solved shows the side to move failing.
        for (int i : asked)
            if (at(i).values) {
                framed.chosen = i;
                at(i).verdict = "chosen: no framing succeeds; the first one tried";
                break;
            }
        return framed;
    }
    framed.chosen = kept.front();
    const std::string than = "framing " + std::to_string(framed.chosen + 1);
    for (std::size_t n = 1; n < kept.size(); ++n) {
        const auto [co, cw, cv, cs, cm, ce, ci] = rank(framed.chosen);
        const auto [fo, fw, fv, fs, fm, fe, fi] = rank(kept[n]);
        const std::string why =
            fo != co   ? "the other side, moving first, would not reach its goal either"
            : fw != cw ? "its frame closes more of the region than the file's own stones"
            : fv != cv ? "it succeeds only through ko, " + than + " without"
            : fs != cs ? "its group at stake is smaller than in " + than
            : fm != cm ? "more first moves succeed than in " + than
            : fe != ce ? "its region is larger than in " + than
                       : than + ", tried earlier, fits as well";
        at(kept[n]).verdict = std::string(colour_name(to_play)) + " succeeds, but dropped: " + why;
    }

    // Several first moves succeed: the region one line wider may show the
    // extra ones wrong.
    for (int w = framed.chosen + k; w < static_cast<int>(framed.tried.size()); w += k) {
        const TriedFraming& c = at(framed.chosen);
        if (c.values->reaching_best() < 2) break;
        TriedFraming& f = at(w);
        if (!f.problem) continue;
        if (!f.values) {
            framer.solve_all({{&*f.problem, w, f.what, &f.values}},
                             static_cast<int>(framed.tried.size()));
            f.verdict.clear();
        }
        if (!f.values) {
            framed.finished = false;
            f.unfinished = true;
            f.verdict = "not finished within the time limit";
            break;
        }
        // The wider region is kept where the side to move still succeeds and
        // the narrow one overstated it: fewer first moves reach the value, or
        // the value itself is lower (the narrow region hid the defender's
        // resources, and the extra moves relied on that).
        const bool fewer = succeeds(f) && f.values->value == c.values->value &&
                           best_moves(f).size() < best_moves(c).size();
        const bool lower = succeeds(f) && f.values->value < c.values->value;
        if (!fewer && !lower) {
            if (f.verdict.empty() || f.verdict == "not needed")
                f.verdict = succeeds(f) ? "dropped: as many first moves succeed as in framing " +
                                              std::to_string(framed.chosen + 1)
                                        : "dropped: the side to move does not succeed with the "
                                          "region wider";
            break;
        }
        at(framed.chosen).verdict =
            std::string(colour_name(to_play)) +
            " succeeds, but dropped: with the region one line " + "wider (framing " +
            std::to_string(w + 1) + ") " +
            (fewer ? "fewer first moves succeed" : "it succeeds only at a lower value");
        framed.chosen = w;
    }
    TriedFraming& chosen = at(framed.chosen);
    chosen.verdict = std::string("chosen: ") + colour_name(to_play) + " succeeds" +
                     (chosen.values->value < 100 ? " through ko" : "") + ", " +
                     std::to_string(chosen.values->reaching_best()) + " first move" +
                     (chosen.values->reaching_best() == 1 ? "" : "s") + " of " +
                     std::to_string(chosen.values->moves.size());
    return framed;
}

std::string FramedProblem::choice() const {
    if (chosen < 0) return "no framing";
    const TriedFraming& f = tried[static_cast<std::size_t>(chosen)];
    return "framing " + std::to_string(chosen + 1) + " of " + std::to_string(tried.size()) + ": " +
           f.what;
}

std::vector<std::string> explain_framings(const FramedProblem& framed, const Setup& setup) {
    std::vector<std::string> lines;
    lines.push_back("the file names neither goal nor target: " +
                    std::to_string(framed.tried.size()) + " framings tried");
    for (std::size_t i = 0; i < framed.tried.size(); ++i) {
        const TriedFraming& f = framed.tried[i];
        std::string line = "  " + std::to_string(i + 1) + ". " + f.what;
        if (f.problem)
            line += ", " + std::to_string(f.empty_points) + " empty points, " +
                    std::to_string(f.problem->frame.size()) + " frame stones beside " +
                    std::to_string(f.problem->wall_stones) + " of the wall";
        if (f.values) {
            line += ": value " + std::to_string(f.values->value);
            if (f.values->value > 0) {
                line += ", " + std::to_string(f.values->reaching_best()) + " of " +
                        std::to_string(f.values->moves.size()) + " first moves (";
                // The first moves that reach it, in the source's coordinates.
                int shown = 0;
                for (const FirstMoveResult& m : f.values->moves) {
                    if (m.printed != f.values->value) continue;
                    if (shown == 4) {
                        line += " ...";
                        break;
                    }
                    line +=
                        (shown++ > 0 ? " " : "") +
                        point_name(f.problem->placement.to_source(m.column, m.row), setup.height);
                }
                line += ")";
            }
        }
        if (f.counter) line += "; the other side first: value " + std::to_string(f.counter->value);
        line += " - " + f.verdict;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace kadrelo::sgf
