// SPDX-License-Identifier: MIT
#pragma once
// A benchmark's ratio to its yardstick measured in the same run, printed beside its goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kolvenar::bench {

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

/// Whether a ratio meets its goal from below (a time: at most the goal) or from above
/// (a speed: at least the goal).
enum class Goal { AtMost, AtLeast };

/// Counters `ratio` (the median of the pairs), `min`, `max` and `goal`, and a label that
/// says what the ratio is and whether the goal is met.
inline void ReportRatio(benchmark::State& state, const std::vector<double>& ratios, double goal,
                        Goal kind, const std::string& what)
{
    if (ratios.empty())
        return;
    const double ratio = Median(ratios);
    state.counters["ratio"] = ratio;
    state.counters["min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["goal"] = goal;
    const bool met = kind == Goal::AtMost ? ratio <= goal : ratio >= goal;
    char text[64];
    std::snprintf(text, sizeof text, "%.3f, goal %s %g: %s", ratio,
                  kind == Goal::AtMost ? "at most" : "at least", goal, met ? "met" : "MISSED");
    state.SetLabel(what + " " + text);
}

} // namespace kolvenar::bench
