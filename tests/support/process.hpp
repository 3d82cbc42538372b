// Runs the built kadrelo program (or another) as a process and captures what it writes.
#pragma once

#include <string>
#include <vector>

namespace kadrelo::test {

struct ProcessResult {
    std::string out;       // standard output, raw bytes
    std::string err;       // standard error
    int status = -1;       // exit status, or -1 when it did not exit normally
    int most_threads = 0;  // the most threads seen in the process, when watched
};

struct ProcessOptions {
    std::vector<std::string> env{};      // "NAME=VALUE" added to the environment
    std::vector<std::string> wrapper{};  // a command that runs the program, such as taskset
    std::string out_path{};              // standard output to this file instead of a pipe
    std::string cgroup_procs{};          // a cgroup.procs file the child joins before it starts
    bool close_out = false;              // nobody reads standard output, and SIGPIPE is ignored
    bool watch_threads = false;          // count the threads in /proc while it runs
    std::string program{};               // another program than kadrelo, by path
};

// Runs the program with these arguments (not through a shell); standard
// input is /dev/null.
ProcessResult run_kadrelo(const std::vector<std::string>& args, const ProcessOptions& options = {});
// Another program, by path, the same way.
inline ProcessResult run_program(const std::string& path, const std::vector<std::string>& args) {
    ProcessOptions options;
    options.program = path;
    return run_kadrelo(args, options);
}

// A file of the examples folder.
std::string example_path(const std::string& name);

// UTF-8 text as Shift_JIS bytes and back (through iconv); throws on bytes
// that are not valid in the source encoding.
std::string to_sjis(const std::string& utf8);
std::string from_sjis(const std::string& sjis);

// `count` rows of the board picture with nothing on them.
std::string empty_rows(int count);

}  // namespace kadrelo::test
