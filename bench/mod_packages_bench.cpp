// BPS application of a patch the size of the largest cartridge (64 MiB), against a copy
// of the same bytes; a scan of 200 folder mods, against reading their manifests.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bps_numbers.h"
#include "temp_folder.h"
#include "trelic/mods/bps_patch.h"
#include "trelic/mods/mod_context.h"

namespace mod_packages_bench {
namespace {

// Times two parts of mod handling, each beside a baseline that does the plain byte work. For
// patches, patch_case generates a source image and a BPS patch once, and bps_apply rebuilds the 64
// MiB target that bps_copy_baseline merely copies. For discovery, make_mods writes 200 manifests
// once, which one benchmark reads as raw files and the other scans through a ModContext. The
// inputs are function-local statics, so repeated calls by the benchmark library do not pay for
// them again.
constexpr size_t cartridge_bytes = size_t{64} << 20;

struct PatchCase {
    std::vector<uint8_t> source;
    std::vector<uint8_t> patch;
};

// A translation-style patch: most of the image kept, every 4 KiB a few changed bytes, a
// moved block now and then and a run of padding filled by a target copy.
const PatchCase& patch_case() {
    static const PatchCase made = [] {
        PatchCase c;
        // The fixed seed gives the same image and patch on every run, so results stay comparable.
        std::mt19937 random(7);
        c.source.resize(cartridge_bytes);
        for (uint8_t& b : c.source)
            b = static_cast<uint8_t>(random());
        c.patch = {'B', 'P', 'S', '1'};
        test::put_bps_number(c.patch, cartridge_bytes);
        test::put_bps_number(c.patch, cartridge_bytes);
        test::put_bps_number(c.patch, 0);
        std::vector<uint8_t> target; // what the patch builds, for its checksum
        target.reserve(cartridge_bytes);
        size_t written = 0;
        uint64_t source_offset = 0;
        uint64_t target_offset = 0;
        // A full block is 4000 + 16 + 76 = 4092 bytes. After 16,400 of them 64 bytes remain, so
        // the last block is a single source read of 64 and the first break ends the loop.
        for (size_t block = 0; written < cartridge_bytes; block++) {
            const size_t keep = std::min<size_t>(4000, cartridge_bytes - written);
            // A BPS command packs length - 1 above a two-bit action: 4000 bytes of source read
            // give 3999 * 4 + 0 = 15996. A source read takes the bytes at the current output
            // position, so it needs no offset.
            test::put_bps_number(c.patch, ((keep - 1) << 2) | 0); // source read
            target.insert(target.end(), c.source.begin() + written, c.source.begin() + written + keep);
            written += keep;
            if (written == cartridge_bytes)
                break;
            const size_t changed = std::min<size_t>(16, cartridge_bytes - written);
            test::put_bps_number(c.patch, ((changed - 1) << 2) | 1); // target read
            for (size_t i = 0; i < changed; i++) {
                c.patch.push_back(static_cast<uint8_t>(random()));
                target.push_back(c.patch.back());
            }
            written += changed;
            if (written == cartridge_bytes)
                break;
            if (block % 64 == 0) { // a moved block: source copy from elsewhere
                const size_t length = std::min<size_t>(76, cartridge_bytes - written);
                const uint64_t from = random() % (cartridge_bytes - length);
                // Copy offsets are relative to where the previous source copy ended, not to the
                // output position. That is why source_offset moves only in this branch, to from +
                // length.
                const int64_t delta = static_cast<int64_t>(from) - static_cast<int64_t>(source_offset);
                test::put_bps_number(c.patch, ((length - 1) << 2) | 2);
                test::put_bps_offset(c.patch, delta);
                target.insert(target.end(), c.source.begin() + from, c.source.begin() + from + length);
                source_offset = from + length;
                written += length;
            } else if (block % 64 == 1) { // padding: repeat the last byte
                const size_t length = std::min<size_t>(76, cartridge_bytes - written);
                // The copy starts at the last byte written and overlaps its own output, so that
                // one byte repeats for the whole length. In block 1 written is 8108, so the delta
                // is 8107 and target_offset becomes 8183.
                const int64_t delta = static_cast<int64_t>(written - 1) - static_cast<int64_t>(target_offset);
                test::put_bps_number(c.patch, ((length - 1) << 2) | 3);
                test::put_bps_offset(c.patch, delta);
                target.insert(target.end(), length, target.back());
                target_offset = written - 1 + length;
                written += length;
            } else {
                const size_t keep_more = std::min<size_t>(76, cartridge_bytes - written);
                test::put_bps_number(c.patch, ((keep_more - 1) << 2) | 0);
                target.insert(target.end(), c.source.begin() + written, c.source.begin() + written + keep_more);
                written += keep_more;
            }
        }
        // Has to come last: a BPS patch ends with the checksums of the source, the target and the
        // patch bytes before them.
        test::put_bps_checksums(c.patch, c.source, target);
        return c;
    }();
    return made;
}

void bps_copy_baseline(benchmark::State& state) {
    const PatchCase& c = patch_case();
    for (auto _ : state) {
        std::vector<uint8_t> out(c.source.begin(), c.source.end());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cartridge_bytes));
}

void bps_apply(benchmark::State& state) {
    const PatchCase& c = patch_case();
    for (auto _ : state) {
        // A fresh vector per iteration makes the patch pay for its output memory, as the baseline
        // does.
        std::vector<uint8_t> out;
        if (trelic::mods::apply_bps_patch(c.source, c.patch, out) != 0 || out.size() != cartridge_bytes) {
            state.SkipWithError("the patch did not apply");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cartridge_bytes));
}

const test::TempFolder& mods_folder() {
    static const test::TempFolder folder("mod-scan-bench-");
    return folder;
}

std::filesystem::path make_mods() {
    static const std::filesystem::path mods = [] {
        const std::filesystem::path path = mods_folder().path() / "mods";
        // discovery_scan expects exactly this many mods, so the two counts change together.
        for (int i = 0; i < 200; i++) {
            const std::string id = "mod_" + std::to_string(i);
            std::filesystem::create_directories(path / id);
            std::ofstream(path / id / "mod.json")
                << R"({"game_id": "qev", "id": ")" << id << R"(", "display_name": "Mod", "version": "1.0.0",
                    "authors": ["a"], "minimum_trelic_version": "0.1.0",
                    "config_schema": {"options": [{"id": "o", "name": "O", "type": "Bool"}]}})";
        }
        return path;
    }();
    return mods;
}

void discovery_baseline(benchmark::State& state) {
    const std::filesystem::path mods = make_mods();
    for (auto _ : state) {
        size_t bytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(mods)) {
            std::ifstream stream(entry.path() / "mod.json", std::ios::binary);
            // Summing the sizes gives DoNotOptimize a result that depends on every file read.
            bytes += std::string(std::istreambuf_iterator<char>(stream), {}).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void discovery_scan(benchmark::State& state) {
    const std::filesystem::path mods = make_mods();
    trelic::mods::ModContext context;
    context.register_mod_game_id("qev");
    // "Opening mod ..." two hundred times a scan would drown the report.
    std::fflush(stdout);
    // Keeps a second descriptor for the real output, since the dup2 below replaces STDOUT_FILENO.
    // The flush before it sends text already buffered to the real output, not to /dev/null.
    const int saved_stdout = dup(STDOUT_FILENO);
    const int null_output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null_output, STDOUT_FILENO);
    for (auto _ : state) {
        const auto failures = context.scan_mod_folder(mods);
        context.apply_mods_json();
        // The same context is scanned again in each iteration, so a scan must leave 200 mods open
        // and not add 200 more.
        if (!failures.empty() || context.get_num_opened_mods() != 200) {
            state.SkipWithError("the mods did not open");
            // Leaves only the loop: a return here would skip the restoring of standard output
            // below.
            break;
        }
    }
    std::fflush(stdout);
    // Follows the flush, so messages still buffered from the scans go to /dev/null before the real
    // output returns.
    dup2(saved_stdout, STDOUT_FILENO);
    close(saved_stdout);
    close(null_output);
}

BENCHMARK(bps_copy_baseline)->Name("bps:baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(bps_apply)->Name("bps:apply")->Unit(benchmark::kMillisecond);
BENCHMARK(discovery_baseline)->Name("discovery:baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(discovery_scan)->Name("discovery:scan")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mod_packages_bench
