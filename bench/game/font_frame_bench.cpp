// A frame's text through the font module: 50 texts of 40 characters queued with the
// synthetic image's font, then the flush that draws the 49 the queue counts through the
// program's sprite module. The engine's own FONT, QZFT, SPRT and CBCK run; the string
// module stands in with its character search and length, the graphics manager with a
// display-list cursor and a 240-line screen, the render state answering 0. Reported per
// frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chunk_file_bytes.h"
#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "stand_in_modules.h"
#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/font_file.h"
#include "synthetic_rom/test_modules.h"
#include "../support/world_frames.h"

namespace font_frame_bench {
namespace {

namespace ms = game::main_segment;
namespace fnt = game::engine::font;
namespace sr = synthetic_rom;
using game::kit::four_cc;

constexpr uint32_t texts = 50;
constexpr uint32_t text_length = 40;
constexpr uint32_t list_bytes = 0x40000;

/// The display-list cursor word the graphics manager hands out (set by the stage).
uint32_t cursor_word = 0;

/// The neighbours' answers: STRG's search and length, GMGR's cursor and screen, 0 else.
struct Answer {
    static void entered(uint8_t*, trelic_context*, const game::kit::GuestModule&) {}
    template <uint32_t Tag, uint32_t Slot>
    static void slot(uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        uint32_t answer = 0;
        if constexpr (Tag == four_cc("STRG") && Slot == game::engine::strings::slot::find_char) {
            const auto c = static_cast<uint8_t>(args.word(1));
            for (uint32_t at = args.word(0); c != 0 && game::kit::guest_u8(rdram, at) != 0; ++at) {
                if (game::kit::guest_u8(rdram, at) == c) {
                    answer = at;
                    break;
                }
            }
        } else if constexpr (Tag == four_cc("STRG") && Slot == game::engine::strings::slot::length) {
            while (game::kit::guest_u8(rdram, args.word(0) + answer) != 0) {
                ++answer;
            }
        } else if constexpr (Tag == four_cc("GMGR") && Slot == game::engine::graphics_manager::slot::get_list_cursor) {
            answer = cursor_word;
        } else if constexpr (Tag == four_cc("GMGR") &&
                             Slot == game::engine::graphics_manager::slot::get_screen_height) {
            answer = 240;
        }
        ctx->r2 = answer;
        ctx->f0.fl = 0.0f;
    }
};

template <uint32_t Tag, uint32_t Slots>
using Neighbour = test::spies::StubModule<Tag, Slots, stand_in_modules::engine_stubs,
                                          stand_in_modules::engine_stubs + 8 * Slots, Answer>;

const game::kit::GuestModule* const stand_ins[] = {
    &Neighbour<four_cc("STRG"), 8>::module,
    &Neighbour<four_cc("GMGR"), game::engine::graphics_manager::slot::count>::module,
    &Neighbour<four_cc("STAT"), game::engine::render_state::slot::count>::module,
};

/// A ROM with an asset directory of every module of the synthetic image (the stand-ins'
/// tags given files of their shape) and the synthetic font as 'QZFT' id 0.
std::vector<uint8_t> stage_rom() {
    std::vector<uint8_t> files;
    const auto place = [&files](const std::vector<uint8_t>& file) {
        const auto at = static_cast<uint32_t>(files.size());
        files.insert(files.end(), file.begin(), file.end());
        files.resize((files.size() + 7) / 8 * 8, 0);
        return at;
    };
    std::vector<uint32_t> modules;
    for (const sr::TestModule& module : sr::build_test_modules()) {
        modules.push_back(place(module.module.bytes));
    }
    // STRG has no file in the image yet: one of a stand-in's shape.
    std::vector<uint8_t> strings_header;
    for (const uint32_t word : {4u * 8u, 0u, stand_in_modules::engine_stubs + 8u * 8u, 0u, 0u, 0u, 0u,
                                four_cc("STRG"), 0u}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            strings_header.push_back(static_cast<uint8_t>(word >> shift));
        }
    }
    modules.push_back(place(sr::write_chunk_file(
        four_cc("QZMO"), {{four_cc("COMM"), strings_header, false},
                          {four_cc("CODE"), std::vector<uint8_t>(stand_in_modules::engine_stubs + 8 * 8, 0), false}})));
    const uint32_t font = place(sr::font::write_font_file());
    const std::vector<uint8_t> directory = sr::write_chunk_file(
        four_cc("DIRF"), {{ms::texture_asset_tag, test::be32_bytes({ms::no_asset_value, ms::no_asset_value}), false},
                          {ms::module_asset_tag, test::be32_bytes(modules), false},
                          {four_cc("QZFT"), test::be32_bytes({font}), false}});
    return test::directory_rom(directory, files);
}

struct TextStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t font_module = 0;
    uint32_t list = 0;
    std::vector<uint32_t> strings;

    TextStage() {
        uint8_t* rdram = ram.rdram();
        sections = test::boot_engine_stage(rdram, stand_in_modules::modules_with(stand_ins), stage_rom());
        cursor_word = test::v0(test::call(rdram, qzMemAlloc, {8}));
        list = test::v0(test::call(rdram, qzMemAlloc, {list_bytes}));
        font_module = test::v0(test::call(rdram, qzModuleAcquire, {four_cc("FONT")}));
        if (font_module == 0 || call(fnt::slot::set, {0}) == 0) {
            font_module = 0;
            return;
        }
        const std::string characters = "0AZ?x";
        for (uint32_t k = 0; k < texts; ++k) {
            const uint32_t at = test::v0(test::call(rdram, qzMemAlloc, {text_length + 1}));
            for (uint32_t i = 0; i < text_length; ++i) {
                game::kit::guest_put_u8(rdram, at + i, static_cast<uint8_t>(characters[(i + k) % characters.size()]));
            }
            game::kit::guest_put_u8(rdram, at + text_length, 0);
            strings.push_back(at);
        }
    }

    uint32_t call(uint32_t slot, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(ram.rdram(), &ctx);
        for (const uint32_t word : words) {
            call.word(word);
        }
        return call.call_export(font_module, slot).v0;
    }
};

void frame_text(benchmark::State& state) {
    static TextStage stage;
    if (stage.font_module == 0) {
        state.SkipWithError("the font module or its font did not load");
        return;
    }
    uint8_t* rdram = stage.ram.rdram();
    for (auto _ : state) {
        game::kit::guest_word(rdram, cursor_word) = stage.list;
        for (uint32_t k = 0; k < texts; ++k) {
            stage.call(fnt::slot::print, {8, 10 + 4 * k, stage.strings[k]});
        }
        stage.call(fnt::slot::flush, {});
        benchmark::ClobberMemory();
    }
    const uint32_t written = game::kit::guest_word(rdram, cursor_word) - stage.list;
    if (written == 0) {
        state.SkipWithError("the flush wrote nothing");
        return;
    }
    state.counters["list_bytes"] = written;
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}
BENCHMARK(frame_text)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace font_frame_bench
