// How many threads and how much memo one run may take: by default what the
// machine grants this process, unless the environment says otherwise.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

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

// The settings from the values of KADRELO_THREADS and KADRELO_MEMO_MB
// (nullptr when unset), with `default_threads` where the first is unset. A
// bad value leaves a one-line message in `error` and returns false.
bool read_settings(const char* threads, const char* memo_mb, int default_threads,
                   RunSettings& settings, std::string& error);

}  // namespace kadrelo
