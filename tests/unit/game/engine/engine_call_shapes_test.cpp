// The call shapes of the engine's modules against the cross compiler: code
// compiled by mips-linux-gnu-gcc -mabi=32 and run under qemu-mips shows where a caller
// puts each argument (tests/fixtures/mips/engine_call_shapes.c); the kit's calls put
// them there too, and each module's routine of that shape, entered with the registers
// and stack words exactly as gcc's caller left them, answers as it does to the kit's call.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>

#include "module_toolchain.h"
#include "engine_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/colour/colour_grading.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/quaternions.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/joint_animation.h"
#include "game/engine/objects/lights.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/kit/module_exports.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace engine_call_shapes_test {
namespace {

using Prototype = game::kit::ArgumentLayout::Prototype;
namespace colr = game::engine::colour_grading;

// The values of engine_call_shapes.c.
constexpr uint32_t P1 = 0x807F8000u;
constexpr uint32_t P2 = 0x807F8100u;
constexpr float values[17] = {1.25f,  1.5f,   0.75f,  2.5f,  1.125f, 0.5f,    0.25f,  0.375f, 4.5f,
                              0.625f, 0.875f, 0.125f, 4.25f, 1.75f,  1.0625f, 2.125f, 3.0625f};

enum class Kind { word, single, double_precision };
struct Argument {
    Kind kind;
    uint32_t bits; // a double's high word
    uint32_t low_bits = 0;
};
Argument w(uint32_t value) {
    return {Kind::word, value};
}
Argument s(int k) {
    return {Kind::single, bits(values[k])};
}
Argument d(uint64_t value_bits) {
    return {Kind::double_precision, static_cast<uint32_t>(value_bits >> 32), static_cast<uint32_t>(value_bits)};
}
Argument real(double value) {
    return d(std::bit_cast<uint64_t>(value));
}

struct Shape {
    const char* name;
    Prototype prototype;
    std::vector<Argument> arguments;
    uint32_t tag; // the module and slot of this shape
    uint32_t slot;
    bool in_engine_world = true; // whether the routine test below runs its module
    bool float_result = true;    // false: f0 is whatever the routine's last call left there
};

std::vector<Argument> floats_then(int count, std::initializer_list<Argument> rest) {
    std::vector<Argument> arguments;
    for (int k = 0; k < count; ++k) {
        arguments.push_back(s(k));
    }
    arguments.insert(arguments.end(), rest);
    return arguments;
}

const std::vector<Shape>& shapes() {
    namespace math = game::engine::scalar_math;
    namespace isct = game::engine::intersection;
    static const std::vector<Shape> all = {
        {"float_float", Prototype::fixed, {s(0), s(1)}, four_cc("MATH"), math::slot::atan2},
        {"float_float_float", Prototype::fixed, {s(0), s(1), s(2)}, four_cc("MATH"), math::slot::clamp},
        {"pointer_float_float_float",
         Prototype::fixed,
         {w(P1), s(0), s(1), s(2)},
         four_cc("FVEC"),
         game::engine::vectors::slot::set},
        {"pointer_pointer_4_floats",
         Prototype::fixed,
         {w(P1), w(P2), s(0), s(1), s(2), s(3)},
         four_cc("QUAT"),
         game::engine::quaternions::slot::rate},
        {"10_floats_pointer", Prototype::fixed, floats_then(10, {w(P1)}), four_cc("ISCT"), isct::slot::segment_sphere},
        {"14_floats_2_pointers", Prototype::fixed, floats_then(14, {w(P1), w(P2)}), four_cc("ISCT"),
         isct::slot::sphere_tri},
        {"17_floats_2_pointers", Prototype::fixed, floats_then(17, {w(P1), w(P2)}), four_cc("ISCT"),
         isct::slot::segment_tri_scaled},
        {"pointer_3_words_pointer_float",
         Prototype::fixed,
         {w(P1), w(3), w(5), w(9), w(P2), s(0)},
         four_cc("ISCT"),
         isct::slot::tri_normal_s16},
        {"pointer_short_pointer",
         Prototype::fixed,
         {w(P1), w(0xFFFFFFFEu), w(P2)},
         four_cc("ISCT"),
         isct::slot::matrix_axis},
        // TERR's queries and part walks need a terrain; their own tests make the calls.
        {"word_word_4_floats_4_pointers",
         Prototype::fixed,
         {w(3), w(5), s(0), s(1), s(2), s(3), w(P1), w(P2), w(P1 + 4), w(P2 + 4)},
         four_cc("TERR"),
         game::engine::terrain::slot::query_sphere,
         false},
        {"word_4_floats_3_pointers",
         Prototype::fixed,
         {w(3), s(0), s(1), s(2), s(3), w(P1), w(P2), w(P1 + 4)},
         four_cc("TERR"),
         game::engine::terrain::slot::query_sphere_pieces,
         false},
        {"6_floats_pointer", Prototype::fixed, floats_then(6, {w(P1)}), four_cc("TERR"), 0, false},
        {"pointer_word_float",
         Prototype::fixed,
         {w(P1), w(5), s(0)},
         four_cc("isct"),
         game::engine::collision_queries::slot::collider_set_param},
        {"variadic_words",
         Prototype::variadic,
         {w(0), w(1), w(9), w(1), w(5), w(0)},
         four_cc("QERY"),
         game::engine::query_buffer::slot::set_params},
        // The modules of these two hang on the graphics manager; their own tests make the calls.
        {"word_word_3_floats",
         Prototype::fixed,
         {w(3), w(5), s(0), s(1), s(2)},
         four_cc("LGHT"),
         game::engine::lights::slot::set_slot_colour,
         false},
        {"variadic_words_double",
         Prototype::variadic,
         {w(3), w(4), d(0x3FE0000012345678u), w(3), w(5), w(0)},
         four_cc("TSEQ"),
         game::engine::texture_sequences::slot::set,
         false},
        {"pointer_variadic_keys_doubles",
         Prototype::variadic,
         {w(P1), w(3), real(0.1), real(0.7), w(4), w(1), w(2), real(1.3), real(-2.2), w(0)},
         four_cc("TANM"),
         game::engine::texture_scrolling::slot::set},
        // TERR's cell location, surface queries and ground searches need a terrain; their own tests make the calls.
        {"pointer_3_floats_5_pointers_byte",
         Prototype::fixed,
         {w(P1), s(0), s(1), s(2), w(P2), w(P2 + 4), w(P2 + 8), w(P2 + 12), w(P2 + 14), w(5)},
         four_cc("TERR"),
         0,
         false},
        {"word_word_2_floats_2_pointers",
         Prototype::fixed,
         {w(3), w(5), s(0), s(1), w(P1), w(P2)},
         four_cc("TERR"),
         game::engine::terrain::slot::surface_height,
         false},
        {"word_word_2_floats_4_pointers",
         Prototype::fixed,
         {w(3), w(5), s(0), s(1), w(P1), w(P1 + 1), w(P1 + 2), w(P1 + 3)},
         four_cc("TERR"),
         game::engine::terrain::slot::surface_texel_at,
         false},
        {"6_pointers_2_floats",
         Prototype::fixed,
         {w(P1), w(P1 + 16), w(P1 + 32), w(P2), w(P2 + 4), w(P2 + 8), s(0), s(1)},
         four_cc("TERR"),
         0,
         false},
        {"word_2_floats_2_pointers",
         Prototype::fixed,
         {w(3), s(0), s(1), w(P1), w(P2)},
         four_cc("TERR"),
         game::engine::terrain::slot::snap_to_cell,
         false},
        {"3_floats_pointer", Prototype::fixed, floats_then(3, {w(P1)}), four_cc("MODL"),
         game::engine::models::slot::box_contains_point},
        {"6_floats_5_pointers", Prototype::fixed, floats_then(6, {w(P1), w(P2), w(P2 + 4), w(P2 + 8), w(P2 + 10)}),
         four_cc("MODL"), game::engine::models::slot::box_intersect_segment},
        // The placed-part queries first invert the matrix, which FMTX's spy here does not do.
        {"3_floats_2_pointers", Prototype::fixed, floats_then(3, {w(P1), w(P2)}), four_cc("MODL"),
         game::engine::models::slot::point_in_part, false},
        {"4_floats_3_pointers", Prototype::fixed, floats_then(4, {w(P1), w(P2), w(P2 + 0x40)}), four_cc("MODL"),
         game::engine::models::slot::collide_sphere, false},
        {"6_floats_3_pointers", Prototype::fixed, floats_then(6, {w(P1), w(P2), w(P2 + 0x40)}), four_cc("MODL"),
         game::engine::models::slot::collide_segment, false},
        // JANM's poses are records of array addresses; its own tests make the calls.
        {"3_pointers_float",
         Prototype::fixed,
         {w(P1), w(P2), w(P2 + 0x40), s(0)},
         four_cc("JANM"),
         game::engine::joint_animation::slot::pose_blend,
         false},
        {"pointer_word_2_floats",
         Prototype::fixed,
         {w(P1), w(5), s(0), s(1)},
         four_cc("JANM"),
         game::engine::joint_animation::slot::sample_grid,
         false},
        // TERR's segment queries hang on the render core; their own tests make the calls.
        {"word_word_6_floats_4_pointers",
         Prototype::fixed,
         {w(3), w(5), s(0), s(1), s(2), s(3), s(4), s(5), w(P1), w(P2), w(P1 + 4), w(P2 + 4)},
         four_cc("TERR"),
         game::engine::terrain::slot::query_segment,
         false},
        {"word_6_floats_3_pointers",
         Prototype::fixed,
         {w(3), s(0), s(1), s(2), s(3), s(4), s(5), w(P1), w(P2), w(P1 + 4)},
         four_cc("TERR"),
         game::engine::terrain::slot::query_segment_placements,
         false},
        // Its own tests make the calls: the routine writes an environment record, not P1 or P2.
        {"word_variadic_empty_key_doubles",
         Prototype::variadic,
         {w(3), w(11), w(2), real(0.3), real(0.8), w(1), real(0.75), real(0.5), real(0.25), w(0)},
         four_cc("UENV"),
         game::engine::environment::slot::set,
         false},
        // COLR's calls write its cells and whole vertex and texel blocks; its own tests make them.
        {"word_3_floats", Prototype::fixed, {w(3), s(0), s(1), s(2)}, four_cc("COLR"), colr::slot::set_target, false},
        {"word_4_floats",
         Prototype::fixed,
         {w(5), s(0), s(1), s(2), s(3)},
         four_cc("COLR"),
         colr::slot::tint_model,
         false},
        {"3_floats_3_pointers", Prototype::fixed, floats_then(3, {w(P1), w(P1 + 4), w(P1 + 8)}), four_cc("COLR"), 0,
         false},
        {"pointer_word_6_floats",
         Prototype::fixed,
         {w(P1), w(9), s(0), s(1), s(2), s(3), s(4), s(5)},
         four_cc("COLR"),
         0,
         false},
        {"3_words_pointer_6_floats",
         Prototype::fixed,
         {w(3), w(5), w(9), w(P2), s(0), s(1), s(2), s(3), s(4), s(5)},
         four_cc("COLR"),
         0,
         false},
        // udyn's pose integrator (a mode that converts no velocity: its pose's position row
        // is at P1) and pose velocity (its world velocity at P2): the nine- and eight-word calls.
        {"word_7_pointers_float",
         Prototype::fixed,
         {w(3), w(P1 - 0x30), w(P2 + 0x40), w(P2 + 0x80), w(P2), w(P1 + 0x40), w(P2 + 0x10), w(P1 + 0x50), s(0)},
         four_cc("udyn"),
         game::engine::dynamics::slot::integrate_pose,
         true,
         false},
        {"7_pointers_float",
         Prototype::fixed,
         {w(P1 - 0x30), w(P1 + 0x40), w(P2 + 0x20), w(P2), w(P2 + 0x40), w(P2 + 0x50), w(P2 + 0x60), s(0)},
         four_cc("udyn"),
         game::engine::dynamics::slot::pose_velocity,
         true,
         false},
        // udyn's link read needs a body with links; its own tests make the call.
        {"pointer_short_6_pointers",
         Prototype::fixed,
         {w(P1), w(1), w(P2), w(P2 + 4), w(P2 + 8), w(P2 + 12), w(P2 + 24), w(P2 + 28)},
         four_cc("udyn"),
         game::engine::dynamics::slot::get_body_link,
         false},
    };
    return all;
}

/// a0-a3, f12-f15 and sixteen words from sp + 16, as gcc's callers placed them.
std::map<std::string, std::vector<uint32_t>> oracle() {
    static const std::string output =
        module_test::MipsToolchain().run_program({"engine_call_shapes.c", "engine_call_probe.S"});
    std::map<std::string, std::vector<uint32_t>> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, word;
        words >> kind >> name;
        while (words >> word) {
            lines[name].push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return lines;
}
constexpr size_t dump_words = 24;

std::vector<uint32_t> probe_dump;

TRELIC_FUNC void kit_engine_call_probe(uint8_t* rdram, trelic_context* ctx) {
    probe_dump = {static_cast<uint32_t>(ctx->r4),
                  static_cast<uint32_t>(ctx->r5),
                  static_cast<uint32_t>(ctx->r6),
                  static_cast<uint32_t>(ctx->r7),
                  ctx->f12.u32l,
                  ctx->f12.u32h,
                  ctx->f14.u32l,
                  ctx->f14.u32h};
    for (uint32_t k = 0; k < 16; ++k) {
        probe_dump.push_back(trelic::mem_wu(rdram, ctx->r29 + 16 + 4 * k));
    }
}

game::kit::GuestCall& place(game::kit::GuestCall& call, const Shape& shape) {
    for (const Argument& argument : shape.arguments) {
        if (argument.kind == Kind::word) {
            call.word(argument.bits);
        } else if (argument.kind == Kind::single) {
            call.single(std::bit_cast<float>(argument.bits));
        } else {
            call.double_precision(std::bit_cast<double>((uint64_t{argument.bits} << 32) | uint64_t{argument.low_bits}));
        }
    }
    return call;
}

TEST(EngineCallShapes, TheKitPlacesEveryArgumentWhereTheCompilersCallerDoes) {
    const auto expected_dumps = oracle();
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        // A fresh stack each time: a zero argument is looked for at every place the
        // compiler's dump holds 0, past the arguments too, where an earlier and longer
        // call would have left its words.
        test::EmulatedRam ram;
        const std::vector<uint32_t>& expected = expected_dumps.at(shape.name);
        ASSERT_EQ(expected.size(), dump_words);
        trelic_context ctx = test::make_context();
        game::kit::GuestCall call(ram.rdram(), &ctx, shape.prototype);
        place(call, shape).call(kit_engine_call_probe);
        ASSERT_EQ(probe_dump.size(), dump_words);
        for (const Argument& argument : shape.arguments) {
            std::vector<uint32_t> parts = {argument.bits};
            if (argument.kind == Kind::double_precision) {
                parts.push_back(argument.low_bits);
            }
            for (const uint32_t part : parts) {
                size_t places = 0;
                for (size_t i = 0; i < dump_words; ++i) {
                    if (expected[i] == part) {
                        ++places;
                        EXPECT_EQ(probe_dump[i], part) << "place " << i;
                    }
                }
                EXPECT_GT(places, 0u) << std::hex << part;
            }
        }
    }
}

class EngineCallShapeRoutines : public EngineWorld {
protected:
    // TANM's neighbours stand in: the shapes' routines call none of them.
    EngineCallShapeRoutines() : EngineWorld({four_cc("GMGR"), four_cc("CBCK"), four_cc("TEXT")}) {}
};

TEST_F(EngineCallShapeRoutines, EachRoutineReadsItsArgumentsWhereTheCompilersCallerPutThem) {
    behave_as_float_matrices();
    const auto expected_dumps = oracle();
    const auto prepare_memory = [&] {
        for (uint32_t k = 0; k < 0x80; ++k) {
            // Three quantised vertices at indices 3, 5 and 9 of P1 for the triangle normal, a
            // quaternion at P2, a matrix at P1 for the axes: recognisable words everywhere.
            ram.write_u32(P1 + 4 * k, 0x3F000000u + 0x00010203u * k);
            ram.write_u32(P2 + 4 * k, 0x3E800000u + 0x00030201u * k);
        }
    };
    for (const Shape& shape : shapes()) {
        if (!shape.in_engine_world) {
            continue;
        }
        SCOPED_TRACE(shape.name);
        const uint32_t block = acquire(shape.tag);
        ASSERT_NE(block, 0u);
        const std::vector<uint32_t>& placed = expected_dumps.at(shape.name);

        prepare_memory();
        trelic_context ctx = test::make_context();
        game::kit::GuestCall kit_call(rdram(), &ctx, shape.prototype);
        const game::kit::CallResult by_kit = place(kit_call, shape).call_export(block, shape.slot);
        const std::vector<uint32_t> memory_by_kit = {ram.read_u32(P1),      ram.read_u32(P1 + 4), ram.read_u32(P1 + 8),
                                                     ram.read_u32(P1 + 12), ram.read_u32(P2),     ram.read_u32(P2 + 4),
                                                     ram.read_u32(P2 + 8),  ram.read_u32(P2 + 12)};
        const bool query = shape.tag == four_cc("QERY");
        const uint32_t parameter_cell = image_of(shape.tag, block) + game::engine::query_buffer::state::query_parameter;
        if (query) {
            EXPECT_EQ(ram.read_u32(parameter_cell), 5u);
            ram.write_u32(parameter_cell, 0);
        }

        prepare_memory();
        trelic_context compiled = test::make_context(test::default_stack_top - 0x200);
        compiled.r4 = trelic::sign_extend_word(placed[0]);
        compiled.r5 = trelic::sign_extend_word(placed[1]);
        compiled.r6 = trelic::sign_extend_word(placed[2]);
        compiled.r7 = trelic::sign_extend_word(placed[3]);
        compiled.f12.u32l = placed[4];
        compiled.f12.u32h = placed[5];
        compiled.f14.u32l = placed[6];
        compiled.f14.u32h = placed[7];
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(test::default_stack_top - 0x200 + 16 + 4 * k, placed[8 + k]);
        }
        LOOKUP_FUNC(game::kit::export_slot(rdram(), block, shape.slot))(rdram(), &compiled);
        EXPECT_EQ(static_cast<uint32_t>(compiled.r2), by_kit.v0);
        if (shape.float_result) {
            EXPECT_EQ(compiled.f0.u32l, std::bit_cast<uint32_t>(by_kit.f0));
        }
        const std::vector<uint32_t> memory = {ram.read_u32(P1),      ram.read_u32(P1 + 4), ram.read_u32(P1 + 8),
                                              ram.read_u32(P1 + 12), ram.read_u32(P2),     ram.read_u32(P2 + 4),
                                              ram.read_u32(P2 + 8),  ram.read_u32(P2 + 12)};
        EXPECT_EQ(memory, memory_by_kit);
        if (query) {
            EXPECT_EQ(ram.read_u32(parameter_cell), 5u);
        }
        release(shape.tag);
    }
}

} // namespace
} // namespace engine_call_shapes_test
} // namespace engine_test
