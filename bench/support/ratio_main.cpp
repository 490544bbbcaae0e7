// Benchmark entry that, after the normal report, prints each benchmark's time as a
// ratio to the baseline of its group measured in the same run. A benchmark named
// "group:baseline" is the baseline of every other "group:..." benchmark. CPU times are
// compared, except for benchmarks that time themselves (manual time) or are measured in
// real time (their work runs on other threads or the GPU). A fixed iteration
// or repetition count is left out of the names, so such a benchmark still finds its
// baseline. A benchmark run with repetitions is compared by its median, and where it
// also reports "min" and "max" statistics, the line shows their ratios to the
// baseline's median as the spread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string ManualTimeSuffix = "/manual_time";
const std::string RealTimeSuffix = "/real_time";
const std::regex IterationCount("/iterations:[0-9]+");
const std::regex RepetitionCount("/repeats:[0-9]+");

struct Spread {
    double low = 0;
    double high = 0;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            // A benchmark timing itself, or measured in real time, compares that time.
            std::string name = std::regex_replace(run.run_name.str(), IterationCount, "");
            name = std::regex_replace(name, RepetitionCount, "");
            bool wallTime = false;
            for (const std::string* suffix : {&ManualTimeSuffix, &RealTimeSuffix}) {
                const size_t found = name.find(*suffix);
                if (found != std::string::npos) {
                    name.erase(found, suffix->size());
                    wallTime = true;
                }
            }
            const double time = wallTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Iteration) {
                // Repetitions without aggregates: the last one stands until a median comes.
                times_[name] = time;
            } else if (run.aggregate_name == "median") {
                times_[name] = time;
            } else if (run.aggregate_name == "min") {
                spreads_[name].low = time;
            } else if (run.aggregate_name == "max") {
                spreads_[name].high = time;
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
            const auto spread = spreads_.find(name);
            if (spread == spreads_.end()) {
                std::printf("  %-60s %10.2fx\n", name.c_str(), time / baseline->second);
            } else {
                std::printf("  %-60s %10.2fx  (median; repetitions %.2fx-%.2fx of the baseline's median)\n",
                            name.c_str(), time / baseline->second, spread->second.low / baseline->second,
                            spread->second.high / baseline->second);
            }
        }
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, Spread> spreads_;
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
