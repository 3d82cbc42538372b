/*
 * Runs the check of whole collections, from the command line to the exit status. run_check parses
 * the arguments and sets up signals; Run::go picks this shard's problems, takes away those already
 * recorded, has run_all work on the rest and builds the reports from old and new records together.
 * Worker threads each take the next problem through check_problem (import, solve, judge) and hand
 * the record to finish. The calling thread meanwhile acts as a watch: it alone turns deadlines and
 * interrupts into the stop flags given to the engine. One mutex guards the results and the
 * progress counts.
 */
#include "sgf/check.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "app/settings.hpp"
#include "sgf/book_claims.hpp"
#include "sgf/check_engine.hpp"
#include "sgf/check_judge.hpp"
#include "sgf/check_lines.hpp"
#include "sgf/check_report.hpp"
#include "sgf/check_sources.hpp"
#include "sgf/convert.hpp"
#include "sgf/import.hpp"
#include "sgf/output_file.hpp"
#include "sgf/setup.hpp"
#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* USAGE =
    "usage: kadrelo-sgf check FILE|DIR... [--json FILE] [--html FILE] [--time-limit S]\n"
    "                         [--jobs N] [--threads N] [--resume] [--shard K/N]\n"
    "Checks every problem of the collections (SGF files; folders are searched for *.sgf)\n"
    "against kadrelo's exact solution: a summary table on standard output, progress on\n"
    "standard error.\n"
    "  --json FILE       one record per problem, JSON lines, written as each is done\n"
    "  --html FILE       a report page with a diagram of each disagreement\n"
    "  --time-limit S    seconds per problem (default 60; 0: none)\n"
    "  --jobs N          problems at a time (default 1), the processors shared out\n"
    "  --threads N       threads per problem (default: processors / jobs)\n"
    "  --resume          skip the problems the JSON file holds; add the others to it\n"
    "  --shard K/N       only every N-th problem, from the K-th (1 <= K <= N)\n";

class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --- one problem ---

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The one place where the check frames a game as a kadrelo problem, as
// `kadrelo-sgf problem` does: from the position alone, never from the
// book's answer, which would make the check circular. The framings are
// solved within the problem's own time (its stop flag).
Problem import_game(const std::string& bytes, int game, const std::string& source, Setup& setup,
                    const FramingBudget& budget) {
    // `setup` is filled even when no problem comes out. An empty problem is turned into
    // SolveStopped, so that check_problem treats it like a solve that was stopped.
    const Imported imported = import_problem(bytes, game, ConvertOptions{}, source, budget);
    setup = imported.setup;
    if (!imported.problem) throw SolveStopped();
    return *imported.problem;
}

std::string located(const Source& s, const InputError& e) {
    Place p = e.place();
    if (p.line == 0) return s.file + ": error: " + e.what();
    if (p.line == 1 && s.inserted > 0 && p.column >= s.inserted_at)
        p.column = std::max(s.inserted_at, p.column - s.inserted);
    if (p.line == 1) p.column += s.start.column - 1;
    p.line += s.start.line - 1;
    return s.file + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
           ": error: " + e.what();
}

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, s < 10 ? "%.1f s" : "%.0f s", s);
    return buf;
}

// What a worker needs from the run.
struct Limits {
    int threads = 1;
    std::size_t memo_bytes = MEMO_SIZED_TO_PROBLEM;
    std::size_t memo_cap = static_cast<std::size_t>(-1);
    // Used in messages only; run_all sets the actual deadline from the options.
    double time_limit = 0;
};

// The record of one problem; nullopt when it was interrupted.
std::optional<CheckRecord> check_problem(const Source& s, const Limits& limits,
                                         const std::atomic<bool>& stop,
                                         const std::atomic<bool>& interrupted) {
    CheckRecord r;
    r.file = s.file;
    r.game = s.game;
    r.games = s.games;
    if (!s.error.empty()) {
        r.reason = "not imported: " + s.error;
        return r;
    }
    const std::string& bytes = *s.bytes;
    Problem problem;
    BookSolution book;
    try {
        const Charset charset = choose_charset(bytes);
        const std::vector<GameTree> trees = read_collection(bytes, charset.mode);
        const GameTree& tree = trees.at(static_cast<std::size_t>(s.game_in_bytes - 1));
        if (const Property* gn = tree.sequence.front().find("GN"))
            r.name = to_utf8(unescape(gn->values[0].raw, charset.mode, true), charset);
        Setup setup;
        FramingBudget budget;
        budget.threads = limits.threads;
        // The marker passes as it is: it stands for a way to choose the size, not for a size, and
        // min() could replace it by the cap.
        budget.memo_bytes = limits.memo_bytes == MEMO_SIZED_TO_PROBLEM
                                ? MEMO_SIZED_TO_PROBLEM
                                : std::min(limits.memo_bytes, limits.memo_cap);
        // The solve below gets the same flag, so choosing the framing and solving share one time
        // limit.
        budget.cancel = &stop;
        problem = import_game(bytes, s.game_in_bytes, base_name(s.file), setup, budget);
        book = read_book(tree, charset, setup.width, setup.height, problem.to_play);
    } catch (const InputError& e) {
        r.reason = "not imported: " + located(s, e);
        return r;
    } catch (const SolveStopped&) {
        // The stop flag is raised for a time limit and for an interrupt alike; `interrupted` tells
        // them apart. An interrupted problem gives no record, so a later --resume takes it up
        // again, while one out of time is recorded with its reason.
        if (interrupted) return std::nullopt;
        r.reason = "out of time: more than " + seconds_text(limits.time_limit) +
                   " (--time-limit) choosing the framing";
        return r;
    }
    // Filled in before the solve, so that a problem that runs out of time still has them in its
    // record.
    r.mover = colour_name(problem.to_play);
    r.goal = goal_name(problem.placement.goal);
    if (problem.placement.target) r.target = sgf_letters(*problem.placement.target);
    r.width = problem.placement.width;
    r.height = problem.placement.height;
    r.problem = problem_text(problem);

    CheckLimits engine;
    engine.threads = limits.threads;
    engine.memo_bytes = limits.memo_bytes;
    engine.memo_cap = limits.memo_cap;
    engine.stop = &stop;
    try {
        const Solution solution = solve_for_check(grid_of_problem(problem), engine);
        judge(problem, book, solution, r);
        check_lines(problem, book, solution, engine, r);
    } catch (const SolveStopped&) {
        if (interrupted) return std::nullopt;
        r.reason = "out of time: more than " + seconds_text(limits.time_limit) + " (--time-limit)";
    }
    return r;
}

// --- the run ---

bool is_disagreement(Verdict v) {
    return v != Verdict::AGREES && v != Verdict::NOT_CHECKED && v != Verdict::NO_BOOK_ANSWER;
}

std::string duration_text(double s) {
    if (s < 60) return seconds_text(s);
    // Rounded once, so the parts agree: 3725 gives 1 h 2 min, and 125 gives 2 min 5 s.
    const long total = std::lround(s);
    if (total < 3600)
        return std::to_string(total / 60) + " min " + std::to_string(total % 60) + " s";
    return std::to_string(total / 3600) + " h " + std::to_string(total / 60 % 60) + " min";
}

// The records the JSON file holds already.
std::vector<CheckRecord> read_records(const std::string& path) {
    // A missing file gives an empty list, and a line that record_of_json cannot read is passed
    // over, so the problem of a record cut short is done again.
    std::vector<CheckRecord> out;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (std::optional<CheckRecord> r = record_of_json(line)) out.push_back(std::move(*r));
    return out;
}

class Run {
  public:
    // Keeps references, so options and hooks must outlive the run. One object serves one go(), as
    // the lists and counts are not reset.
    Run(const CheckOptions& o, const CheckHooks& h) : options_(o), hooks_(h) {}

    int go(std::string& out, std::string& err) {
        const Clock::time_point start = Clock::now();
        std::vector<Source> all = sources_of(options_.inputs);
        // With 2/8 the indices 1, 9, 17 and so on are taken. The split is made over the full list,
        // before finished problems are taken out, so shards of the same list never overlap,
        // whatever each has done.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (static_cast<int>(i % static_cast<std::size_t>(options_.shards)) ==
                options_.shard - 1)
                sources_.push_back(std::move(all[i]));

        std::map<std::string, CheckRecord> done;
        if (options_.resume && options_.json)
            for (CheckRecord& r : read_records(*options_.json)) done[r.key()] = std::move(r);
        std::size_t resumed = 0;
        for (const Source& s : sources_)
            if (done.count(s.key()))
                ++resumed;
            else
                todo_.push_back(&s);

        const Limits limits = limits_of(err);
        // Zero threads is limits_of's sign of failure, with the message already in `err`; a usable
        // limit has at least 1.
        if (limits.threads == 0) return 1;
        if (options_.json) {
            // A record cut short by a kill has no line feed: the next one starts a line of its own.
            bool cut = false;
            if (options_.resume) {
                std::ifstream in(*options_.json, std::ios::binary | std::ios::ate);
                if (in && in.tellg() > 0) {
                    in.seekg(-1, std::ios::end);
                    cut = in.get() != '\n';
                }
            }
            // Appending keeps the records read above; without --resume the file starts empty.
            json_ = std::fopen(options_.json->c_str(), options_.resume ? "ab" : "wb");
            if (json_ != nullptr && cut) std::fputc('\n', json_);
            if (json_ == nullptr) {
                err += "kadrelo-sgf: error: cannot write " + *options_.json + "\n";
                return 1;
            }
        }
        run_all(limits, start);
        // Closing can be the moment a write error shows, so its result counts like a failed write.
        if (json_ != nullptr && std::fclose(json_) != 0) write_failed_ = true;
        if (write_failed_) err += "kadrelo-sgf: error: cannot write " + *options_.json + "\n";

        // The workers are joined, so `fresh_` needs no lock. Walking `sources_` puts the records
        // in the order of the inputs, not of finishing, and leaves out those in the JSON file that
        // belong to no problem of this run.
        for (CheckRecord& r : fresh_) done[r.key()] = std::move(r);
        std::vector<CheckRecord> records;
        for (const Source& s : sources_)
            if (auto it = done.find(s.key()); it != done.end()) records.push_back(it->second);
        RunFacts facts;
        facts.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        facts.jobs = options_.jobs;
        facts.threads = limits.threads;
        facts.time_limit = options_.time_limit;
        facts.interrupted = interrupted_;
        facts.problems = sources_.size();
        facts.resumed = resumed;
        if (options_.shards > 1)
            facts.shard = std::to_string(options_.shard) + "/" + std::to_string(options_.shards);
        out += summary_table(records, facts);
        if (options_.html) {
            const std::string why =
                write_file_atomically(*options_.html, html_report(records, facts));
            if (!why.empty()) {
                err += "kadrelo-sgf: error: " + why + "\n";
                return 1;
            }
        }
        if (interrupted_) return INTERRUPTED_STATUS;
        return write_failed_ ? 1 : 0;
    }

  private:
    Limits limits_of(std::string& err) const {
        Limits l;
        int processors = 1;
        std::string why;
        if (!kadrelo_settings(processors, l.memo_bytes, why)) {
            if (why.rfind("kadrelo: ", 0) == 0) why.erase(0, 9);
            if (why.empty() || why.back() != '\n') why += '\n';
            err += "kadrelo-sgf: error: " + why;
            l.threads = 0;
            return l;
        }
        const int jobs = std::max(1, options_.jobs);
        l.threads = options_.threads > 0 ? options_.threads : std::max(1, processors / jobs);
        // Each problem's memo beside the others', with a quarter of the memory to spare.
        l.memo_cap = memory_available() / 4 * 3 / static_cast<std::size_t>(jobs);
        l.time_limit = options_.time_limit;
        return l;
    }

    // One per worker, shared with the watch: the worker clears `stop` and sets `deadline`, the
    // watch reads the deadline and raises `stop`. Both are atomic because the worker touches them
    // without the mutex.
    struct Slot {
        std::atomic<bool> stop{false};
        std::atomic<std::int64_t> deadline{0};  // steady clock ticks; 0: none
    };

    void run_all(const Limits& limits, Clock::time_point start) {
        const std::size_t workers =
            std::min(todo_.size(), static_cast<std::size_t>(std::max(1, options_.jobs)));
        std::vector<Slot> slots(workers);
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        for (std::size_t w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                Slot& slot = slots[w];
                // fetch_add hands each index to one worker only. The interrupt is tested first, so
                // a worker takes no further problem once it sees it.
                for (std::size_t i; !interrupted_ && (i = next.fetch_add(1)) < todo_.size();) {
                    const Clock::time_point began = Clock::now();
                    // A stop raised for the worker's last problem would otherwise end this one at
                    // once.
                    slot.stop = false;
                    if (options_.time_limit > 0)
                        slot.deadline =
                            (began + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(options_.time_limit)))
                                .time_since_epoch()
                                .count();
                    std::optional<CheckRecord> r =
                        check_problem(*todo_[i], limits, slot.stop, interrupted_);
                    // Takes the deadline away, so the watch does not go on raising `stop` for a
                    // problem that is over.
                    slot.deadline = 0;
                    if (!r) continue;
                    r->seconds = std::chrono::duration<double>(Clock::now() - began).count();
                    finish(std::move(*r));
                }
                // Counted under the mutex; the watch leaves its loop only when every worker has
                // got here, so until then it can still stop those that run.
                std::lock_guard lock(mutex_);
                ++workers_done_;
                changed_.notify_all();
            });

        // The watch: deadlines, Ctrl-C and the progress line.
        Clock::time_point shown{};
        // Woken by a finished problem, a finished worker or after 50 ms, whichever is first, and
        // looks at everything each time, so a false wake-up does no harm. That interval is also
        // about how late a deadline is noticed.
        for (;;) {
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::milliseconds(50));
            if (workers_done_ == workers) break;
            const Clock::time_point now = Clock::now();
            if (hooks_.interrupt != nullptr && *hooks_.interrupt && !interrupted_) {
                // Set before the stop flags: a worker that meets SolveStopped must already see
                // `interrupted_`, or it would record the problem as out of time.
                interrupted_ = true;
                for (Slot& s : slots) s.stop = true;
            }
            for (Slot& s : slots) {
                const std::int64_t d = s.deadline;
                if (d != 0 && now.time_since_epoch().count() >= d) s.stop = true;
            }
            if (hooks_.terminal && now - shown > std::chrono::milliseconds(500)) {
                shown = now;
                show(start, workers);
            }
        }
        for (std::thread& t : threads) t.join();
        if (hooks_.terminal) {
            show(start, 0);
            say("\n");
        }
        if (interrupted_)
            say("check: interrupted; " + std::to_string(fresh_.size()) +
                " new records kept, --resume goes on from there\n");
    }

    void say(const std::string& line) const {
        if (hooks_.progress) hooks_.progress(line);
    }

    // The progress line of a terminal; called with the lock held.
    void show(Clock::time_point start, std::size_t running) const {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const std::size_t done = fresh_.size();
        std::string line = "\r\033[Kcheck: " + std::to_string(done) + "/" +
                           std::to_string(todo_.size()) + " done, " +
                           std::to_string(disagreements_) + " disagreements, " +
                           std::to_string(unchecked_) + " not checked";
        if (running > 0 && done < todo_.size()) {
            line += ", " + std::to_string(std::min(running, todo_.size() - done)) + " running";
            // Average wall time per finished problem times those left, which takes parallel jobs
            // into account: 10 of 40 done in 120 s leaves 30 at 12 s, about 6 min 0 s. Before the
            // first one there is nothing to divide by.
            if (done > 0)
                line += ", about " +
                        duration_text(elapsed / static_cast<double>(done) *
                                      static_cast<double>(todo_.size() - done)) +
                        " left";
        }
        say(line);
    }

    void finish(CheckRecord r) {
        // Workers come through here one at a time, so JSON lines do not mix. on_record also runs
        // with the mutex held, and a slow one holds up the other workers and the watch.
        std::lock_guard lock(mutex_);
        if (json_ != nullptr) {
            const std::string line = record_json(r) + "\n";
            // One write per record, flushed at once: an interrupted run keeps every finished one.
            if (std::fwrite(line.data(), 1, line.size(), json_) != line.size() ||
                std::fflush(json_) != 0)
                write_failed_ = true;
        }
        disagreements_ += is_disagreement(r.verdict);
        unchecked_ += r.verdict == Verdict::NOT_CHECKED;
        if (!hooks_.terminal) {
            std::string line = "check: " + std::to_string(fresh_.size() + 1) + "/" +
                               std::to_string(todo_.size()) + " " +
                               (r.games > 1 ? r.key() : r.file) + ": " + verdict_words(r.verdict);
            if (r.verdict == Verdict::NOT_CHECKED) line += " (" + r.reason + ")";
            say(line + " [" + seconds_text(r.seconds) + "]\n");
        }
        if (hooks_.on_record) hooks_.on_record(r);
        fresh_.push_back(std::move(r));
        changed_.notify_all();
    }

    const CheckOptions& options_;
    const CheckHooks& hooks_;
    std::vector<Source> sources_;
    std::vector<const Source*> todo_;
    std::FILE* json_ = nullptr;
    bool write_failed_ = false;
    // Guards the file, `write_failed_`, `fresh_` and the counts while workers run; `interrupted_`
    // is atomic, as the workers read it without the lock.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t workers_done_ = 0;
    std::vector<CheckRecord> fresh_;
    std::size_t disagreements_ = 0;
    std::size_t unchecked_ = 0;
    std::atomic<bool> interrupted_{false};
};

int whole_number(const std::string& text, const char* option, int from) {
    // Digits only, so signs and spaces are refused, and at most six of them, which stoi can hold
    // in an int.
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw UsageError(std::string(option) + " needs a whole number");
    const int n = std::stoi(text);
    if (n < from)
        throw UsageError(std::string(option) + " needs a number from " + std::to_string(from));
    return n;
}

CheckOptions parse(const std::vector<std::string>& args) {
    CheckOptions o;
    // The options that take a value, as --name VALUE or --name=VALUE.
    const std::map<std::string, std::function<void(const std::string&)>> valued = {
        {"--json", [&](const std::string& v) { o.json = v; }},
        {"--html", [&](const std::string& v) { o.html = v; }},
        {"--time-limit",
         [&](const std::string& v) {
             char* end = nullptr;
             o.time_limit = std::strtod(v.c_str(), &end);
             // An empty value leaves strtod's end at the terminator and needs its own test; the
             // negated comparison also refuses NaN, and the upper bound refuses infinity.
             if (v.empty() || *end != '\0' || !(o.time_limit >= 0) || o.time_limit > 1e7)
                 throw UsageError("--time-limit needs seconds, 0 or more");
         }},
        {"--jobs", [&](const std::string& v) { o.jobs = whole_number(v, "--jobs", 1); }},
        {"--threads", [&](const std::string& v) { o.threads = whole_number(v, "--threads", 1); }},
        {"--shard",
         [&](const std::string& v) {
             const std::size_t slash = v.find('/');
             if (slash == std::string::npos) throw UsageError("--shard takes K/N, such as 2/8");
             o.shard = whole_number(v.substr(0, slash), "--shard", 1);
             o.shards = whole_number(v.substr(slash + 1), "--shard", 1);
             if (o.shard > o.shards) throw UsageError("--shard K/N needs K from 1 to N");
         }},
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // For --name=VALUE the name ends at the sign; otherwise npos makes substr take the whole
        // argument. Without a sign the next argument is the value, whatever it looks like, and the
        // loop skips it.
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const auto handler = valued.find(arg.substr(0, equals));
        if (handler != valued.end()) {
            if (equals == std::string::npos && i + 1 == args.size())
                throw UsageError(arg + " needs a value");
            handler->second(equals != std::string::npos ? arg.substr(equals + 1) : args[++i]);
        } else if (arg == "--resume") {
            o.resume = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else {
            o.inputs.push_back(arg);
        }
    }
    if (o.inputs.empty()) throw UsageError("no collection to check");
    if (o.resume && !o.json) throw UsageError("--resume needs --json FILE");
    return o;
}

// At file scope because a signal handler gets no context of its own. The handler sets it, and the
// watch polls it through CheckHooks::interrupt.
std::atomic<bool> interrupt_flag{false};

extern "C" void on_interrupt(int /*signal*/) {
    interrupt_flag = true;
    // A second Ctrl-C ends the program at once.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace

// Leaves signals alone: an interrupt comes only through the hooks. Appends to `out` and `err` and
// returns 0, 1 or INTERRUPTED_STATUS.
int check_collection(const CheckOptions& options, const CheckHooks& hooks, std::string& out,
                     std::string& err) {
    Run run(options, hooks);
    return run.go(out, err);
}

int run_check(const std::vector<std::string>& args, std::string& out, std::string& err) {
    // Only as the sole argument; otherwise it goes to parse(), which knows no such option.
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
        out += USAGE;
        return 0;
    }
    CheckOptions options;
    try {
        options = parse(args);
    } catch (const UsageError& e) {
        err += std::string("kadrelo-sgf: error: ") + e.what() + "\n" + USAGE;
        return 1;
    }
    CheckHooks hooks;
    hooks.terminal = isatty(STDERR_FILENO) != 0;
    // Progress goes out at once, not with the rest of standard error at the end.
    hooks.progress = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    };
    hooks.interrupt = &interrupt_flag;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction old_int {
    }, old_term{};
    sigaction(SIGINT, &action, &old_int);
    sigaction(SIGTERM, &action, &old_term);
    const int status = check_collection(options, hooks, out, err);
    // Puts back the handlers found at the start, also after on_interrupt has set the default ones.
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    return status;
}

}  // namespace kadrelo::sgf
