// `kadrelo-sgf check`: every problem of a collection solved exactly and held
// against the book's answer, several at a time, with a record per problem
// that survives an interrupted run.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sgf/check_record.hpp"

namespace kadrelo::sgf {

struct CheckOptions {
    std::vector<std::string> inputs;  // files and folders
    std::optional<std::string> json;
    std::optional<std::string> html;
    double time_limit = 60;  // seconds per problem; 0 for none
    int jobs = 1;
    int threads = 0;  // per problem; 0: the processors shared out over the jobs
    bool resume = false;
    int shard = 1;  // 1-based, of `shards`
    int shards = 1;
};

// Where the run reports while it goes.
struct CheckHooks {
    // A line of progress, with its line feed, or a line that rewrites the
    // last ("\r" first) when `terminal`.
    std::function<void(const std::string&)> progress;
    bool terminal = false;
    // Set from outside (Ctrl-C): the problems in progress stop, and their
    // records are not written; every finished one is kept.
    const std::atomic<bool>* interrupt = nullptr;
    // Each new record as it is written.
    std::function<void(const CheckRecord&)> on_record;
};

// Exit status 130 when interrupted.
inline constexpr int INTERRUPTED_STATUS = 130;

// The whole check: the summary table on `out`, errors on `err`; returns
// the exit status (0; 1 for a file that cannot be written; 130 interrupted).
int check_collection(const CheckOptions& options, const CheckHooks& hooks, std::string& out,
                     std::string& err);

// The `check` command: its options, then check_collection with progress on
// standard error and Ctrl-C caught.
int run_check(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace kadrelo::sgf
