// Benchmark entry that, after the normal report, prints each benchmark's time as a
// ratio to the baseline of its group measured in the same run. A benchmark named
// "group:baseline" is the baseline of every other "group:..." benchmark. CPU times are
// compared, except for benchmarks that time themselves (manual time). A fixed iteration
// count is left out of the names, so such a benchmark still finds its baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string ManualTimeSuffix = "/manual_time";
const std::regex IterationCount("/iterations:[0-9]+");

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            // A benchmark timing itself compares the time it reported, not its CPU time.
            std::string name = std::regex_replace(run.benchmark_name(), IterationCount, "");
            const size_t manual = name.find(ManualTimeSuffix);
            if (manual != std::string::npos) {
                name.erase(manual, ManualTimeSuffix.size());
                times_[name] = run.GetAdjustedRealTime();
            } else {
                times_[name] = run.GetAdjustedCPUTime();
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatios to the baseline of each group (lower is faster):\n");
        for (const auto& [name, time] : times_) {
            const size_t colon = name.find(':');
            if (colon == std::string::npos) {
                continue;
            }
            const std::string group = name.substr(0, colon);
            const auto baseline = times_.find(group + ":baseline");
            if (baseline == times_.end() || baseline->first == name || baseline->second <= 0) {
                continue;
            }
            std::printf("  %-60s %10.2fx\n", name.c_str(), time / baseline->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
