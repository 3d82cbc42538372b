// How many threads and how much memo one run may take: by default what the
// machine grants this process, unless the environment says otherwise.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kadrelo {

// More threads than this would only wait for each other.
inline constexpr int MAX_THREADS = 64;
inline constexpr long long MAX_MEMO_MB = 65536;

struct RunSettings {
    int threads = 1;
    // Unset: the memo's own size for the problem. Zero: no memo.
    std::optional<std::size_t> memo_bytes;
};

// The processors this process may run on: its affinity mask, capped by the
// CPU quota of its cgroup and those above it (cgroup v2 cpu.max, or the v1
// cpu controller's cfs quota); at least 1, at most MAX_THREADS.
int available_processors();

// The CPU quota in whole processors (rounded up) for a process whose
// /proc/self/mountinfo and /proc/self/cgroup read as given: the smallest
// along its cgroup's path up to the root of each hierarchy; 0 when none.
// `prefix` goes before every mount point (a test's folder).
int cgroup_cpu_limit(const std::string& mountinfo, const std::string& self_cgroup,
                     const std::string& prefix = "");

// The memory this process may still take: the machine's available memory
// (MemAvailable), within the room that the memory limits of its cgroups and
// those above them leave (cgroup v2 memory.max less memory.current, or the v1
// memory controller's limit_in_bytes less usage_in_bytes).
std::size_t memory_available();

// The room that a process's cgroups leave, read as cgroup_cpu_limit reads
// the quota; SIZE_MAX when none sets a limit.
std::size_t cgroup_memory_room(const std::string& mountinfo, const std::string& self_cgroup,
                               const std::string& prefix = "");

// The MemAvailable of /proc/meminfo as read, in bytes; SIZE_MAX when missing.
std::size_t mem_available(std::string_view meminfo);

// Whether the machine keeps a quarter of its memory available once a table
// has grown by `added_bytes` (MemAvailable and MemTotal of /proc/meminfo,
// read now; true where they cannot be read): the memo's growth check, for
// processes side by side that were not given their share. Allocates nothing.
bool machine_keeps_room(std::size_t added_bytes);
// The same from the text of /proc/meminfo.
bool keeps_room(std::string_view meminfo, std::size_t added_bytes);

// The bytes of a problem's memo, its proof-number table included: what the
// problem can use (`need`, memo_bytes_for), within KADRELO_MEMO_MB where it
// is set (0: no memo), and within three quarters of the memory `available`
// to the process less its threads' own searches, the rest being left to the
// program and the machine. Processes side by side cannot see each other:
// each is given its share through KADRELO_MEMO_MB.
std::size_t memo_budget(const RunSettings& settings, std::size_t need, std::size_t available);

// The settings from the values of KADRELO_THREADS and KADRELO_MEMO_MB
// (nullptr when unset), with `default_threads` where the first is unset. A
// bad value leaves a one-line message in `error` and returns false.
bool read_settings(const char* threads, const char* memo_mb, int default_threads,
                   RunSettings& settings, std::string& error);

}  // namespace kadrelo
