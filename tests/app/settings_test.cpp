// The settings from the environment, and the processors the process may use:
// its affinity mask and the CPU quota of its cgroup.
#include "app/settings.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/position.hpp"
#include "search/memo.hpp"
#include "search/searcher.hpp"
#include "support/temp_folder.hpp"

namespace kadrelo::test {
namespace {

namespace fs = std::filesystem;

// Checks how the thread count and memo size are settled, from the text of two settings down to a
// budget in bytes. Parsing is driven by a table of accepted and rejected strings. The cgroup tests
// pass in mount and membership texts and build matching limit files under a temporary folder, so
// the expected numbers don't depend on the machine's own limits. The budget test then combines
// setting, need and available memory, and the last test narrows the real affinity mask of the
// running thread and puts it back.
struct SettingCase {
    const char* threads;  // nullptr: unset
    const char* memo_mb;
    int expected_threads;        // with 7 processors by default
    long long expected_memo_mb;  // -1: the memo's own size
    const char* error;           // nullptr: accepted
};

// Ends with an opening quote: the test appends the rejected value, a closing quote and a line feed
// to get the full message.
const char* const THREADS_ERROR =
    "kadrelo: KADRELO_THREADS must be a whole number of threads, 1 or more, not \"";
const char* const MEMO_ERROR =
    "kadrelo: KADRELO_MEMO_MB must be a whole number of MiB from 0 to 65536, not \"";

// Each rejected row sets just one of the two variables, and its expected numbers are placeholders
// that are not compared. Thread counts above MAX_THREADS are lowered to it, even when the digits
// overflow an integer, while a memo size above 65536 is an error.
TEST(ReadSettings, AcceptsWholeNumbersAndRejectsTheRestWithTheirValue) {
    const SettingCase cases[] = {
        {nullptr, nullptr, 7, -1, nullptr},
        {"", "", 7, -1, nullptr},  // empty is unset
        {"1", nullptr, 1, -1, nullptr},
        {"4", nullptr, 4, -1, nullptr},
        {"99999", nullptr, MAX_THREADS, -1, nullptr},
        {"123456789012345678901234567890", nullptr, MAX_THREADS, -1, nullptr},
        {"0", nullptr, 0, 0, "0"},
        {"-1", nullptr, 0, 0, "-1"},
        {"x", nullptr, 0, 0, "x"},
        {"+4", nullptr, 0, 0, "+4"},
        {" 4", nullptr, 0, 0, " 4"},
        {"1.5", nullptr, 0, 0, "1.5"},
        {nullptr, "0", 7, 0, nullptr},
        {nullptr, "16", 7, 16, nullptr},
        {nullptr, "65536", 7, 65536, nullptr},
        {nullptr, "65537", 0, 0, "65537"},
        {nullptr, "-1", 0, 0, "-1"},
        {nullptr, "99999999999999999999999", 0, 0, "99999999999999999999999"},
        {nullptr, "1M", 0, 0, "1M"},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(std::string(c.threads ? c.threads : "(unset)") + " / " +
                     (c.memo_mb ? c.memo_mb : "(unset)"));
        RunSettings settings;
        std::string error;
        const bool ok = read_settings(c.threads, c.memo_mb, 7, settings, error);
        if (c.error != nullptr) {
            EXPECT_FALSE(ok);
            // The expected message is chosen by whether threads is set, so a row that rejects the
            // memo size must leave threads at nullptr.
            const std::string start = c.threads != nullptr ? THREADS_ERROR : MEMO_ERROR;
            EXPECT_EQ(error, start + c.error + "\"\n");
            continue;
        }
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(settings.threads, c.expected_threads);
        // An unset size leaves the optional empty, which differs from a stored 0: the first lets
        // the memo choose its size, the second means no memo.
        if (c.expected_memo_mb < 0) {
            EXPECT_FALSE(settings.memo_bytes.has_value());
        } else {
            ASSERT_TRUE(settings.memo_bytes.has_value());
            // MiB to bytes: 16 becomes 16 << 20 = 16777216. The widening to size_t comes before
            // the shift, as 65536 << 20 is 2^36 and would not fit in 32 bits.
            EXPECT_EQ(*settings.memo_bytes, static_cast<std::size_t>(c.expected_memo_mb) << 20);
        }
    }
}

// A cgroup file tree in a temporary folder, the mount points below it.
class CgroupTree {
  public:
    // Paths are written as absolute, as in the mount lines; dropping the leading slash makes them
    // relative to the temporary folder. An empty path would make substr throw.
    void file(const std::string& path, const std::string& text) const {
        folder_.file(path.substr(1), text);
    }
    std::string prefix() const { return folder_.path(""); }

  private:
    TempFolder folder_;
};

// Laid out as in /proc/self/mountinfo: the fourth field is the root of the mounted subtree, the
// fifth the mount point, and the filesystem type follows the lone dash.
const char* const V2_MOUNT = "42 32 0:39 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n";
// Two v1 hierarchies, told apart by the controllers in their last field, so a lookup has to pick
// the line of its own controller.
const char* const V1_MOUNT =
    "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

TEST(CgroupCpuLimit, SmallestQuotaAlongThePathRoundedUp) {
    const CgroupTree tree;
    // v2: the job's own folder sets none, its parent 1.5 processors, the
    // root 4: 2 processors.
    tree.file("/sys/fs/cgroup/batch/job/cpu.max", "max 100000\n");
    tree.file("/sys/fs/cgroup/batch/cpu.max", "150000 100000\n");
    tree.file("/sys/fs/cgroup/cpu.max", "400000 100000\n");
    // 150000 / 100000 is 1.5, rounded up to 2, which is below the root's 4; "max" in the job's own
    // folder adds no limit.
    EXPECT_EQ(cgroup_cpu_limit(V2_MOUNT, "0::/batch/job\n", tree.prefix()), 2);
    EXPECT_EQ(cgroup_cpu_limit(V2_MOUNT, "0::/\n", tree.prefix()), 4);
    // No quota anywhere, or no v2 line.
    EXPECT_EQ(cgroup_cpu_limit(V2_MOUNT, "0::/other\n", tree.prefix()), 4);
    // 0 stands for no limit. The batch folder does hold a quota, but the membership text has no
    // "0::" line leading to it.
    EXPECT_EQ(cgroup_cpu_limit(V2_MOUNT, "1:cpu:/batch\n", tree.prefix()), 0);
    EXPECT_EQ(cgroup_cpu_limit("", "0::/batch/job\n", tree.prefix()), 0);

    // v1: the cpu controller's folder, quota -1 meaning none.
    tree.file("/sys/fs/cgroup/cpu,cpuacct/web/cpu.cfs_quota_us", "-1\n");
    tree.file("/sys/fs/cgroup/cpu,cpuacct/web/cpu.cfs_period_us", "100000\n");
    tree.file("/sys/fs/cgroup/cpu,cpuacct/batch/cpu.cfs_quota_us", "100000\n");
    tree.file("/sys/fs/cgroup/cpu,cpuacct/batch/cpu.cfs_period_us", "100000\n");
    // The memory line comes first and names /batch, whose cpu quota is one processor. Taking the
    // path from that line would give 1 instead of 0.
    EXPECT_EQ(cgroup_cpu_limit(V1_MOUNT, "4:memory:/batch\n2:cpu,cpuacct:/web\n", tree.prefix()),
              0);
    EXPECT_EQ(cgroup_cpu_limit(V1_MOUNT, "2:cpu,cpuacct:/batch\n", tree.prefix()), 1);

    // A container's mount shows its own subtree: the path is read below the
    // mount's root.
    const std::string container = "50 40 0:39 /pod/box /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n";
    tree.file("/sys/fs/cgroup/inner/cpu.max", "300000 100000\n");
    // Removing the mount's root /pod/box from the path leaves /inner, where 300000 / 100000 gives
    // 3, still under the 4 set at the mount point.
    EXPECT_EQ(cgroup_cpu_limit(container, "0::/pod/box/inner\n", tree.prefix()), 3);
}

TEST(CgroupMemoryRoom, LeastRoomAlongThePath) {
    constexpr std::size_t MiB = std::size_t{1} << 20;
    const CgroupTree tree;
    // v2: the job's folder leaves 256 MiB less 56, its parent 1 GiB less
    // 900 MiB, the root no limit.
    tree.file("/sys/fs/cgroup/batch/job/memory.max", "268435456\n");
    tree.file("/sys/fs/cgroup/batch/job/memory.current", "58720256\n");
    tree.file("/sys/fs/cgroup/batch/memory.max", "1073741824\n");
    tree.file("/sys/fs/cgroup/batch/memory.current", "943718400\n");
    tree.file("/sys/fs/cgroup/memory.max", "max\n");
    // The job has 256 - 56 = 200 MiB left and its parent 1024 - 900 = 124 MiB, so the parent
    // decides.
    EXPECT_EQ(cgroup_memory_room(V2_MOUNT, "0::/batch/job\n", tree.prefix()), 124 * MiB);
    tree.file("/sys/fs/cgroup/batch/memory.current", "0\n");
    EXPECT_EQ(cgroup_memory_room(V2_MOUNT, "0::/batch/job\n", tree.prefix()), 200 * MiB);
    // Over its limit: no room.
    tree.file("/sys/fs/cgroup/full/memory.max", "1048576\n");
    tree.file("/sys/fs/cgroup/full/memory.current", "2097152\n");
    // Usage is 2 MiB against a limit of 1 MiB; a plain unsigned subtraction would wrap round to a
    // huge room.
    EXPECT_EQ(cgroup_memory_room(V2_MOUNT, "0::/full\n", tree.prefix()), 0);
    // SIZE_MAX stands for no limit, so it drops out when the smallest value is taken.
    EXPECT_EQ(cgroup_memory_room(V2_MOUNT, "0::/\n", tree.prefix()), SIZE_MAX);
    EXPECT_EQ(cgroup_memory_room("", "0::/batch/job\n", tree.prefix()), SIZE_MAX);

    // v1: the memory controller's folder; the root's "unlimited" is a number
    // near 2^63.
    tree.file("/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");
    tree.file("/sys/fs/cgroup/memory/memory.usage_in_bytes", "8589934592\n");
    tree.file("/sys/fs/cgroup/memory/web/memory.limit_in_bytes", "134217728\n");
    tree.file("/sys/fs/cgroup/memory/web/memory.usage_in_bytes", "33554432\n");
    // The web folder leaves 128 - 32 = 96 MiB, far less than the root's near-2^63 limit less 8
    // GiB.
    EXPECT_EQ(cgroup_memory_room(V1_MOUNT, "4:memory:/web\n2:cpu,cpuacct:/batch\n", tree.prefix()),
              96 * MiB);
    EXPECT_EQ(cgroup_memory_room(V1_MOUNT, "2:cpu,cpuacct:/web\n", tree.prefix()), SIZE_MAX);
}

TEST(MemoBudget, LeastOfTheNeedTheSettingAndTheMemory) {
    constexpr std::size_t MiB = std::size_t{1} << 20;
    constexpr std::size_t GiB = std::size_t{1} << 30;
    // The kB figure is shifted by 10 to give bytes, and it comes from MemAvailable, not from
    // MemFree.
    EXPECT_EQ(mem_available("MemTotal:       24677500 kB\nMemFree:        19000000 kB\n"
                            "MemAvailable:   22323200 kB\nBuffers:           1024 kB\n"),
              std::size_t{22323200} << 10);
    EXPECT_EQ(mem_available("MemTotal: 1024 kB\n"), SIZE_MAX);
    // A table grows while a quarter of the machine stays available.
    const char* const meminfo = "MemTotal:        8388608 kB\nMemAvailable:    3145728 kB\n";
    // A quarter of 8 GiB is 2 GiB. Taking 1 GiB from the 3 GiB available leaves exactly that,
    // which still passes; one MiB more does not.
    EXPECT_TRUE(keeps_room(meminfo, GiB));
    EXPECT_FALSE(keeps_room(meminfo, GiB + MiB));
    // More than is available at all: the difference must not wrap round and pass as ample room.
    EXPECT_FALSE(keeps_room(meminfo, 4 * GiB));
    EXPECT_TRUE(keeps_room("MemTotal:        8388608 kB\n", 4 * GiB));  // nothing to go by
    struct Case {
        std::optional<std::size_t> setting;
        std::size_t need;
        std::size_t available;
        std::size_t expected;
    };
    RunSettings settings;
    settings.threads = 1;
    // The result is the least of need, setting and memory share, the share being 3/4 of 256 MiB =
    // 192 MiB less one Position and one Searcher per thread. With nothing available the budget
    // stays at START_BYTES, yet a setting of 0 still yields 0.
    for (const Case c : {
             Case{std::nullopt, 1536 * MiB, 20 * GiB, 1536 * MiB},  // the problem's need
             Case{512 * MiB, 1536 * MiB, 20 * GiB, 512 * MiB},      // KADRELO_MEMO_MB
             Case{0, 1536 * MiB, 20 * GiB, 0},                      // no memo
             Case{4 * GiB, 5 * MiB, 20 * GiB, 5 * MiB},
             // three quarters of what the process may take, less its search
             Case{std::nullopt, 1536 * MiB, 256 * MiB,
                  192 * MiB - sizeof(Position) - sizeof(Searcher)},
             Case{1024 * MiB, 1536 * MiB, 256 * MiB,
                  192 * MiB - sizeof(Position) - sizeof(Searcher)},
             Case{std::nullopt, 1536 * MiB, 0, Memo::START_BYTES},  // never less than the start
         }) {
        settings.memo_bytes = c.setting;
        EXPECT_EQ(memo_budget(settings, c.need, c.available), c.expected)
            << c.need << " needed, " << c.available << " available";
    }
    // Each further thread's search comes out of the share.
    settings.memo_bytes.reset();
    settings.threads = 4;
    // The need of 1 GiB is well above the share, so the share decides and the cost of all four
    // threads shows in the result.
    EXPECT_EQ(memo_budget(settings, GiB, 256 * MiB),
              192 * MiB - 4 * (sizeof(Position) + sizeof(Searcher)));
}

TEST(AvailableProcessors, FollowsTheAffinityMask) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    // Finds a processor the thread may already use, since processor 0 need not be in the mask.
    int first = 0;
    while (!CPU_ISSET(first, &saved)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int with_one = available_processors();
    // The saved mask goes back before the results are compared, so later tests in this process do
    // not stay tied to one processor.
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(with_one, 1);
    EXPECT_GE(available_processors(), 1);
    // An upper bound, not an exact count, because a CPU quota can bring the number below the
    // mask's.
    EXPECT_LE(available_processors(), std::min(CPU_COUNT(&saved), MAX_THREADS));
}

}  // namespace
}  // namespace kadrelo::test
