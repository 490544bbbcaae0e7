// The module kit end to end. A module of the synthetic image ('FONT') is written
// with the kit exactly as a translated module is: its routines at offsets in the
// module file, its export slots, a cell in its zero-initialised data. The engine's
// loader loads and relocates it (the port's hook registers its code first), at a
// new address at each load. Its routines pass and return floats and doubles by the
// o32 rules; the cross compiler's own code run under qemu-mips is the oracle for
// where a caller puts each argument and for what the routines compute.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_module.h"
#include "game/main_segment/engine_heap.h"
#include "module_toolchain.h"
#include "module_world.h"
#include "registered_functions.h"
#include "game/sections/game_sections.h"
#include "synthetic_rom/test_modules.h"
#include "qev/translated_function.h"
#include "trelic/function_lookup.h"

// The routines, at their places in the image's 'FONT' module file.
#define METRICS_ROUTINES(routine)         \
    routine(metrics_entry, 0x00u)         \
    routine(metrics_shutdown, 0x2Cu)      \
    routine(metrics_scaled_width, 0x34u)  \
    routine(metrics_total_width, 0x3Cu)   \
    routine(metrics_aspect, 0x44u)        \
    routine(metrics_centred_left, 0x4Cu)

namespace kit_module_test {

KIT_DECLARE_ROUTINES(METRICS_ROUTINES)

namespace {

using game::kit::GuestCall;
using game::kit::GuestRecord;
using Prototype = game::kit::ArgumentLayout::Prototype;

KIT_MODULE_ROUTINES(metrics_routines, METRICS_ROUTINES)
constexpr uint32_t metrics_code_size = 0x980;
/// Slots 0 to 4 are the routines above; the file's other slots keep their stubs.
constexpr uint32_t metrics_exports[] = {
    metrics_shutdown_offset, metrics_scaled_width_offset, metrics_total_width_offset, metrics_aspect_offset,
    metrics_centred_left_offset, 0x54u, 0x5Cu, 0x64u, 0x6Cu, 0x74u, 0x7Cu};
// Data: a word that holds the address of the zero-initialised data, relocated by the loader.
constexpr uint32_t relocated_pointer = 0x9B4;
constexpr uint32_t entries_run = 0xA00; // zero-initialised data: entries run since this load

const game::kit::GuestModule metrics(game::kit::four_cc("FONT"), metrics_routines(), metrics_code_size,
                                     metrics_exports);

} // namespace

TRELIC_FUNC void metrics_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    metrics.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord state = metrics.record(rdram, entries_run);
    state.set_u32(0, state.u32(0) + 1);
}

TRELIC_FUNC void metrics_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

/// double scaled_width(int count, double width, float scale)
TRELIC_FUNC void metrics_scaled_width(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const int32_t count = args.signed_word();
    const double width = args.double_precision();
    const float scale = args.single();
    game::kit::return_double(ctx, count * width - scale);
}

/// double total_width(int count, ...): the sum of `count` doubles.
TRELIC_FUNC void metrics_total_width(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    const int32_t count = args.signed_word();
    double total = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        total += args.double_precision();
    }
    game::kit::return_double(ctx, total);
}

/// float aspect(float width, float height)
TRELIC_FUNC void metrics_aspect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float width = args.single();
    const float height = args.single();
    game::kit::return_single(ctx, width / height);
}

/// double centred_left(int screen, int count, double width, float scale): through
/// its sibling scaled_width, reached where it stands now by the kit's own-routine call.
TRELIC_FUNC void metrics_centred_left(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const int32_t screen = args.signed_word();
    const int32_t count = args.signed_word();
    const double width = args.double_precision();
    const float scale = args.single();
    const double text = metrics
                            .call(GuestCall(rdram, ctx).signed_word(count).double_precision(width).single(scale),
                                  metrics_scaled_width_offset)
                            .f0_double;
    game::kit::return_double(ctx, (screen - text) / 2);
}

/// A mod's replacement of scaled_width: every text is 100 units wide.
TRELIC_FUNC void metrics_patched_scaled_width(uint8_t* rdram, trelic_context* ctx) {
    game::kit::return_double(ctx, 100.0);
}

namespace {

// The values of tests/fixtures/mips/o32_calls.c.
constexpr uint32_t I1 = 0x13572468u;
constexpr uint32_t I2 = 0x2468ACE0u;
constexpr uint64_t D1 = 0x400921FB54442D18u;
constexpr uint64_t D2 = 0xC005BF0A8B145769u;
constexpr uint64_t D3 = 0x3FF6A09E667F3BCDu;
constexpr uint32_t F1 = 0x3FDDB3D7u;
constexpr uint32_t F2 = 0xBF13C468u;

/// What the oracle program printed: each line's name and its words.
std::map<std::string, std::vector<uint32_t>> oracle_lines(const std::string& kind) {
    static const std::string output = module_test::MipsToolchain().run_program({"o32_calls.c", "o32_probe.S"});
    std::map<std::string, std::vector<uint32_t>> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string line_kind;
        std::string name;
        words >> line_kind >> name;
        if (line_kind != kind) {
            continue;
        }
        std::string word;
        while (words >> word) {
            lines[name].push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return lines;
}

double oracle_double(const std::string& name) {
    const std::vector<uint32_t> words = oracle_lines("result").at(name);
    return std::bit_cast<double>((uint64_t{words.at(0)} << 32) | words.at(1));
}

float oracle_float(const std::string& name) {
    return std::bit_cast<float>(oracle_lines("result").at(name).at(0));
}

// ---- The module, loaded by the engine --------------------------------------------------

class KitModule : public module_test::ModuleWorld {
protected:
    void SetUp() override {
        ModuleWorld::SetUp();
        for (const synthetic_rom::TestModule& module : synthetic_rom::build_test_modules()) {
            if (module.tag == metrics.tag()) {
                file_ = module;
            }
        }
        ASSERT_EQ(file_.tag, metrics.tag());
        install_world({file_.module.bytes});
    }

    // The game's own section table, with the kit module as the program's module list.
    void register_sections() override {
        static const game::kit::GuestModule* const modules[] = {&metrics};
        // The port's module hook stands over the game's relocation step, as the program binds it.
        sections_ = test::load_engine_sections(modules);
    }

    uint32_t image_of(uint32_t block) const { return block + file_.module.header.export_size; }

    /// Everything the kit says of the module holds at the block it was loaded into.
    void expect_loaded_at(uint32_t block) {
        const uint32_t image = image_of(block);
        EXPECT_EQ(metrics.base(), image);
        for (const game::kit::Routine& routine : metrics.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        const trelic_func_t* slot_routines[] = {metrics_shutdown, metrics_scaled_width, metrics_total_width,
                                                metrics_aspect, metrics_centred_left};
        for (uint32_t slot = 0; slot < std::size(slot_routines); ++slot) {
            EXPECT_EQ(LOOKUP_FUNC(game::kit::export_slot(rdram(), block, slot)), slot_routines[slot]) << slot;
        }
        for (uint32_t slot = 0; slot < file_.export_slots; ++slot) {
            EXPECT_EQ(word(block + 4 * slot), image + synthetic_rom::export_function_offset(file_, slot)) << slot;
        }
        // The module's own data, relocated by the loader, read through the kit's view.
        EXPECT_EQ(metrics.record(rdram(), relocated_pointer).u32(0), image + entries_run);
        EXPECT_EQ(metrics.record(rdram(), entries_run).u32(0), 1u) << "the entry ran once on fresh data";
        EXPECT_EQ(word(image + entries_run), 1u);
    }

    synthetic_rom::TestModule file_;
    std::unique_ptr<game::sections::GameSections> sections_;
};

TEST_F(KitModule, LoadsAtTwoAddressesWithItsCodeAndExportSlotsWhereItLies) {
    const uint32_t font_tag = metrics.tag();
    const uint32_t first = acquire(font_tag);
    ASSERT_NE(first, 0u);
    expect_loaded_at(first);

    release(font_tag);
    // Its old place taken, the next load goes elsewhere.
    ASSERT_NE(call(qzMemAlloc, {0x40}), 0u);
    const uint32_t second = acquire(font_tag);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    expect_loaded_at(second);
}

TEST_F(KitModule, PassesAndReturnsFloatsAndDoublesAsTheCompilersCodeDoes) {
    const uint32_t block = acquire(metrics.tag());
    ASSERT_NE(block, 0u);
    trelic_context ctx = test::make_context();
    const auto d = [](uint64_t bits) { return std::bit_cast<double>(bits); };
    const auto f = [](uint32_t bits) { return std::bit_cast<float>(bits); };

    const game::kit::CallResult scaled =
        GuestCall(rdram(), &ctx).signed_word(7).double_precision(d(D1)).single(f(F1)).call_export(block, 1);
    EXPECT_EQ(std::bit_cast<uint64_t>(scaled.f0_double), std::bit_cast<uint64_t>(oracle_double("scaled_width")));

    const game::kit::CallResult total = GuestCall(rdram(), &ctx, Prototype::variadic)
                                            .signed_word(3)
                                            .double_precision(d(D1))
                                            .double_precision(d(D2))
                                            .double_precision(d(D3))
                                            .call_export(block, 2);
    EXPECT_EQ(std::bit_cast<uint64_t>(total.f0_double), std::bit_cast<uint64_t>(oracle_double("total_width")));

    const game::kit::CallResult aspect = GuestCall(rdram(), &ctx).single(f(F1)).single(f(F2)).call_export(block, 3);
    EXPECT_EQ(std::bit_cast<uint32_t>(aspect.f0), std::bit_cast<uint32_t>(oracle_float("aspect")));

    const game::kit::CallResult centred = GuestCall(rdram(), &ctx)
                                              .signed_word(320)
                                              .signed_word(7)
                                              .double_precision(d(D1))
                                              .single(f(F1))
                                              .call_export(block, 4);
    EXPECT_EQ(std::bit_cast<uint64_t>(centred.f0_double), std::bit_cast<uint64_t>(oracle_double("centred_left")));
}

TEST_F(KitModule, ASiblingReplacedAtItsEntryIsHonouredByItsCallers) {
    const uint32_t block = acquire(metrics.tag());
    ASSERT_NE(block, 0u);
    trelic_context ctx = test::make_context();
    const auto centred_left = [&] {
        return GuestCall(rdram(), &ctx)
            .signed_word(320)
            .signed_word(7)
            .double_precision(2.5)
            .single(0.5f)
            .call_export(block, 4)
            .f0_double;
    };
    EXPECT_EQ(centred_left(), (320 - (7 * 2.5 - 0.5)) / 2);

    test::RegisteredFunctions patch;
    patch.add(metrics.address_of(metrics_scaled_width_offset), metrics_patched_scaled_width);
    EXPECT_EQ(centred_left(), (320 - 100.0) / 2);
    const game::kit::CallResult patched =
        GuestCall(rdram(), &ctx).signed_word(7).double_precision(2.5).single(0.5f).call_export(block, 1);
    EXPECT_EQ(patched.f0_double, 100.0);
}

// ---- Where arguments travel -------------------------------------------------------------

enum class Kind { word, single, double_precision };

struct Argument {
    Kind kind;
    uint64_t bits;

    std::vector<uint32_t> words() const {
        if (kind == Kind::double_precision) {
            return {static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits)};
        }
        return {static_cast<uint32_t>(bits)};
    }
};

struct LayoutCase {
    const char* name;
    Prototype prototype;
    std::vector<Argument> arguments;
};

const std::vector<LayoutCase>& layout_cases() {
    constexpr Kind w = Kind::word, s = Kind::single, dp = Kind::double_precision;
    static const std::vector<LayoutCase> cases = {
        {"int_double_float", Prototype::fixed, {{w, I1}, {dp, D1}, {s, F1}}},
        {"int_int_double_float", Prototype::fixed, {{w, I1}, {w, I2}, {dp, D2}, {s, F2}}},
        {"int_variadic_doubles", Prototype::variadic, {{w, I1}, {dp, D1}, {dp, D2}, {dp, D3}}},
        {"double_float", Prototype::fixed, {{dp, D1}, {s, F1}}},
        {"float_double", Prototype::fixed, {{s, F1}, {dp, D2}}},
        {"float_int_float", Prototype::fixed, {{s, F1}, {w, I1}, {s, F2}}},
        {"float_float_float", Prototype::fixed, {{s, F1}, {s, F2}, {s, F1}}},
        {"double_double_double", Prototype::fixed, {{dp, D1}, {dp, D2}, {dp, D3}}},
        {"double_variadic", Prototype::variadic, {{dp, D3}, {dp, D1}}},
    };
    return cases;
}

/// a0-a3, f12, f13, f14, f15 (the upper halves of f12 and f14 as FR = 0 shows them),
/// then the four words at sp + 16: the oracle probe's order.
constexpr size_t dump_words = 12;
std::vector<uint32_t> probe_dump;

TRELIC_FUNC void kit_o32_probe(uint8_t* rdram, trelic_context* ctx) {
    probe_dump = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6),
                  static_cast<uint32_t>(ctx->r7), ctx->f12.u32l, ctx->f12.u32h, ctx->f14.u32l, ctx->f14.u32h};
    for (uint32_t k = 0; k < 4; ++k) {
        probe_dump.push_back(trelic::mem_wu(rdram, ctx->r29 + 16 + 4 * k));
    }
}

TEST(KitArgumentLayout, CallsPlaceEveryArgumentWhereTheCompilersCallerDoes) {
    const std::map<std::string, std::vector<uint32_t>> oracle = oracle_lines("layout");
    test::EmulatedRam ram;
    for (const LayoutCase& c : layout_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t>& expected = oracle.at(c.name);
        ASSERT_EQ(expected.size(), dump_words);
        trelic_context ctx = test::make_context();
        GuestCall call(ram.rdram(), &ctx, c.prototype);
        for (const Argument& argument : c.arguments) {
            switch (argument.kind) {
            case Kind::word: call.word(static_cast<uint32_t>(argument.bits)); break;
            case Kind::single: call.single(std::bit_cast<float>(static_cast<uint32_t>(argument.bits))); break;
            case Kind::double_precision: call.double_precision(std::bit_cast<double>(argument.bits)); break;
            }
        }
        call.call(kit_o32_probe);
        ASSERT_EQ(probe_dump.size(), dump_words);
        // The oracle's words are distinct, and what its caller left unset is cleared:
        // each place that holds an argument word there holds it here.
        for (const Argument& argument : c.arguments) {
            for (const uint32_t word : argument.words()) {
                size_t places = 0;
                for (size_t i = 0; i < dump_words; ++i) {
                    if (expected[i] == word) {
                        ++places;
                        EXPECT_EQ(probe_dump[i], word) << "place " << i;
                    }
                }
                EXPECT_GT(places, 0u) << std::hex << word;
            }
        }
    }
}

TEST(KitArgumentLayout, TheArgumentReaderFindsEveryArgumentTheCompilersCallerPlaced) {
    const std::map<std::string, std::vector<uint32_t>> oracle = oracle_lines("layout");
    test::EmulatedRam ram;
    constexpr uint32_t sp = 0x80300000u;
    for (const LayoutCase& c : layout_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t>& placed = oracle.at(c.name);
        trelic_context ctx = test::make_context(sp);
        ctx.r4 = trelic::sign_extend_word(placed[0]);
        ctx.r5 = trelic::sign_extend_word(placed[1]);
        ctx.r6 = trelic::sign_extend_word(placed[2]);
        ctx.r7 = trelic::sign_extend_word(placed[3]);
        ctx.f12.u32l = placed[4];
        ctx.f12.u32h = placed[5];
        ctx.f14.u32l = placed[6];
        ctx.f14.u32h = placed[7];
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u32(sp + 16 + 4 * k, placed[8 + k]);
        }
        game::kit::ArgumentList args(ram.rdram(), &ctx, c.prototype);
        for (const Argument& argument : c.arguments) {
            switch (argument.kind) {
            case Kind::word: EXPECT_EQ(args.word(), argument.bits); break;
            case Kind::single: EXPECT_EQ(std::bit_cast<uint32_t>(args.single()), argument.bits); break;
            case Kind::double_precision:
                EXPECT_EQ(std::bit_cast<uint64_t>(args.double_precision()), argument.bits);
                break;
            }
        }
    }
}

} // namespace
} // namespace kit_module_test

#undef METRICS_ROUTINES
