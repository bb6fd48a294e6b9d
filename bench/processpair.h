// SPDX-License-Identifier: MIT
#pragma once
// Whole-process runs of a program against its yardstick, taken in turn (A B A B ...), and
// the ratio of each pair: pairing keeps the ratio meaningful while the machine's speed
// drifts (other builds running). The goal is printed beside the median ratio.
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kolvenar::bench {

struct ProcessRun {
    double wallSeconds = 0;
    double cpuSeconds = 0; // user + system of the process and what it waited for
    double peakMiB = 0;    // the largest resident set among them
    int status = -1;       // exit status, -1 when it did not exit normally
};

/// Runs `argv` with standard input from `input` (or /dev/null) and standard output to
/// `output` (or /dev/null), standard error to /dev/null. It is started by the small
/// kolvenar-measured-run, which reports its figures: forked from this process, the program
/// would count this process's resident set (the servers' bodies, the inputs) as its own peak.
inline ProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& input = {},
                             const std::string& output = {})
{
    ProcessRun run;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        const int out = output.empty() ? open("/dev/null", O_WRONLY)
                                       : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || err < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        dup2(report[1], 3); // the copy on descriptor 3 stays open across exec
        std::vector<char*> args{const_cast<char*>(KOLVENAR_MEASURED_RUN)};
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(report[1]);
    std::string figures;
    char buffer[256];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
        figures.append(buffer, static_cast<size_t>(got));
    close(report[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return run;
    long peakKiB = 0;
    if (std::sscanf(figures.c_str(), "%d %lf %lf %ld", &run.status, &run.wallSeconds,
                    &run.cpuSeconds, &peakKiB) != 4) {
        run.status = -1;
        return run;
    }
    run.peakMiB = double(peakKiB) / 1024.0;
    return run;
}

/// The paired ratios of a benchmark by wall time, with the goal (at most), the median ratio
/// by CPU time and the peak memory of each side.
class PairedRatios {
public:
    explicit PairedRatios(double goal) : m_goal(goal) {}

    void add(const ProcessRun& a, const ProcessRun& b)
    {
        m_wall.push_back(a.wallSeconds / b.wallSeconds);
        m_cpu.push_back(a.cpuSeconds / std::max(b.cpuSeconds, 1e-6));
        m_peakA = std::max(m_peakA, a.peakMiB);
        m_peakB = std::max(m_peakB, b.peakMiB);
    }

    void report(benchmark::State& state, const std::string& what) const
    {
        if (m_wall.empty())
            return;
        ReportRatio(state, m_wall, m_goal, Goal::AtMost, what);
        state.counters["cpu_ratio"] = Median(m_cpu);
        state.counters["peak_MiB"] = m_peakA;
        state.counters["ref_peak_MiB"] = m_peakB;
    }

private:
    double m_goal;
    std::vector<double> m_wall;
    std::vector<double> m_cpu;
    double m_peakA = 0;
    double m_peakB = 0;
};

/// A temporary folder, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("kolvenar-" + name + "-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

/// Points KOLVENAR_CONFIG at the tests' settings, whose every host is 127.0.0.1, and drops
/// the proxy variables, so no program started by a benchmark talks beyond this machine.
inline void UseLoopbackSettings()
{
    setenv("KOLVENAR_CONFIG", KOLVENAR_LOOPBACK_SETTINGS, 1);
    for (const char* proxy :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(proxy);
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace kolvenar::bench
