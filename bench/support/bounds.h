#pragma once
// The bounds a benchmark states. Each figure is checked against its bound as
// it is taken; the summary prints every one with its verdict, and the
// program exits non-zero when one missed, so a benchmark cannot pass by
// printing a figure nobody reads.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace lodrix::bench {

class Bounds {
public:
    // The figure must be at most `bound`.
    void atMost(const std::string& what, double figure, double bound, const char* unit = "")
    {
        checks_.push_back({what, figure, bound, unit});
    }
    // A figure that could not be taken (its case failed or was skipped) misses.
    void missing(const std::string& what) { checks_.push_back({what + " (not measured)", 1, 0, ""}); }

    bool missed() const
    {
        for (const Check& c : checks_)
            if (!(c.figure <= c.bound))
                return true;
        return false;
    }

    // Prints every bound with its verdict; the program's exit status.
    int report() const
    {
        if (checks_.empty())
            return 0;
        std::printf("\nbounds:\n");
        for (const Check& c : checks_)
            std::printf("  %-6s %s: %.3f%s (at most %.3f%s)\n", c.figure <= c.bound ? "within" : "MISSED", c.what.c_str(),
                        c.figure, c.unit, c.bound, c.unit);
        if (missed())
            std::printf("a bound was missed\n");
        return missed() ? 1 : 0;
    }

private:
    struct Check {
        std::string what;
        double figure;
        double bound;
        const char* unit;
    };
    std::vector<Check> checks_;
};

// The program's bounds.
inline Bounds& bounds()
{
    static Bounds b;
    return b;
}

// Shows the runs as the console reporter does; a case that stopped with an
// error has no figure, which misses whatever it stood for.
class BoundsReporter : public benchmark::ConsoleReporter {
public:
    BoundsReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                bounds().missing(run.benchmark_name() + ": " + run.error_message);
        ConsoleReporter::ReportRuns(runs);
    }
};

// RunSpecifiedBenchmarks through BoundsReporter.
inline void runBenchmarks()
{
    BoundsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

}  // namespace lodrix::bench
