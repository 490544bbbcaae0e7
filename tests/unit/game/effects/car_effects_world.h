#pragma once
// A world for the effects around a car (shadows, skid marks, spray, sparks, knockable
// objects, splashes): the engine world with the program's FVEC, MATH and misc doing the
// maths (and FMTX where a fixture asks for it), spies for every other module they call,
// each published in its word of the main data's module slot table as the game module
// does. The spies answer as the neighbours would: the channels give the test's callback
// list, eye and visibility; the texture binding the test's texture size; the render
// state its fog range; the frame vertices keep every batch of vertices between a mark and
// a draw; the display objects hand out numbers and keep models and part matrices; the
// model type's load answers a model record the test describes (knockable flag and
// impact parameters).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/terrain/terrain.h"
#include "game/effects/particle_effects.h"
#include "game/effects/sprite_effects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/game_globals.h"
#include "game/world/scene.h"

namespace engine_test {

/// A vertex the frame-vertex spy was given.
struct DrawnVertex {
    int32_t x, y, z, s, t;
    uint32_t r, g, b, a;
};

/// The vertices between one mark and its draw, and which kind of batch it was.
struct VertexBatch {
    bool strip = false;
    bool drawn = false;
    std::vector<DrawnVertex> vertices;
};

/// What a test's model record holds: the knockable flag and, when `params` is not
/// empty, the impact parameters (SmakParams, 15 words).
struct TestModel {
    bool knockable = true;
    std::vector<uint32_t> params;
};

class CarEffectsWorld : public EngineWorld {
protected:
    /// `real`: tags of the spied neighbours whose program module is loaded instead.
    /// `also_spied`: tags of program modules a spy takes the place of besides.
    explicit CarEffectsWorld(bool program_matrices = false, const std::set<uint32_t>& real = {},
                             const std::set<uint32_t>& also_spied = {})
        : EngineWorld(spied_but(real, also_spied)) {
        if (program_matrices) {
            use_program_float_matrices();
        }
    }

    static constexpr uint32_t model_ids = 320;

    void SetUp() override {
        assets_ = {{four_cc("QZMD"), std::vector<module_test::ModuleSlot>(model_ids, std::vector<uint8_t>(16, 0))}};
        EngineWorld::SetUp();
        // Room in DGEO's buffers, where it is the program's, for the marks of many wheels.
        const uint32_t vertex_room = alloc(4);
        ram.write_u32(vertex_room, 2000);
        ram.write_u32(game::main_segment::engine_parameter_word(game::engine::parameter::frame_vertices), vertex_room);
        namespace g = game::main_segment;
        const auto word = [](uint32_t index) { return g::module_slots::audio_manager + 4 * index; };
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("CHAN"), word(1)},  {four_cc("CBCK"), word(2)},  {four_cc("DOBJ"), word(5)},
            {four_cc("FMTX"), word(9)},  {four_cc("FVEC"), word(11)}, {four_cc("GMGR"), word(12)},
            {four_cc("TERR"), word(17)}, {four_cc("TEXT"), word(18)}, {four_cc("MATH"), word(21)},
            {four_cc("DGEO"), word(24)}, {four_cc("FXFX"), word(26)}, {four_cc("STAT"), word(27)},
            {four_cc("isct"), word(37)}, {four_cc("UPFX"), word(38)}, {four_cc("sndm"), word(40)},
            {four_cc("misc"), word(42)}, {four_cc("scen"), word(43)}, {four_cc("piec"), word(52)},
            {four_cc("caud"), word(59)}, {four_cc("expl"), word(62)}, {four_cc("rumb"), word(68)}};
        for (const auto& [tag, w] : published) {
            ram.write_u32(w, acquire(tag));
        }
        scene_record_ = alloc(0x40);
        ram.write_u32(scene_record_ + 8, 0);
        // The scene's slot 11 holds its record's address.
        ram.write_u32(ram.read_u32(word(43)) + 4 * game::world::scene::slot::scene_record, scene_record_);
        behave_as_neighbours();
    }

    // ---- Main data --------------------------------------------------------------------

    void set_clock(float seconds) {
        namespace g = game::main_segment::game_globals;
        ram.write_u32(g::record + g::game_clock, bits(seconds));
    }
    void set_frame_time(float seconds) {
        namespace g = game::main_segment::game_globals;
        ram.write_u32(g::record + g::frame_time, bits(seconds));
    }
    void set_players(int32_t n) {
        namespace g = game::main_segment::game_globals;
        ram.write_u32(g::record + g::players, static_cast<uint32_t>(n));
    }

    // ---- Guest helpers ----------------------------------------------------------------

    game::kit::GuestRecord record(uint32_t address) { return {rdram(), address}; }
    uint32_t vec3(float x, float y, float z) {
        const uint32_t v = alloc(12);
        put_floats(v, {x, y, z});
        return v;
    }
    uint32_t matrix(const std::array<float, 16>& m) {
        const uint32_t a = alloc(64);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(a + 4 * k, bits(m[k]));
        }
        return a;
    }
    std::array<float, 16> matrix_at(uint32_t address) {
        std::array<float, 16> m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = float_at(address + 4 * k);
        }
        return m;
    }
    static std::array<float, 16> identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
    static std::array<float, 16> placed(float x, float y, float z) {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    }
    std::vector<SpyCall> calls(uint32_t tag, uint32_t slot) { return calls_to(tag, slot); }
    /// The batches of drawn vertices so far.
    std::vector<VertexBatch> drawn_batches() const {
        std::vector<VertexBatch> drawn;
        for (const VertexBatch& b : batches_) {
            if (b.drawn) {
                drawn.push_back(b);
            }
        }
        return drawn;
    }

    // ---- Neighbours' answers ----------------------------------------------------------

    uint32_t channel_list_ = 0x80123450;
    std::array<float, 3> eye_ = {0, 0, 0};
    bool visible_ = true;
    std::array<int32_t, 2> texture_size_ = {64, 32};
    std::array<float, 2> fog_ = {0.25f, 0.75f};
    std::vector<VertexBatch> batches_;
    uint32_t next_object_ = 20;
    uint32_t free_objects_ = 1000;
    std::map<uint32_t, uint32_t> object_models_;
    std::map<std::pair<uint32_t, uint32_t>, std::array<float, 16>> parts_;
    float object_scale_ = 1.0f;
    uint32_t scene_record_ = 0;
    /// The model records the type's load answers, by id.
    std::map<uint32_t, TestModel> models_;
    std::map<uint32_t, uint32_t> model_records_;

    /// Loads the model of `id` as `models_` describes it; its record.
    uint32_t load_model(uint32_t id) { return call(qzAssetAcquire, {four_cc("QZMD"), id}); }

private:
    static std::set<uint32_t> spied_but(const std::set<uint32_t>& real, const std::set<uint32_t>& also_spied) {
        std::set<uint32_t> spied = {four_cc("CHAN"), four_cc("CBCK"), four_cc("DGEO"), four_cc("STAT"),
                                    four_cc("GMGR"), four_cc("TEXT"), four_cc("DOBJ"), four_cc("isct"),
                                    four_cc("sndm"), four_cc("caud"), four_cc("rumb"), four_cc("expl"),
                                    four_cc("piec"), four_cc("UPFX"), four_cc("FXFX"), four_cc("ripl"),
                                    four_cc("scen"), four_cc("TERR"), four_cc("IMTX"), four_cc("QZMD")};
        for (const uint32_t tag : real) {
            spied.erase(tag);
        }
        spied.insert(also_spied.begin(), also_spied.end());
        return spied;
    }

    void add_vertex(uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments a(rdram, ctx);
        const auto w = [&](int k) { return a.signed_word(k); };
        if (batches_.empty() || batches_.back().drawn) {
            batches_.push_back({});
        }
        batches_.back().vertices.push_back(
            {w(0), w(1), w(2), w(3), w(4), a.word(5) & 0xFF, a.word(6) & 0xFF, a.word(7) & 0xFF, a.word(8) & 0xFF});
        game::kit::return_signed(ctx, 0);
    }

    void behave_as_neighbours() {
        namespace ch = game::engine::view_channels::slot;
        namespace dg = game::engine::frame_vertices::slot;
        namespace st = game::engine::render_state::slot;
        namespace tx = game::engine::texture_binding::slot;
        namespace dobj = game::engine::display_objects::slot;
        namespace snd = game::engine::sound_manager::slot;
        namespace kit = game::kit;
        auto& b = spy_behaviours();
        b[{four_cc("CHAN"), ch::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments args(rdram, ctx);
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
        b[{four_cc("TEXT"), tx::get_info}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments args(rdram, ctx);
            kit::guest_word(rdram, args.word(2)) = static_cast<uint32_t>(texture_size_[0]);
            kit::guest_word(rdram, args.word(3)) = static_cast<uint32_t>(texture_size_[1]);
        };
        b[{four_cc("STAT"), st::get_fog}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments args(rdram, ctx);
            kit::guest_put_f32(rdram, args.word(0), fog_[0]);
            kit::guest_put_f32(rdram, args.word(1), fog_[1]);
        };
        const auto mark = [this](bool strip) {
            return [this, strip](uint8_t*, trelic_context*) {
                batches_.push_back({});
                batches_.back().strip = strip;
            };
        };
        const auto draw = [this](uint8_t*, trelic_context*) {
            if (batches_.empty()) {
                batches_.push_back({});
            }
            batches_.back().drawn = true;
        };
        b[{four_cc("DGEO"), dg::mark_strip}] = mark(true);
        b[{four_cc("DGEO"), dg::mark_fan}] = mark(false);
        b[{four_cc("DGEO"), dg::draw_strip}] = draw;
        b[{four_cc("DGEO"), dg::draw_fan}] = draw;
        b[{four_cc("DGEO"), dg::add_vertex}] = [this](uint8_t* rdram, trelic_context* ctx) { add_vertex(rdram, ctx); };
        b[{four_cc("DOBJ"), dobj::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, free_objects_ > 0 ? (--free_objects_, next_object_++) : 0xFFFFu);
        };
        b[{four_cc("DOBJ"), dobj::set_model}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            object_models_[a.word(0)] = a.word(1) & 0xFFFFu;
        };
        b[{four_cc("DOBJ"), dobj::get_model}] = [this](uint8_t* rdram, trelic_context* ctx) {
            kit::return_unsigned(ctx, object_models_[kit::Arguments(rdram, ctx).word(0)]);
        };
        b[{four_cc("DOBJ"), dobj::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            auto& m = parts_[{a.word(0), a.word(1)}];
            for (uint32_t k = 0; k < 16; ++k) {
                m[k] = kit::guest_f32(rdram, a.word(2) + 4 * k);
            }
        };
        b[{four_cc("DOBJ"), dobj::get_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            const auto found = parts_.find({a.word(0), a.word(1)});
            const std::array<float, 16> m = found != parts_.end() ? found->second : identity();
            for (uint32_t k = 0; k < 16; ++k) {
                kit::guest_put_f32(rdram, a.word(2) + 4 * k, m[k]);
            }
        };
        b[{four_cc("DOBJ"), dobj::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            if (a.word(1) == game::engine::display_objects::get_key::radius) {
                kit::guest_put_f32(rdram, a.word(2), object_scale_);
            }
        };
        b[{four_cc("sndm"), snd::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_single(ctx, 1.0f);
        };
        b[{four_cc("QZMD"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // The directory's ids lie in order: the id is the location's rank among them.
            const uint32_t location = kit::Arguments(rdram, ctx).word(0);
            uint32_t id = 0;
            while (id < model_ids && call(qzAssetGetLocation, {four_cc("QZMD"), id}) != location) {
                ++id;
            }
            const TestModel model = models_.count(id) != 0 ? models_[id] : TestModel{};
            const uint32_t m = call(qzMemAlloc, {0x40});
            for (uint32_t k = 0; k < 0x40; k += 4) {
                kit::guest_word(rdram, m + k) = 0;
            }
            kit::guest_put_u8(rdram, m + 5, model.knockable ? 0x80 : 0x00);
            if (!model.params.empty()) {
                const uint32_t p = call(qzMemAlloc, {4 * static_cast<uint32_t>(model.params.size())});
                for (size_t k = 0; k < model.params.size(); ++k) {
                    kit::guest_word(rdram, p + 4 * static_cast<uint32_t>(k)) = model.params[k];
                }
                kit::guest_word(rdram, m + 0x20) = p;
            }
            model_records_[id] = m;
            kit::return_unsigned(ctx, m);
        };
    }
};

} // namespace engine_test
