// The element sweep: one end point's path of the step tested against the body's pair
// partners (the path taken back by each partner's relative transform, skipped when the
// partner moved with it), its static objects (a refused one's face pointers poisoned) and
// the terrain in the last pass; and the acceptance of a hit: strictly earlier than the best,
// never at 0, and only when the collider's hit filter takes it.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "dynamics_world.h"
#include "scripted_fractions.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace dynamics_element_sweep_test {
namespace {

namespace isct = game::engine::collision_queries;
using game::kit::Arguments;
using game::kit::guest_f32;
using game::kit::guest_word;

constexpr uint32_t isct_tag = four_cc("isct");
constexpr uint32_t filter_tag = four_cc("MODL");
constexpr uint32_t filter_slot = 6;

/// One segment query the sweep made: its mode and the path's start and end.
struct Query {
    uint32_t mode;
    uint32_t hidden;
    uint32_t terrain;
    std::array<float, 3> start;
    std::array<float, 3> end;
    uint32_t word;
};
std::vector<Query>& queries() {
    static std::vector<Query> log;
    return log;
}
/// What the hit filter saw and answers.
struct FilterSeen {
    uint32_t hit;
    int32_t element;
    uint16_t end_point;
    uint16_t accept;
};
std::vector<FilterSeen>& filtered() {
    static std::vector<FilterSeen> log;
    return log;
}
uint16_t& filter_answer() {
    static uint16_t answer = 1;
    return answer;
}

class DynamicsElementSweep : public DynamicsWorld {
protected:
    void SetUp() override {
        queries().clear();
        scripted_fractions().clear();
        filtered().clear();
        filter_answer() = 1;
        DynamicsWorld::SetUp();
        spy_behaviours()[{isct_tag, isct::slot::segment_nearest}] = [](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            const uint32_t seg = args.word(0);
            queries().push_back({args.word(1), args.word(2), args.word(3), vec3_at(rdram, seg + udyn::segment::start),
                                 vec3_at(rdram, seg + udyn::segment::end),
                                 guest_word(rdram, seg + udyn::segment::word)});
            const float f = next_scripted_fraction();
            if (f < 0.0f) {
                return;
            }
            const uint32_t h = args.word(4);
            game::kit::guest_put_f32(rdram, h + udyn::hit::fraction, f);
            guest_word(rdram, h + udyn::hit::key) = 0x100 + static_cast<uint32_t>(queries().size());
            ctx->r2 = 1;
        };
        spy_behaviours()[{isct_tag, isct::slot::hit_copy}] = [](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            for (uint32_t k = 0; k < udyn::hit::size; k += 4) {
                guest_word(rdram, args.word(0) + k) = guest_word(rdram, args.word(1) + k);
            }
        };
        spy_behaviours()[{filter_tag, filter_slot}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::GuestRecord r(rdram, Arguments(rdram, ctx).word(0));
            filtered().push_back({r.u32(udyn::filter_record::hit), r.s32(udyn::filter_record::element),
                                  r.u16(udyn::filter_record::sub_index), r.u16(udyn::filter_record::accept)});
            r.set_u16(udyn::filter_record::accept, filter_answer());
        };

        w_ = slot(udyn::slot::world_create).v0;
        b_ = slot(udyn::slot::create_body).v0;
        ram.write_u32(b_ + udyn::body::world, w_);
        ram.write_u32(b_ + udyn::body::display_object, 0x77);
        c_ = slot(udyn::slot::create_collider).v0;
        slot(udyn::slot::add_body_part, {b_, c_});
        // One element (index 1 of two) whose second end point went from prev to cur.
        object_ = zeroed(isct::collider::size);
        ram.write_u32(object_ + isct::collider::terrain_id, 0x7E44);
        shape_ = zeroed(isct::shape::size);
        ram.write_u32(object_ + isct::collider::shape, shape_);
        ram.write_u32(shape_ + isct::shape::segment_count, 2);
        const uint32_t element = zeroed(isct::segment::size);
        ram.write_u32(element + udyn::segment::word, 0x5A);
        ram.write_u32(shape_ + isct::shape::segments + 4, element);
        ram.write_u32(c_ + udyn::collider::collision_object, object_);
        move_end_point({1, 2, 3}, {1, 2, -1});
        kept_ = zeroed(udyn::hit::size);
    }

    void move_end_point(std::initializer_list<float> prev, std::initializer_list<float> cur) {
        put_floats(udyn::collider::previous_end_point(c_, 1, 1), prev);
        put_floats(isct::shape::world_of(shape_, 1) + isct::shape::world_start, cur);
    }
    void use_filter() {
        ram.write_u32(c_ + udyn::collider::callbacks + 4 * udyn::collider::hit_filter_callback,
                      game::kit::export_slot(rdram(), get(filter_tag), filter_slot));
    }
    float sweep() { return routine(udyn::udyn_colliderSweepElement_offset, {c_, 1, kept_, 7}).f0; }
    /// A pair partner of `kind` with `relative` as its relative transform, its faces ending at `end`.
    void add_pair(uint16_t kind, const std::vector<float>& relative, uint16_t end) {
        const uint16_t p = cells_of_world().u16(udyn::world::pair_count);
        const uint32_t partner = kind == 3 ? slot(udyn::slot::create_body).v0 : slot(udyn::slot::create_object).v0;
        const uint32_t m = partner + (kind == 3 ? udyn::body::relative : udyn::kinematic::relative);
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(m + 4 * k, bits(relative[k]));
        }
        ram.write_u16(w_ + udyn::world::pair_kinds + 2 * p, kind);
        ram.write_u32(w_ + udyn::world::pair_records + 4 * p, partner);
        ram.write_u16(w_ + udyn::world::pair_face_ends + 2 * p, end);
        ram.write_u16(w_ + udyn::world::pair_count, static_cast<uint16_t>(p + 1));
    }
    game::kit::GuestRecord cells_of_world() { return record(w_); }
    std::vector<std::array<uint32_t, 4>> candidate_sets() {
        std::vector<std::array<uint32_t, 4>> sets;
        for (const SpyCall& call : calls_to(isct_tag, isct::slot::set_local_mode)) {
            sets.push_back(call.registers());
        }
        return sets;
    }

    uint32_t w_ = 0, b_ = 0, c_ = 0, object_ = 0, shape_ = 0, kept_ = 0;
};

TEST_F(DynamicsElementSweep, AnEndPointThatDidNotMoveRunsNoQueryAndAnswersTheImagesStartingFraction) {
    ASSERT_EQ(image_float(udyn::state::element_sweep_fraction), 1.75f);
    move_end_point({4, 5, 6}, {4, 5, 6});
    add_pair(3, identity_pose(), 4); // a partner that stood still too
    add_pair(2, moved_pose(0, 1, 0), 8);
    ram.write_u16(b_ + udyn::body::pair_length, 1);
    ram.write_u16(b_ + udyn::body::object_length, 2);
    scripted_fractions() = {0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(sweep(), 1.75f);
    EXPECT_TRUE(queries().empty());
    EXPECT_TRUE(calls_to(isct_tag, isct::slot::merge_touched).empty());

    // A moving partner is still tested against the end point that stood still.
    ram.write_u16(b_ + udyn::body::pair_length, 2);
    EXPECT_EQ(sweep(), 0.5f);
    ASSERT_EQ(queries().size(), 1u);
    EXPECT_EQ(queries()[0].start, (std::array<float, 3>{4, 6, 6}));
}

TEST_F(DynamicsElementSweep, PairPartnersSeeThePathFromTheirStartPoseAndMarkTheHit) {
    // Pairs 2 to 4 of the world are the body's: faces 6 to 9, 9 to 12, 12 to 15.
    add_pair(3, identity_pose(), 3);
    add_pair(2, identity_pose(), 6);
    // Moved with the element: its own path is nil, so only the path were the partner to
    // stay is tested, from as far before cur as the partner's move carries cur past it.
    add_pair(3, moved_pose(0, 0, -4), 9);
    add_pair(2, moved_pose(10, 0, 0), 12);
    add_pair(3, turned_pose(1, 0, 0, 0, 0), 15);
    ram.write_u16(b_ + udyn::body::pair_first, 2);
    ram.write_u16(b_ + udyn::body::pair_length, 3);
    scripted_fractions() = {-1, 0.5f, 0.25f, -1, -1};
    const float best = sweep();

    EXPECT_EQ(best, 0.25f);
    ASSERT_GE(queries().size(), 3u);
    EXPECT_EQ(queries()[0].start, (std::array<float, 3>{1, 2, 3})) << "the resting test, from cur back by the move";
    EXPECT_EQ(queries()[0].end, (std::array<float, 3>{1, 2, -5})) << "to cur carried by the partner's move";
    queries().erase(queries().begin());
    EXPECT_EQ(queries()[0].start, (std::array<float, 3>{11, 2, 3})) << "the kinematic partner's transform";
    EXPECT_EQ(queries()[1].start, (std::array<float, 3>{-2, 1, 3})) << "the body partner's quarter turn";
    for (const Query& q : {queries()[0], queries()[1]}) {
        EXPECT_EQ(q.end, (std::array<float, 3>{1, 2, -1}));
        EXPECT_EQ(q.mode, udyn::query_mode::candidate_faces);
        EXPECT_EQ(q.hidden, 0x77u);
        EXPECT_EQ(q.terrain, 0x7E44u);
        EXPECT_EQ(q.word, 0x5Au);
    }
    const std::vector<std::array<uint32_t, 4>> sets = candidate_sets();
    ASSERT_GE(sets.size(), 3u);
    EXPECT_EQ(sets[0], (std::array<uint32_t, 4>{1, 6, 9, w_ + udyn::world::pair_faces}));
    EXPECT_EQ(sets[1], (std::array<uint32_t, 4>{1, 9, 12, w_ + udyn::world::pair_faces}));
    EXPECT_EQ(sets[2], (std::array<uint32_t, 4>{1, 12, 15, w_ + udyn::world::pair_faces}));
    // The hit's point lies on the untransformed path from prev to cur, marked as a moving partner's.
    EXPECT_EQ(floats_at(kept_ + udyn::hit::point, 3), (std::vector<float>{1, 2, 3 + 0.25f * (-1 - 3)}));
    EXPECT_EQ(ram.read_u32(kept_ + udyn::hit::flag_bits) & udyn::hit::moving_partner_bit,
              udyn::hit::moving_partner_bit);
    EXPECT_EQ(float_at(kept_ + udyn::hit::fraction), 0.25f);
    // With no object candidates the last pass still tests the terrain: modes 8 then 1, each
    // missed path tried again from as far before its start as it is long (a start just
    // beneath the ground).
    ASSERT_EQ(queries().size(), 6u);
    EXPECT_EQ(queries()[2].mode, udyn::query_mode::terrain_objects);
    EXPECT_EQ(queries()[3].mode, udyn::query_mode::terrain_objects);
    EXPECT_EQ(queries()[3].start, (std::array<float, 3>{1, 2, 7}));
    EXPECT_EQ(queries()[4].mode, udyn::query_mode::terrain);
    EXPECT_EQ(queries()[4].start, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(queries()[5].mode, udyn::query_mode::terrain);
    EXPECT_EQ(queries()[5].start, (std::array<float, 3>{1, 2, 7}));
    EXPECT_EQ(queries()[5].end, (std::array<float, 3>{1, 2, -1}));
}

TEST_F(DynamicsElementSweep, ARefusedObjectIsPoisonedAndTheEarliestAcceptedHitWins) {
    use_filter();
    // Object candidates 1 to 3 of the world are the body's: faces 4 to 6, 6 to 9, 9 to 10.
    const uint16_t ends[] = {4, 6, 9, 10};
    for (uint16_t i = 0; i < 4; ++i) {
        ram.write_u16(w_ + udyn::world::object_face_ends + 2 * i, ends[i]);
    }
    for (uint32_t i = 0; i < 12; ++i) {
        ram.write_u32(w_ + udyn::world::object_face_pool + 4 * i, 0x1000 + i);
    }
    ram.write_u16(b_ + udyn::body::object_first, 1);
    ram.write_u16(b_ + udyn::body::object_length, 3);
    // Object 1: 0.5 taken; object 2: 0.25 refused; object 3: 0.5 again, not strictly
    // earlier; terrain objects: 0.375 taken; terrain: 0.375 again, not taken.
    scripted_fractions() = {0.5f, 0.25f, 0.5f, 0.375f, 0.375f};
    ram.write_u32(kept_ + udyn::hit::flag_bits, 0);
    // The filter refuses the second hit it is asked about.
    spy_behaviours()[{filter_tag, filter_slot}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::GuestRecord r(rdram, Arguments(rdram, ctx).word(0));
        filtered().push_back({r.u32(udyn::filter_record::hit), r.s32(udyn::filter_record::element),
                              r.u16(udyn::filter_record::sub_index), r.u16(udyn::filter_record::accept)});
        r.set_u16(udyn::filter_record::accept, filtered().size() == 2 ? 0 : 1);
    };
    const float best = sweep();

    EXPECT_EQ(best, 0.375f);
    ASSERT_EQ(queries().size(), 5u);
    const uint32_t modes[] = {2, 2, 2, 8, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(queries()[i].mode, modes[i]) << i;
        EXPECT_EQ(queries()[i].start, (std::array<float, 3>{1, 2, 3})) << i;
    }
    const std::vector<std::array<uint32_t, 4>> sets = candidate_sets();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0], (std::array<uint32_t, 4>{1, 4, 6, w_ + udyn::world::object_faces}));
    EXPECT_EQ(sets[1], (std::array<uint32_t, 4>{1, 6, 9, w_ + udyn::world::object_faces}));
    EXPECT_EQ(sets[2], (std::array<uint32_t, 4>{1, 9, 10, w_ + udyn::world::object_faces}));
    const std::vector<SpyCall> notes = calls_to(isct_tag, isct::slot::merge_touched);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].word(0), object_);
    EXPECT_EQ(notes[2].word(1), 2u);
    EXPECT_EQ(notes[3].word(1), 8u);
    // The refused object's faces 6 to 8 read 0xFFFFFFFF; the others are untouched.
    for (uint32_t i = 0; i < 12; ++i) {
        const uint32_t expected = i >= 6 && i < 9 ? udyn::poisoned_face : 0x1000 + i;
        EXPECT_EQ(ram.read_u32(w_ + udyn::world::object_face_pool + 4 * i), expected) << i;
    }
    // The filter heard of the element and end point; the last taken hit is the terrain object's.
    ASSERT_EQ(filtered().size(), 3u);
    EXPECT_EQ(filtered()[0].element, 1);
    EXPECT_EQ(filtered()[0].end_point, 7u);
    EXPECT_EQ(filtered()[0].accept, 1u);
    EXPECT_EQ(ram.read_u32(kept_ + udyn::hit::key), 0x104u);
    EXPECT_EQ(ram.read_u32(kept_ + udyn::hit::flag_bits) & udyn::hit::moving_partner_bit, 0u);
}

TEST_F(DynamicsElementSweep, ARefusedObjectsPoisonStopsAtTheEndOfTheFacePool) {
    use_filter();
    filter_answer() = 0;
    struct Case {
        uint16_t start, end; // of the refused object's faces
    };
    // 150 face pointers; the pair candidates' display ids follow the pool.
    for (const Case k : {Case{140, 150}, Case{145, 160}, Case{150, 0xFFFF}}) {
        const std::string seen = std::to_string(k.start) + " to " + std::to_string(k.end);
        for (uint32_t i = 0; i < 150; ++i) {
            ram.write_u32(w_ + udyn::world::object_face_pool + 4 * i, i);
        }
        for (uint32_t i = 0; i < 30; ++i) {
            ram.write_u32(w_ + udyn::world::pair_objects + 4 * i, 0xD000 + i);
        }
        ram.write_u16(w_ + udyn::world::object_face_ends, k.start);
        ram.write_u16(w_ + udyn::world::object_face_ends + 2, k.end);
        ram.write_u16(b_ + udyn::body::object_first, 1);
        ram.write_u16(b_ + udyn::body::object_length, 1);
        scripted_fractions() = {0.5f};
        sweep();
        for (uint32_t i = 0; i < 150; ++i) {
            const uint32_t expected = i >= k.start && i < k.end ? udyn::poisoned_face : i;
            ASSERT_EQ(ram.read_u32(w_ + udyn::world::object_face_pool + 4 * i), expected) << i << ", " << seen;
        }
        for (uint32_t i = 0; i < 30; ++i) {
            ASSERT_EQ(ram.read_u32(w_ + udyn::world::pair_objects + 4 * i), 0xD000 + i) << seen;
        }
    }
}

TEST_F(DynamicsElementSweep, AcceptanceTakesOnlyStrictlyEarlierHitsTheFilterLets) {
    struct Case {
        float best;
        float f;
        int32_t element;
        uint16_t answer;
        int32_t result;
    };
    const Case cases[] = {
        {0.5f, 0.25f, 2, 1, 1},  {0.5f, 0.5f, 2, 1, 0},   {0.5f, 0.75f, 2, 1, 0},  {0.5f, 0.0f, 2, 1, 0},
        {0.5f, -0.25f, 2, 1, 0}, {0.5f, 0.25f, 2, 0, -1}, {0.5f, 0.25f, -1, 0, 1}, // a negative element skips the filter
    };
    use_filter();
    for (const Case& k : cases) {
        const std::string seen = std::to_string(k.f) + " against " + std::to_string(k.best) + ", element " +
                                 std::to_string(k.element) + ", filter " + std::to_string(k.answer);
        filtered().clear();
        filter_answer() = k.answer;
        const uint32_t best = new_vector({k.best});
        const uint32_t candidate = zeroed(udyn::hit::size);
        game::kit::guest_put_f32(rdram(), candidate + udyn::hit::fraction, k.f);
        ram.write_u32(candidate + udyn::hit::key, 0xABC);
        const uint32_t out = zeroed(udyn::hit::size);
        const uint32_t c = k.element < 0 ? 0 : c_;
        const auto result =
            static_cast<int32_t>(routine(udyn::udyn_colliderAcceptHit_offset,
                                         {c, out, best, candidate, static_cast<uint32_t>(k.element), 0x10001})
                                     .v0);
        EXPECT_EQ(result, k.result) << seen;
        EXPECT_EQ(float_at(best), result == 1 ? k.f : k.best) << seen;
        EXPECT_EQ(ram.read_u32(out + udyn::hit::key), result == 1 ? 0xABCu : 0u) << seen;
        const bool asked = k.element >= 0 && k.f > 0.0f && k.f < k.best;
        ASSERT_EQ(filtered().size(), asked ? 1u : 0u) << seen;
        if (asked) {
            EXPECT_EQ(filtered()[0].hit, candidate);
            EXPECT_EQ(filtered()[0].element, k.element);
            EXPECT_EQ(filtered()[0].end_point, 1u) << "the end point's low 16 bits";
        }
    }
}

} // namespace
} // namespace dynamics_element_sweep_test
} // namespace engine_test
