// Every figure as a ratio to a baseline measured in the same run. Each benchmark states how
// many units (bytes, code points, pixels) one iteration handles in the counter "units"; a
// comparison pairs two benchmarks by name and is printed after the run, with its goal.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

enum class Shown {
    kNanosecondsPerUnit,  // ns per unit
    kMegabytesPerSecond,  // units are bytes
    kMicroseconds,        // per iteration
    kMilliseconds,        // per iteration
};

struct Comparison {
    std::string figure;
    std::string subject;   // benchmark name
    std::string baseline;  // benchmark name
    std::string against;   // what the baseline is, in a few words
    Shown shown = Shown::kNanosecondsPerUnit;
    std::string unit;      // e.g. "ns/code point"
    double maxRatio = 0;   // goal: subject time / baseline time at most this (0: none)
    double maxFigure = 0;  // goal: shown figure of the subject at most this (0: none)
    double minFigure = 0;  // goal: shown figure of the subject at least this (0: none)
};

void AddComparison(const Comparison& comparison);

// The console output as usual; besides, the best time per unit of every benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // The comparisons as a Markdown table, with the machine and the build they ran on; with a
    // file name, the same rows into that file, one a line, their fields separated by tabs.
    // Returns the number of goals missed.
    int PrintRatios(const std::string& build, const std::string& tableFile) const;

  private:
    std::map<std::string, double> nanosecondsPerUnit;
};

}  // namespace bench
