/*
 * Collects pairs of benchmark names while benchmarks are being registered, keeps the best time per
 * unit of each benchmark as its runs are reported, and joins the two by name at the end. The pairs
 * live in one process-wide list, the times in the reporter, so pairs must be added before the
 * table is printed and the same reporter must have seen the runs. Times are stored in nanoseconds
 * per unit and converted only for display, which leaves ratios independent of the unit shown.
 */
#include "bench/ratios.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

namespace {

// Built on first use and shared by registration and printing; the table's rows follow the order of
// insertion.
std::vector<Comparison>& Comparisons() {
    static std::vector<Comparison> comparisons;
    return comparisons;
}

// Bytes per nanosecond times 1000 is MB/s, so 0.5 ns per byte shows as 2000. The microsecond and
// millisecond cases only divide, so they mean time per iteration only for a benchmark that sets no
// "units" counter.
double Figure(Shown shown, double nanosecondsPerUnit) {
    switch (shown) {
        case Shown::kNanosecondsPerUnit:
            return nanosecondsPerUnit;
        case Shown::kMegabytesPerSecond:
            return 1e3 / nanosecondsPerUnit;
        case Shown::kMicroseconds:
            return nanosecondsPerUnit / 1e3;
        case Shown::kMilliseconds:
            return nanosecondsPerUnit / 1e6;
    }
    return 0;
}

// Keeps about three significant digits: 123.4 gives "123", 12.34 gives "12.3", 0.2 gives "0.20"
// and 0.05 gives "0.050". The branch is picked before rounding, so 99.96 prints as "100.0".
std::string Format(double value) {
    char text[32];
    if (value >= 100) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else if (value >= 10) {
        std::snprintf(text, sizeof text, "%.1f", value);
    } else if (value >= 0.1) {
        std::snprintf(text, sizeof text, "%.2f", value);
    } else {
        std::snprintf(text, sizeof text, "%.3f", value);
    }
    return text;
}

std::string CpuName() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            const size_t colon = line.find(':');
            // Skips the colon and the space after it; the first processor listed speaks for the
            // whole machine.
            if (colon != std::string::npos) return line.substr(colon + 2);
        }
    }
    return "unknown processor";
}

}  // namespace

void AddComparison(const Comparison& comparison) { Comparisons().push_back(comparison); }

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregates such as mean and median would otherwise compete with real runs for the
        // minimum, and zero iterations would divide by zero below.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
            continue;
        }
        double units = 1;
        auto counter = run.counters.find("units");
        if (counter != run.counters.end() && counter->second.value > 0) {
            units = counter->second.value;
        }
        // The accumulated time is in seconds for all iterations together: 2 s over 1000 iterations
        // of 500 units is 4000 ns per unit.
        const double perUnit =
            run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations) / units;
        // Of repetitions, the fastest: noise only ever adds time.
        const std::string name = run.run_name.str();
        auto known = nanosecondsPerUnit.find(name);
        if (known == nanosecondsPerUnit.end()) {
            nanosecondsPerUnit[name] = perUnit;
        } else {
            known->second = std::min(known->second, perUnit);
        }
    }
}

// A null table means standard output only, which also happens when the file cannot be opened.
int RatioReporter::PrintRatios(const std::string& build, const std::string& tableFile) const {
    utsname system{};
    uname(&system);
    std::printf("\nMachine: %s, %ld logical CPUs, %s %s; %s; %s\n\n", CpuName().c_str(),
                sysconf(_SC_NPROCESSORS_ONLN), system.sysname, system.release, "g++ " __VERSION__,
                build.c_str());
    FILE* table = tableFile.empty() ? nullptr : std::fopen(tableFile.c_str(), "w");
    std::printf("| figure | Letterwick | baseline | ratio | goal |\n");
    std::printf("|---|---|---|---|---|\n");
    int missed = 0;
    for (const Comparison& c : Comparisons()) {
        auto subject = nanosecondsPerUnit.find(c.subject);
        auto baseline = nanosecondsPerUnit.find(c.baseline);
        if (subject == nanosecondsPerUnit.end() || baseline == nanosecondsPerUnit.end()) {
            // Such a comparison gets no row and does not count as missed.
            continue;  // filtered out, or skipped with an error
        }
        // Goals are tested on the unrounded values, so a ratio of 0.204 misses a goal of 0.2
        // although it prints as 0.20.
        const double ratio = subject->second / baseline->second;
        const double figure = Figure(c.shown, subject->second);
        std::string goal;
        bool met = true;
        if (c.maxRatio > 0) {
            goal += "ratio <= " + Format(c.maxRatio);
            met = met && ratio <= c.maxRatio;
        }
        if (c.maxFigure > 0) {
            goal +=
                std::string(goal.empty() ? "" : ", ") + "<= " + Format(c.maxFigure) + " " + c.unit;
            met = met && figure <= c.maxFigure;
        }
        if (c.minFigure > 0) {
            goal +=
                std::string(goal.empty() ? "" : ", ") + ">= " + Format(c.minFigure) + " " + c.unit;
            met = met && figure >= c.minFigure;
        }
        const std::string verdict = goal.empty() ? "" : met ? "met" : "MISSED";
        if (table != nullptr) {
            std::fprintf(table, "%s\t%s\t%s %s\t%s\t%s\t%s\n", c.figure.c_str(), c.against.c_str(),
                         Format(figure).c_str(), c.unit.c_str(), Format(ratio).c_str(),
                         goal.c_str(), verdict.c_str());
        }
        // Added only after the file row is written, since there the verdict has a field of its
        // own. Without a goal, met stays true and nothing is counted.
        if (!goal.empty()) goal += ": " + verdict;
        if (!met) ++missed;
        std::printf("| %s | %s %s | %s: %s %s | %s | %s |\n", c.figure.c_str(),
                    Format(figure).c_str(), c.unit.c_str(), c.against.c_str(),
                    Format(Figure(c.shown, baseline->second)).c_str(), c.unit.c_str(),
                    Format(ratio).c_str(), goal.c_str());
    }
    if (table != nullptr) std::fclose(table);
    std::printf(
        "\nratio: Letterwick's time over the baseline's for the same work (below 1 is "
        "faster).\n");
    return missed;
}

}  // namespace bench
