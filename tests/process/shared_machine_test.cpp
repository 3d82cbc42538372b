// The program on a shared machine: the threads it starts follow the cores it
// is given and its settings, its tables the memory it may take, the bytes
// stay the same whatever they are, and output that cannot be written fails
// the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace kadrelo::test {
namespace {

namespace fs = std::filesystem;

// Long enough (tens of thousands of nodes) that helper threads start.
std::string busy_problem() {
    return std::string(KADRELO_SOURCE_DIR) + "/bench/problems/live10_cutting_stone.txt";
}

// A problem past the nodes after which helper threads start, and long enough
// (tens of milliseconds) for the watcher to look at its threads on a loaded
// machine: the short one can end before the watcher's first look.
std::string threaded_problem() {
    return std::string(KADRELO_SOURCE_DIR) + "/bench/problems/live17_corner_wide.txt";
}

TEST(SharedMachine, SameBytesForEveryThreadCountAndMemo) {
    // The reference run takes the default options, and each setting below is held against its
    // bytes.
    const ProcessResult reference = run_kadrelo({busy_problem()});
    // A failed reference ends the test here, since matching the output of a failed run would prove
    // nothing.
    ASSERT_EQ(reference.status, 0);
    ASSERT_EQ(reference.err, "");
    // The extremes are valid settings: 99999 threads and a memo of 0 MiB must both run without a
    // word on standard error. The last entry leaves the environment alone and narrows the cores
    // instead.
    const std::vector<ProcessOptions> settings = {
        {.env = {"KADRELO_THREADS=1"}},     {.env = {"KADRELO_THREADS=4"}},
        {.env = {"KADRELO_THREADS=99999"}}, {.env = {"KADRELO_MEMO_MB=0"}},
        {.env = {"KADRELO_MEMO_MB=1"}},     {.wrapper = {"taskset", "-c", "0"}},
    };
    for (const ProcessOptions& options : settings) {
        // The taskset entry has an empty env, so env[0] may be read only after this check.
        SCOPED_TRACE(options.env.empty() ? "taskset -c 0" : options.env[0]);
        const ProcessResult run = run_kadrelo({busy_problem()}, options);
        EXPECT_EQ(run.out, reference.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(SharedMachine, BadSettingsAreErrorsBeforeAnyOutput) {
    struct Case {
        // Holds the whole NAME=value assignment, which goes into the environment as it stands.
        const char* variable;
        const char* message;
    };
    const Case cases[] = {
        {"KADRELO_THREADS=0",
         "KADRELO_THREADS must be a whole number of threads, 1 or more, not \"0\""},
        {"KADRELO_THREADS=-1",
         "KADRELO_THREADS must be a whole number of threads, 1 or more, not \"-1\""},
        {"KADRELO_THREADS=x",
         "KADRELO_THREADS must be a whole number of threads, 1 or more, not \"x\""},
        {"KADRELO_MEMO_MB=x",
         "KADRELO_MEMO_MB must be a whole number of MiB from 0 to 65536, not \"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // The problem itself is a valid sample that exits with 0 under default settings, so the
        // failure can only come from the variable.
        const ProcessResult run =
            run_kadrelo({example_path("sample4_ko_retake.txt")}, {.env = {c.variable}});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("kadrelo: ") + c.message + "\n");
        EXPECT_EQ(run.status, 1);
    }
}

TEST(SharedMachine, ThreadsFollowTheAffinityAndTheSetting) {
    const ProcessResult one_core = run_kadrelo(
        {threaded_problem()}, {.wrapper = {"taskset", "-c", "0"}, .watch_threads = true});
    EXPECT_EQ(one_core.status, 0);
    EXPECT_EQ(one_core.most_threads, 1);
    const ProcessResult two =
        run_kadrelo({threaded_problem()}, {.env = {"KADRELO_THREADS=2"}, .watch_threads = true});
    EXPECT_EQ(two.status, 0);
    EXPECT_GE(two.most_threads, 1);
    EXPECT_LE(two.most_threads, 2);
}

// The cgroup folder of the cpu controller, v1 or v2, where this process may
// make one; empty where it may not.
std::string cpu_cgroup_parent() {
    // This quota file exists only under cgroup v1, so finding it settles the version.
    if (fs::exists("/sys/fs/cgroup/cpu/cpu.cfs_quota_us")) return "/sys/fs/cgroup/cpu";
    std::ifstream controllers("/sys/fs/cgroup/cgroup.subtree_control");
    std::string word;
    // Under v2 a child group gets cpu.max only if the parent lists cpu here. Whole words are
    // compared, so cpuset does not count as cpu. If the file cannot be opened, the loop never runs
    // and the result is empty.
    while (controllers >> word)
        if (word == "cpu") return "/sys/fs/cgroup";
    return "";
}

// A cgroup of this test's own below `parent`, removed when done; none where
// it cannot be made.
class TestCgroup {
  public:
    explicit TestCgroup(const std::string& parent) {
        std::error_code error;
        if (parent.empty()) return;
        folder_ = fs::path(parent) / ("kadrelo-test-" + std::to_string(getpid()));
        if (!fs::create_directory(folder_, error)) folder_.clear();
    }
    ~TestCgroup() {
        std::error_code error;
        if (!folder_.empty()) fs::remove(folder_, error);
    }
    TestCgroup(const TestCgroup&) = delete;
    TestCgroup& operator=(const TestCgroup&) = delete;

    bool made() const { return !folder_.empty(); }
    bool has(const char* name) const { return fs::exists(folder_ / name); }
    void write(const char* name, const std::string& text) const {
        std::ofstream(folder_ / name) << text;
    }
    std::string procs() const { return (folder_ / "cgroup.procs").string(); }

  private:
    fs::path folder_;
};

TEST(SharedMachine, CgroupQuotaGivesItsShare) {
    const TestCgroup group(cpu_cgroup_parent());
    if (!group.made()) GTEST_SKIP() << "cannot make a cgroup of the cpu controller here";
    // One processor's worth.
    if (group.has("cpu.cfs_quota_us"))
        group.write("cpu.cfs_quota_us", "100000");
    else
        group.write("cpu.max", "100000 100000");
    const ProcessResult reference = run_kadrelo({threaded_problem()});
    const ProcessResult run =
        run_kadrelo({threaded_problem()}, {.cgroup_procs = group.procs(), .watch_threads = true});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, reference.out);
    EXPECT_EQ(run.most_threads, 1);
}

// A folder for a memory cgroup of this process's own, v1 below the cgroup it
// is in (whose limits still hold), or v2 at the root; empty where it may not.
std::string memory_cgroup_parent() {
    std::ifstream self("/proc/self/cgroup");
    for (std::string line; std::getline(self, line);) {
        const std::size_t at = line.find(":memory:");
        if (at == std::string::npos) continue;
        const std::string folder = "/sys/fs/cgroup/memory" + line.substr(at + 8);
        if (fs::exists(folder + "/memory.limit_in_bytes")) return folder;
    }
    std::ifstream controllers("/sys/fs/cgroup/cgroup.subtree_control");
    std::string word;
    while (controllers >> word)
        if (word == "memory") return "/sys/fs/cgroup";
    return "";
}

// The tables take what the cgroup leaves: a problem whose tables grow to
// about 140 MiB finishes within 64 MiB, with the same bytes (it used to be
// killed there).
TEST(SharedMachine, CgroupMemoryLimitBoundsTheTables) {
    const TestCgroup group(memory_cgroup_parent());
    if (!group.made()) GTEST_SKIP() << "cannot make a cgroup of the memory controller here";
    const std::string limit = std::to_string(std::size_t{64} << 20);
    group.write(group.has("memory.limit_in_bytes") ? "memory.limit_in_bytes" : "memory.max", limit);
    const std::string problem =
        std::string(KADRELO_SOURCE_DIR) + "/bench/problems/live18_corner_room.txt";
    const ProcessResult reference = run_kadrelo({problem});
    const ProcessResult run = run_kadrelo({problem}, {.cgroup_procs = group.procs()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, reference.out);
}

TEST(SharedMachine, OutputThatCannotBeWrittenFailsTheRun) {
    // Every write to /dev/full fails with "no space left", which gives a full disk without filling
    // one.
    const ProcessResult full =
        run_kadrelo({example_path("sample4_ko_retake.txt")}, {.out_path = "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "kadrelo: cannot write to standard output: No space left on device\n");
    // Status 1 together with a message means that the program sees the failed write and exits by
    // itself, and is not killed by SIGPIPE.
    const ProcessResult closed = run_kadrelo({busy_problem()}, {.close_out = true});
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, "kadrelo: cannot write to standard output: Broken pipe\n");
}

}  // namespace
}  // namespace kadrelo::test
