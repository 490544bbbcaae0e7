// The draw-call preset library's answer for a draw call once the frame's keys were seen
// (the warm path every draw call of every frame takes): 64 presets and 1,024 distinct
// keys, against the bare cost the cache promises, one hash of the key and one probe of
// a hash map holding the same answers (the baseline).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "renderer/common/draw_call_presets.h"

namespace draw_call_preset_match_bench {
namespace {

using Vexo::DrawCallAttribute;
using Vexo::DrawCallKey;

constexpr uint32_t KeyCount = 1024;
constexpr uint32_t PresetCount = 64;

struct Frame {
    Vexo::PresetDrawCallLibrary library;
    std::map<std::string, Vexo::PresetMaterial> materials;
    std::vector<DrawCallKey> keys;

    Frame() {
        for (uint32_t m = 0; m < 8; ++m) {
            materials["material" + std::to_string(m)].lightScale = float(m);
        }
        for (uint32_t k = 0; k < KeyCount; ++k) {
            DrawCallKey key;
            key.tmemHashes[0] = 0x9E3779B97F4A7C15ull * (k + 1);
            key.tmemHashes[1] = k % 3 == 0 ? 0xC2B2AE3D27D4EB4Full * (k + 7) : 0;
            key.combineL = 0x00121824 + (k % 16);
            key.combineH = 0xFF33FFFF;
            key.otherModeL = 0x00552078 ^ (k % 5);
            key.otherModeH = 0xEF182C00;
            key.geometryMode = 0x00022405;
            keys.push_back(key);
        }
        // Presets made from every sixteenth call, and a few that test the modes only.
        for (uint32_t p = 0; p < PresetCount; ++p) {
            Vexo::PresetDrawCall& preset = library.presets["preset" + std::to_string(p)];
            preset.key = keys[(p * 16) % KeyCount];
            preset.mask = {UINT32_MAX, UINT32_MAX, UINT32_MAX,
                           p % 8 == 0 ? DrawCallAttribute::OtherMode
                                      : DrawCallAttribute::TMEMHashes | DrawCallAttribute::Combine};
            preset.materialPresetName = "material" + std::to_string(p % 8);
        }
        for (const DrawCallKey& key : keys) {
            library.match(key, materials);
        }
    }
};

Frame& frame() {
    static Frame made;
    return made;
}

void warmBaseline(benchmark::State& state) {
    Frame& f = frame();
    std::unordered_map<uint64_t, std::vector<uint32_t>> answers;
    for (const DrawCallKey& key : f.keys) {
        answers[key.hash()] = f.library.matchResults.at(key.hash());
    }
    uint32_t i = 0;
    for (auto _ : state) {
        const auto found = answers.find(f.keys[i].hash());
        benchmark::DoNotOptimize(found->second.size());
        i = (i + 1) % KeyCount;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void warmMatch(benchmark::State& state) {
    Frame& f = frame();
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.library.match(f.keys[i], f.materials).size());
        i = (i + 1) % KeyCount;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

} // namespace
} // namespace draw_call_preset_match_bench

BENCHMARK(draw_call_preset_match_bench::warmBaseline)->Name("draw_call_preset_match:baseline");
BENCHMARK(draw_call_preset_match_bench::warmMatch)->Name("draw_call_preset_match:warm");
