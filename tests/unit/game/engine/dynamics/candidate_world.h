#pragma once
// The dynamics world with one simulation world record and what the candidate gatherers
// meet around it: DOBJ's spy keeping each display object's flags byte and answering the
// face query from the faces a test gives each object (a list of distinct face pointers,
// the filter and QERY's output buffer as they stood at the query logged), bodies and
// kinematic objects with just the fields the gatherers read, and the world's pool counts.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace engine_test {

/// One face query DOBJ's spy answered, with the state it met.
struct FaceQuery {
    uint32_t filter_id;
    uint32_t filter_node;
    std::array<float, 4> sphere;
    uint32_t output;          // QERY's caller pool
    int32_t output_capacity;  // and its capacity
    int32_t option;           // QERY's query option
    std::map<uint32_t, uint8_t> flags; // every display object's flags byte then
    uint32_t answered;
};

class CandidateWorld : public DynamicsWorld {
protected:
    static constexpr uint32_t dobj_tag = four_cc("DOBJ");
    static constexpr uint32_t isct_tag = four_cc("isct");
    static constexpr uint32_t terr_tag = four_cc("TERR");
    /// The spy whose slots stand in for the game's callbacks.
    static constexpr uint32_t callback_spy_tag = four_cc("MODL");
    static constexpr uint32_t terrain_handle = 0x7E44;

    /// `probed` and `extra_spies` as the dynamics world takes them.
    explicit CandidateWorld(const std::set<uint32_t>& probed = {}, std::set<uint32_t> extra_spies = {})
        : DynamicsWorld(std::move(extra_spies), probed) {}

    void SetUp() override {
        DynamicsWorld::SetUp();
        w_ = zeroed(udyn::world::size);
        namespace dobj = game::engine::display_objects;
        spy_behaviours()[{dobj_tag, dobj::slot::get_flags}] = [this](uint8_t* rdram, trelic_context* ctx) {
            ctx->r2 = flags_[game::kit::Arguments(rdram, ctx).word(0)];
        };
        spy_behaviours()[{dobj_tag, dobj::slot::set_flags}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            flags_[args.word(0)] = static_cast<uint8_t>(args.word(1));
        };
        spy_behaviours()[{dobj_tag, dobj::slot::set_query_filter}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            filter_ = {args.word(0), args.word(1)};
        };
        spy_behaviours()[{dobj_tag, dobj::slot::collide_sphere}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            namespace qery = game::engine::query_buffer;
            const game::kit::GuestRecord q(rdram, image_of(four_cc("QERY"), get(four_cc("QERY"))));
            FaceQuery seen{filter_[0],
                           filter_[1],
                           {args.single(0), args.single(1), std::bit_cast<float>(args.word(2)),
                            std::bit_cast<float>(args.word(3))},
                           q.u32(qery::state::caller_pool),
                           q.s32(qery::state::caller_pool_count),
                           q.s32(qery::state::query_parameter),
                           flags_,
                           0};
            const auto found = faces_.find(filter_[0]);
            if (found != faces_.end()) {
                seen.answered = found->second;
                game::kit::guest_word(rdram, args.word(4)) = face_list(found->first, found->second);
            }
            face_queries_.push_back(seen);
            ctx->r2 = seen.answered;
        };
    }

    /// The face pointers DOBJ's spy gives for object `id`: id << 16 | i, so a test sees whose they are.
    uint32_t face_list(uint32_t id, uint32_t count) {
        const uint32_t list = alloc(4 * count + 4);
        for (uint32_t i = 0; i < count; ++i) {
            ram.write_u32(list + 4 * i, face_pointer(id, i));
        }
        return list;
    }
    static uint32_t face_pointer(uint32_t id, uint32_t i) { return id << 16 | i; }

    /// A body of the world with its display object, gather sphere and collision mode.
    uint32_t add_body(uint32_t display, std::array<float, 4> sphere, int32_t mode = -1, int32_t node = 0) {
        const uint32_t b = zeroed(udyn::body::size);
        ram.write_u32(b + udyn::body::display_object, display);
        ram.write_u32(b + udyn::body::mode, static_cast<uint32_t>(mode));
        ram.write_u32(b + udyn::body::node, static_cast<uint32_t>(node));
        ram.write_u32(b + udyn::body::world, w_);
        put_floats(b + udyn::body::sphere, {sphere[0], sphere[1], sphere[2], sphere[3]});
        const uint32_t n = ram.read_u32(w_ + udyn::world::body_count);
        ram.write_u32(w_ + udyn::world::bodies + 4 * n, b);
        ram.write_u32(w_ + udyn::world::body_count, n + 1);
        return b;
    }
    /// A kinematic object of the world with its display object, node and sphere of the step.
    uint32_t add_object(uint32_t display, int32_t node, std::array<float, 4> sphere) {
        const uint32_t o = zeroed(udyn::kinematic::size);
        ram.write_u32(o + udyn::kinematic::display_object, display);
        ram.write_u32(o + udyn::kinematic::node, static_cast<uint32_t>(node));
        ram.write_u32(o + udyn::kinematic::world, w_);
        put_floats(o + udyn::kinematic::sphere, {sphere[0], sphere[1], sphere[2], sphere[3]});
        const uint32_t n = ram.read_u32(w_ + udyn::world::object_count);
        ram.write_u32(w_ + udyn::world::objects + 4 * n, o);
        ram.write_u32(w_ + udyn::world::object_count, n + 1);
        return o;
    }
    uint32_t sphere(std::array<float, 4> s) { return new_vector({s[0], s[1], s[2], s[3]}); }
    /// A body of mode `mode` with one collider whose collision object names terrain_handle.
    uint32_t body_on_terrain(int32_t mode) {
        const uint32_t b = add_body(5, {0, 0, 0, 50}, mode);
        const uint32_t c = zeroed(udyn::collider::size);
        const uint32_t object = zeroed(game::engine::collision_queries::collider::size);
        ram.write_u32(object + game::engine::collision_queries::collider::terrain_id, terrain_handle);
        ram.write_u32(c + udyn::collider::collision_object, object);
        ram.write_u32(b + udyn::body::colliders, c);
        ram.write_u32(b + udyn::body::collider_count, 1);
        return b;
    }
    /// Body callback `id` set to slot `slot` of MODL's spy, with its user word.
    void give_callback(uint32_t b, uint32_t id, uint32_t slot, uint32_t argument) {
        ram.write_u32(b + udyn::body::callbacks + 4 * id,
                      game::kit::export_slot(rdram(), get(callback_spy_tag), slot));
        ram.write_u32(b + udyn::body::callback_arguments + 4 * id, argument);
    }

    uint16_t pool_count(uint32_t cell) { return ram.read_u16(w_ + cell); }
    void set_pool_count(uint32_t cell, uint16_t n) { ram.write_u16(w_ + cell, n); }
    std::vector<uint32_t> pool_words(uint32_t pool, uint32_t first, uint32_t count) {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < count; ++i) {
            words.push_back(ram.read_u32(w_ + pool + 4 * (first + i)));
        }
        return words;
    }
    std::vector<uint32_t> face_pointers(uint32_t id, uint32_t count) {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < count; ++i) {
            words.push_back(face_pointer(id, i));
        }
        return words;
    }
    /// The query option and filter after a gather: off, every object and node.
    void expect_queries_reset() {
        const game::kit::GuestRecord q(rdram(), image_of(four_cc("QERY"), get(four_cc("QERY"))));
        EXPECT_EQ(q.s32(game::engine::query_buffer::state::query_parameter), 0);
        EXPECT_EQ(q.u32(game::engine::query_buffer::state::caller_pool), 0u);
        EXPECT_EQ(filter_, (std::array<uint32_t, 2>{0xFFFFFFFFu, 0xFFFFFFFFu}));
    }

    uint32_t w_ = 0;
    std::map<uint32_t, uint8_t> flags_;
    std::map<uint32_t, uint32_t> faces_; // display object id -> faces its query finds
    std::array<uint32_t, 2> filter_{};
    std::vector<FaceQuery> face_queries_;
};

} // namespace engine_test
