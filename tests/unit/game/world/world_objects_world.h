#pragma once
// A world for the world's objects (flags, debris, explosions): the engine world with the
// program's MATH, FVEC, grph and misc (and FMTX unless a fixture stands it in), spies for
// every other module they call, each published in its word of the main data's module
// slot table as the game module does. The spies answer as the neighbours would: the
// channels give the test's callback list, eye and visibility; the frame vertices keep
// every vertex between a grid mark and its draw; the display objects hand out numbers
// and keep models, scales and part matrices; the models answer the test's part counts,
// scales and depths and keep a matrix stack; the terrain answers one instance record
// and its part matrices; the particle effects hand out the test's handles and answer
// whether each is still active; the texture type's load answers a record of the test's
// size, the particle-effect type's a block.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/models.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_parameters.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/main_segment/game_globals.h"

namespace engine_test {

/// A vertex the frame-vertex spy was given.
struct GridVertex {
    // Member order is the order of the add_vertex arguments, because that spy fills the struct by
    // position. The first five are kept as signed words and the colours are cut to their low byte,
    // so 0x1FF is kept as 0xFF.
    int32_t x, y, z, s, t;
    uint32_t r, g, b, a;
};

/// The vertices between one grid mark and its draw, and the draw's two counts.
struct GridBatch {
    // Set by the draw. The next vertex after it opens a new batch, so a finished batch gains no
    // more vertices.
    bool drawn = false;
    // The draw's first two arguments; both stay 0 for a batch that was marked but not drawn.
    uint32_t column_points = 0, row_points = 0;
    std::vector<GridVertex> vertices;
};

/// What the model spy answers for a debris model.
struct TestDebrisModel {
    // These defaults are also the answer for a model the test has not listed: one part, scale 1,
    // depth 0.
    int32_t parts = 1;
    float scale = 1.0f;
    std::vector<int32_t> depths; // by part; 0 where not given
};

class WorldObjectsWorld : public EngineWorld {
protected:
    /// `real`: tags of the spied neighbours whose program module is loaded instead;
    /// `program_matrices`: the program's FMTX rather than its spy; `also_spied`: program
    /// modules a spy takes the place of.
    explicit WorldObjectsWorld(const std::set<uint32_t>& real = {}, bool program_matrices = true,
                               const std::set<uint32_t>& also_spied = {})
        : EngineWorld(spied_but(real, also_spied)) {
        // Settled at construction, because SetUp acquires FMTX and publishes it in the slot table.
        if (program_matrices) {
            use_program_float_matrices();
        }
    }

    // Sizes the QZTX asset list and also bounds the search in the texture load spy, so both follow
    // when it changes.
    static constexpr uint32_t texture_ids = 8;

    // The asset table has to be filled before the base SetUp runs; allocating guest memory and
    // acquiring modules come after it.
    void SetUp() override {
        assets_ = {{four_cc("QZTX"), std::vector<module_test::ModuleSlot>(texture_ids, std::vector<uint8_t>(16, 0))},
                   {four_cc("QZPX"), std::vector<module_test::ModuleSlot>(4, std::vector<uint8_t>(16, 0))}};
        EngineWorld::SetUp();
        // Room in DGEO's buffers, where it is the program's, for a flag's whole grid.
        const uint32_t vertex_room = alloc(4);
        // The parameter word holds the address of this count, not the count itself, so a reader
        // goes from the parameter to vertex_room and from there to 2000.
        ram.write_u32(vertex_room, 2000);
        ram.write_u32(game::main_segment::engine_parameter_word(game::engine::parameter::frame_vertices), vertex_room);
        namespace g = game::main_segment;
        // The table is addressed from its audio_manager word as entry 0, four bytes an entry:
        // word(14) is audio_manager + 56.
        const auto word = [](uint32_t index) { return g::module_slots::audio_manager + 4 * index; };
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("CHAN"), word(1)},  {four_cc("CBCK"), word(2)},  {four_cc("DOBJ"), word(5)},
            {four_cc("FMTX"), word(9)},  {four_cc("FVEC"), word(11)}, {four_cc("GMGR"), word(12)},
            {four_cc("MODL"), word(14)}, {four_cc("TERR"), word(17)}, {four_cc("MATH"), word(21)},
            {four_cc("DGEO"), word(24)}, {four_cc("STAT"), word(27)}, {four_cc("ugui"), word(35)},
            {four_cc("grph"), word(36)}, {four_cc("UPFX"), word(38)}, {four_cc("sndm"), word(40)},
            {four_cc("misc"), word(42)}};
        // One loop serves spies and program modules alike, so the code under test finds either
        // kind through the same table words.
        for (const auto& [tag, w] : published) {
            ram.write_u32(w, acquire(tag));
        }
        // Sixteen matrices of 64 bytes each, so pushes may nest sixteen deep.
        stack_ = alloc(64 * 16);
        instance_ = alloc(76);
        // Fills the record's nineteen words with a nonzero pattern, so a word the test has not set
        // reads as 0x11111111 and cannot be mistaken for a cleared one.
        for (uint32_t k = 0; k < 76; k += 4) {
            ram.write_u32(instance_ + k, 0x11111111u);
        }
        behave_as_neighbours();
    }

    // ---- Main data --------------------------------------------------------------------

    void set_clock(float seconds) {
        namespace g = game::main_segment::game_globals;
        // Guest words are raw 32-bit values, so the float goes in as its bit pattern: 1.0f is
        // stored as 0x3F800000.
        ram.write_u32(g::record + g::game_clock, bits(seconds));
    }
    void set_frame_time(float seconds) {
        namespace g = game::main_segment::game_globals;
        ram.write_u32(g::record + g::frame_time, bits(seconds));
    }
    void set_players(int32_t n) {
        namespace g = game::main_segment::game_globals;
        // A negative count keeps its two's complement form: -1 is stored as 0xFFFFFFFF.
        ram.write_u32(g::record + g::players, static_cast<uint32_t>(n));
    }

    // ---- Guest helpers ----------------------------------------------------------------

    game::kit::GuestRecord record(uint32_t address) { return {rdram(), address}; }
    // Takes 12 bytes of guest heap, so vectors a test needs have to be made before
    // exhaust_heap_but uses the heap up.
    uint32_t vec3(float x, float y, float z) {
        const uint32_t v = alloc(12);
        put_floats(v, {x, y, z});
        return v;
    }
    std::array<float, 3> vec_at(uint32_t address) {
        return {float_at(address), float_at(address + 4), float_at(address + 8)};
    }
    /// Takes every block the heap can give but one of `spare` bytes; the spare block's address.
    uint32_t exhaust_heap_but(uint32_t spare) {
        // Reserved first so the loop below cannot take it. It is still allocated on return; the
        // test frees it when the code under test is to find room for exactly one such block.
        const uint32_t kept = alloc(spare);
        // Large blocks go first and each size is repeated until alloc gives 0. The halved sizes
        // then pick up gaps that were too small for the size before, down to 8 bytes.
        for (uint32_t size = 1u << 23; size >= 8; size /= 2) {
            while (alloc(size) != 0) {
            }
        }
        return kept;
    }
    // An identity matrix with its translation in the last row: placed(1, 2, 3) has 1, 2 and 3 at
    // elements 12 to 14.
    static std::array<float, 16> placed(float x, float y, float z) {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    }
    std::vector<SpyCall> calls(uint32_t tag, uint32_t slot) { return calls_to(tag, slot); }
    // A double takes two argument words, high word first: 1.0 arrives as 0x3FF00000 followed by 0.
    double double_at(const SpyCall& call, size_t word) {
        return std::bit_cast<double>(uint64_t{call.word(word)} << 32 | call.word(word + 1));
    }

    // ---- Neighbours' answers ----------------------------------------------------------

    uint32_t channel_list_ = 0x80123450;
    std::array<float, 3> eye_ = {0, 0, 0};
    // One answer for every sphere asked about, whatever its centre and radius.
    bool visible_ = true;
    std::vector<GridBatch> batches_;
    // Counts up from 20 without reusing numbers, so a number also tells the order of allocation:
    // the third object is 22.
    uint32_t next_object_ = 20;
    std::map<uint32_t, uint32_t> object_models_;
    std::map<uint32_t, float> object_scales_;
    // Keyed by object number and part; a later set of the same part replaces the earlier matrix.
    std::map<std::pair<uint32_t, uint32_t>, std::array<float, 16>> parts_;
    std::map<uint32_t, TestDebrisModel> models_;
    std::vector<uint32_t> model_pops_; // the part count pushed so far at each pop
    uint32_t pushes_ = 0;
    std::map<std::pair<uint32_t, uint32_t>, std::array<float, 16>> instance_parts_;
    uint32_t instance_ = 0;
    std::vector<int32_t> effect_handles_; // answered in turn by the particle effects' start, then -1
    // A handle listed here reads as ended. Any other reads as active, even one that was not handed
    // out.
    std::set<int32_t> ended_effects_;
    // Keyed by the texture's asset index. The two values go to offsets 0x1C and 0x1E of the loaded
    // record; an index not listed gets 32 and 32.
    std::map<uint32_t, std::pair<uint16_t, uint16_t>> texture_sizes_;

private:
    uint32_t stack_ = 0;
    // Index of the top matrix, -1 when the stack is empty. The matrix lies at stack_ + 64 *
    // stack_top_.
    int32_t stack_top_ = -1;

    // `real` is taken out before `also_spied` is added, so a tag named in both ends up spied.
    static std::set<uint32_t> spied_but(const std::set<uint32_t>& real, const std::set<uint32_t>& also_spied) {
        std::set<uint32_t> spied = {four_cc("CHAN"), four_cc("CBCK"), four_cc("DGEO"), four_cc("STAT"), four_cc("GMGR"),
                                    four_cc("DOBJ"), four_cc("MODL"), four_cc("TERR"), four_cc("UPFX"), four_cc("sndm"),
                                    four_cc("ugui"), four_cc("IMTX"), four_cc("QZTX")};
        for (const uint32_t tag : real) {
            spied.erase(tag);
        }
        spied.insert(also_spied.begin(), also_spied.end());
        return spied;
    }

    // Goes through the guest accessor float by float, so guest byte order is handled there and the
    // host array stays in plain order.
    void copy_matrix(uint8_t* rdram, uint32_t to, const std::array<float, 16>& m) {
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_f32(rdram, to + 4 * k, m[k]);
        }
    }
    static std::array<float, 16> matrix_from(uint8_t* rdram, uint32_t at) {
        std::array<float, 16> m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = game::kit::guest_f32(rdram, at + 4 * k);
        }
        return m;
    }

    void behave_as_neighbours() {
        namespace ch = game::engine::view_channels::slot;
        namespace dg = game::engine::frame_vertices::slot;
        namespace dobj = game::engine::display_objects::slot;
        namespace modl = game::engine::models::slot;
        namespace terr = game::engine::terrain::slot;
        namespace upfx = game::effects::particle_effects::slot;
        namespace snd = game::engine::sound_manager::slot;
        namespace kit = game::kit;
        // Keyed by module tag and slot number. A derived world can assign the same key after this
        // SetUp to replace an answer.
        auto& b = spy_behaviours();
        b[{four_cc("CHAN"), ch::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments args(rdram, ctx);
            // Arguments after the first are pairs of key and output address, ended by a zero key.
            // Keys other than 6 and 7 are stepped over as pairs and their outputs stay untouched.
            for (int k = 1; args.word(k) != 0; k += 2) {
                const uint32_t out = args.word(k + 1);
                if (args.word(k) == 6) {
                    kit::guest_word(rdram, out) = channel_list_;
                } else if (args.word(k) == 7) {
                    for (uint32_t c = 0; c < 3; ++c) {
                        kit::guest_put_f32(rdram, out + 4 * c, eye_[c]);
                    }
                }
            }
        };
        b[{four_cc("CHAN"), ch::sphere_visible}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_signed(ctx, visible_ ? 1 : 0);
        };
        b[{four_cc("DGEO"), dg::mark_grid}] = [this](uint8_t*, trelic_context*) { batches_.push_back({}); };
        b[{four_cc("DGEO"), dg::add_vertex}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto w = [&](int k) { return a.signed_word(k); };
            // Vertices added without a mark, or after a draw, still get a batch of their own.
            if (batches_.empty() || batches_.back().drawn) {
                batches_.push_back({});
            }
            batches_.back().vertices.push_back(
                {w(0), w(1), w(2), w(3), w(4), a.word(5) & 0xFF, a.word(6) & 0xFF, a.word(7) & 0xFF, a.word(8) & 0xFF});
        };
        b[{four_cc("DGEO"), dg::draw_grid}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // A draw with nothing before it is kept as an empty batch, so the test can still see
            // that it happened.
            if (batches_.empty()) {
                batches_.push_back({});
            }
            batches_.back().drawn = true;
            batches_.back().column_points = a.word(0);
            batches_.back().row_points = a.word(1);
        };
        b[{four_cc("DOBJ"), dobj::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, next_object_++);
        };
        b[{four_cc("DOBJ"), dobj::set_model}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Only the low 16 bits count as the model number: 0x00010005 is kept as 5.
            object_models_[a.word(0)] = a.word(1) & 0xFFFFu;
        };
        b[{four_cc("DOBJ"), dobj::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            for (int k = 1; a.word(k) != 0; k += 2) {
                if (a.word(k) == 8) {
                    kit::guest_word(rdram, a.word(k + 1)) = object_models_[a.word(0)];
                } else if (a.word(k) == 7) {
                    // An object whose scale was not set answers 1, and a joint matrix that was not
                    // set answers the identity further down.
                    const auto found = object_scales_.find(a.word(0));
                    kit::guest_put_f32(rdram, a.word(k + 1), found != object_scales_.end() ? found->second : 1.0f);
                }
            }
        };
        b[{four_cc("DOBJ"), dobj::set}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Looks at the first key only. The scale comes as a double in words 2 and 3, high word
            // first, and is narrowed to the float that get later returns.
            if (a.word(1) == 7) {
                object_scales_[a.word(0)] =
                    static_cast<float>(std::bit_cast<double>(uint64_t{a.word(2)} << 32 | a.word(3)));
            }
        };
        b[{four_cc("DOBJ"), dobj::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            parts_[{a.word(0), a.word(1)}] = matrix_from(rdram, a.word(2));
        };
        b[{four_cc("DOBJ"), dobj::get_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto found = parts_.find({a.word(0), a.word(1)});
            copy_matrix(rdram, a.word(2), found != parts_.end() ? found->second : placed(0, 0, 0));
        };
        b[{four_cc("MODL"), modl::get_info}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const TestDebrisModel m = models_[a.word(0)];
            // Keys take different numbers of arguments, so each branch moves k itself. For (model,
            // 4, out, 7, 2, out, 0) k goes 1, 3, 6 and stops there. An unknown key ends the scan,
            // as its length is not known.
            for (int k = 1; a.word(k) != 0;) {
                const uint32_t key = a.word(k);
                if (key == 4) {
                    kit::guest_word(rdram, a.word(k + 1)) = static_cast<uint32_t>(m.parts);
                    k += 2;
                } else if (key == 9) {
                    kit::guest_put_f32(rdram, a.word(k + 1), m.scale);
                    k += 2;
                } else if (key == 7) {
                    const uint32_t part = a.word(k + 1);
                    kit::guest_word(rdram, a.word(k + 2)) =
                        part < m.depths.size() ? static_cast<uint32_t>(m.depths[part]) : 0u;
                    k += 3;
                } else {
                    break;
                }
            }
        };
        b[{four_cc("MODL"), modl::stack_reset}] = [this](uint8_t*, trelic_context*) { stack_top_ = -1; };
        b[{four_cc("MODL"), modl::stack_push}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = kit::Arguments(rdram, ctx).word(0);
            ++pushes_;
            ++stack_top_;
            const uint32_t at = stack_ + 64 * static_cast<uint32_t>(stack_top_);
            // The first matrix has nothing beneath it and is copied as it is. Each later one is
            // multiplied with the entry 64 bytes below, so the top holds the whole chain.
            if (stack_top_ == 0) {
                copy_matrix(rdram, at, matrix_from(rdram, m));
            } else {
                multiply_matrices(rdram, at, at - 64, m);
            }
        };
        b[{four_cc("MODL"), modl::stack_top}] = [this](uint8_t*, trelic_context* ctx) {
            // Gives the address of the entry itself, not of a copy. It needs at least one push
            // since the last reset.
            kit::return_unsigned(ctx, stack_ + 64 * static_cast<uint32_t>(stack_top_));
        };
        b[{four_cc("MODL"), modl::stack_pop}] = [this](uint8_t*, trelic_context*) {
            // pushes_ is not lowered by pops or resets: three pushes, a pop, one push and a pop
            // record 3 and then 4. A pop on an empty stack is recorded too, but leaves the top at
            // -1.
            model_pops_.push_back(pushes_);
            if (stack_top_ >= 0) {
                --stack_top_;
            }
        };
        b[{four_cc("TERR"), terr::get_placement}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, instance_);
        };
        b[{four_cc("TERR"), terr::get_part_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto found = instance_parts_.find({a.word(0), a.word(1)});
            copy_matrix(rdram, a.word(2), found != instance_parts_.end() ? found->second : placed(0, 0, 0));
        };
        b[{four_cc("UPFX"), upfx::start}] = [this](uint8_t*, trelic_context* ctx) {
            int32_t handle = -1;
            if (!effect_handles_.empty()) {
                handle = effect_handles_.front();
                effect_handles_.erase(effect_handles_.begin());
            }
            kit::return_signed(ctx, handle);
        };
        b[{four_cc("UPFX"), upfx::get_params}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // The one parameter answered here, as 1 while the effect is active and 0 once ended;
            // for other keys the output is left alone.
            if (a.word(1) == 0x1011) {
                kit::guest_word(rdram, a.word(2)) = ended_effects_.count(a.signed_word(0)) != 0 ? 0u : 1u;
            }
        };
        b[{four_cc("sndm"), snd::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, 1.0f);
        };
        b[{four_cc("QZPX"), 1}] = [this](uint8_t*, trelic_context* ctx) { kit::return_unsigned(ctx, alloc(16)); };
        b[{four_cc("QZTX"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t location = kit::Arguments(rdram, ctx).word(0);
            uint32_t id = 0;
            // The load is handed only an asset's location, so the index is found by comparing it
            // with the location of each asset. With no match id stops at texture_ids and the
            // default size is used.
            while (id < texture_ids && call(qzAssetGetLocation, {four_cc("QZTX"), id}) != location) {
                ++id;
            }
            const uint32_t t = call(qzMemAlloc, {0x20});
            for (uint32_t k = 0; k < 0x20; k += 4) {
                kit::guest_word(rdram, t + k) = 0;
            }
            const auto size =
                texture_sizes_.count(id) != 0 ? texture_sizes_[id] : std::pair<uint16_t, uint16_t>{32, 32};
            kit::guest_put_u16(rdram, t + 0x1C, size.first);
            kit::guest_put_u16(rdram, t + 0x1E, size.second);
            kit::return_unsigned(ctx, t);
        };
    }
};

} // namespace engine_test
