// The simulation of one world step with every routine it calls a logging stand-in: the
// counters reset, each body's gathering by its mode, the sweep of its colliders' element
// end points (by the module's end-point table, skipping disabled and unswept elements and
// remembered touches) and of its secondary candidates, the earliest hits kept by the
// image's tie tolerance, the hit preparation, the impact passes and the end passes.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_contact_system.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace dynamics_world_simulate_test {
namespace {

namespace isct = game::engine::collision_queries;
using game::kit::Arguments;
using game::kit::guest_f32;
using game::kit::guest_put_f32;
using game::kit::guest_word;

constexpr uint32_t isct_tag = four_cc("isct");

/// What the element sweeps answer, by (element, end point); unlisted ones miss (2.0).
std::map<std::pair<uint32_t, uint32_t>, float>& sweep_answers() {
    static std::map<std::pair<uint32_t, uint32_t>, float> answers;
    return answers;
}
// The default of 1.5 counts as a miss: a body's fraction starts at 1.0 and ties reach 0.1 further,
// to about 1.1. Like the sweep answers, it is kept across tests and reset by SetUp.
float& secondary_answer() {
    static float answer = 1.5f;
    return answer;
}

/// The key an answered hit carries: which end point wrote it.
uint32_t marker(uint32_t k, uint32_t e) {
    // Keys stay distinct while the end point is below 16: element 4, end point 1 gives 0x100 +
    // 0x40 + 1 = 0x141. They start at 0x100, so none can equal the secondary sweep's key.
    return 0x100u + 16u * k + e;
}
constexpr uint32_t secondary_marker = 0xEEu;

class DynamicsWorldSimulate : public DynamicsWorld {
protected:
    // The step routine itself is left off this list, so it runs as loaded. A routine listed here
    // does nothing beyond logging unless a behaviour is set for it, so whatever it would have
    // written must come from the test.
    DynamicsWorldSimulate()
        : DynamicsWorld({}, {udyn::udyn_worldUpdateBounds_offset, udyn::udyn_gatherPairCandidates_offset,
                             udyn::udyn_gatherObjectHits_offset, udyn::udyn_gatherTerrainCandidates_offset,
                             udyn::udyn_gatherPairHits_offset, udyn::udyn_selectCandidateRanges_offset,
                             udyn::udyn_callBodyHook9_offset, udyn::udyn_updateCollider_offset,
                             udyn::udyn_colliderSweepElement_offset, udyn::udyn_sweepSecondaryCandidates_offset,
                             udyn::udyn_classifyContact_offset, udyn::udyn_colliderNotifyEvent_offset,
                             udyn::udyn_callBodyHook2_offset, udyn::udyn_sphereFromBox_offset,
                             udyn::udyn_gatherBodyContacts_offset, udyn::udyn_callBodyHook6_offset,
                             udyn::udyn_runBodyCollision_offset, udyn::udyn_finishCollisionStep_offset,
                             udyn::udyn_resolveBodyCollision_offset,
                             // The impact passes' calls.
                             udyn::udyn_advanceToFraction_offset, udyn::udyn_probeBodyContact_offset,
                             udyn::udyn_pushOutOfContact_offset, udyn::udyn_colliderProbe_offset,
                             udyn::udyn_contactPrepare_offset, udyn::udyn_addContactRow_offset,
                             udyn::udyn_applyContactImpulses_offset, udyn::udyn_refreshBodyFrames_offset,
                             udyn::udyn_relativeTransform_offset, udyn::udyn_bodySyncDisplay_offset,
                             udyn::udyn_integratePose_offset, udyn::udyn_solveStructured4_offset,
                             udyn::udyn_luDecompose_offset, udyn::udyn_luBackSubstitute_offset}) {}

    // A derived fixture or a test can assign a different behaviour for the same offset afterwards,
    // and that one then replaces the default set here.
    void SetUp() override {
        sweep_answers().clear();
        secondary_answer() = 1.5f;
        DynamicsWorld::SetUp();
        // Arguments 1 to 3 are the element, the hit slot to fill and the end point; the fraction
        // goes back in f0. The key is written on a miss too, so a slot that is reused shows which
        // sweep wrote it last.
        own_behaviours()[udyn::udyn_colliderSweepElement_offset] = [](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            const auto found = sweep_answers().find({args.word(1), args.word(3)});
            const float f = found == sweep_answers().end() ? 2.0f : found->second;
            guest_word(rdram, args.word(2) + udyn::hit::key) = marker(args.word(1), args.word(3));
            ctx->f0.fl = f;
        };
        // The secondary sweep gets its hit slot as argument 1, not 2, and names no element or end
        // point. One fixed key is therefore enough to recognise its hit.
        own_behaviours()[udyn::udyn_sweepSecondaryCandidates_offset] = [](uint8_t* rdram, trelic_context* ctx) {
            guest_word(rdram, Arguments(rdram, ctx).word(1) + udyn::hit::key) = secondary_marker;
            ctx->f0.fl = secondary_answer();
        };
        spy_behaviours()[{isct_tag, isct::slot::hit_copy}] = [](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            for (uint32_t k = 0; k < udyn::hit::size; k += 4) {
                guest_word(rdram, args.word(0) + k) = guest_word(rdram, args.word(1) + k);
            }
        };
        // What the sweep and the preparation left is seen at a body's first move back to
        // its impact, or at hook 2 of the end passes (before the regathering clears it).
        const auto see_swept = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t b = Arguments(rdram, ctx).word(0);
            // A body with an impact comes through here more than once, first when moved back and
            // later at hook 2. try_emplace keeps the first snapshot, so the later call cannot
            // overwrite it with a state the impact passes have changed.
            swept_.try_emplace(b, Swept{ram.read_u32(b + udyn::body::contact_count), kept(b)});
        };
        own_behaviours()[udyn::udyn_callBodyHook2_offset] = see_swept;
        own_behaviours()[udyn::udyn_advanceToFraction_offset] = see_swept;
        world_ = zeroed(udyn::world::size);
        // The solver matrix is a table of row addresses, with each row its own zeroed block, and
        // the world holds the address of that table. The right-hand side is one more block of a
        // row's size.
        const uint32_t rows = zeroed(4 * udyn::solver_size);
        for (uint32_t i = 0; i < udyn::solver_size; ++i) {
            ram.write_u32(rows + 4 * i, zeroed(udyn::world::solver_row_bytes));
        }
        ram.write_u32(world_ + udyn::world::solver_matrix, rows);
        ram.write_u32(world_ + udyn::world::solver_vector, zeroed(udyn::world::solver_row_bytes));
    }

    /// A collider whose shape has elements of these kinds (a negative kind: disabled).
    uint32_t collider_with(const std::vector<int32_t>& kinds) {
        // Builds the chain the sweep follows: the collider points to a collision object, that to a
        // shape, and the shape holds parallel arrays of segment addresses and kind codes. The
        // index in `kinds` is the element number the sweeps report.
        const uint32_t shape = zeroed(isct::shape::size);
        ram.write_u32(shape + isct::shape::segment_count, static_cast<uint32_t>(kinds.size()));
        for (uint32_t k = 0; k < kinds.size(); ++k) {
            const uint32_t segment = zeroed(isct::segment::size);
            const bool disabled = kinds[k] < 0;
            ram.write_u32(segment + isct::segment::flags, disabled ? 0x8u | 0x1u : 0x1u);
            ram.write_u32(shape + isct::shape::segments + 4 * k, segment);
            // A disabled element gets kind 0, which has two end points in the module's table. If
            // the sweep passes it over, the flag must be the reason and not its kind.
            ram.write_u32(shape + isct::shape::codes + 4 * k, static_cast<uint32_t>(disabled ? 0 : kinds[k]));
        }
        const uint32_t object = zeroed(isct::collider::size);
        // This id is recognisable in the logs: it is expected as an argument of the terrain
        // gathering and of the call that orients a hit.
        ram.write_u32(object + isct::collider::terrain_id, 0x77);
        ram.write_u32(object + isct::collider::shape, shape);
        const uint32_t c = zeroed(udyn::collider::size);
        ram.write_u16(c + udyn::collider::enabled, 1);
        ram.write_u32(c + udyn::collider::collision_object, object);
        return c;
    }

    // Appends a body to the world, so bodies are stepped in the order they were added. A negative
    // mode gathers from the whole world, a positive one gathers pair hits, and zero takes part
    // passively, without being swept.
    uint32_t add_body(int32_t mode, std::vector<uint32_t> colliders) {
        const uint32_t b = zeroed(udyn::body::size);
        ram.write_u32(b + udyn::body::mode, static_cast<uint32_t>(mode));
        ram.write_u32(b + udyn::body::world, world_);
        // The display object comes from the body's index, so the first body has 0x40 and the
        // second 0x41. The gatherers are expected to receive this value as the body's identity.
        ram.write_u32(b + udyn::body::display_object, 0x40 + ram.read_u32(world_ + udyn::world::body_count));
        ram.write_u32(b + udyn::body::collider_count, static_cast<uint32_t>(colliders.size()));
        for (uint32_t j = 0; j < colliders.size(); ++j) {
            ram.write_u32(b + udyn::body::colliders + 4 * j, colliders[j]);
            // The link back from collider to body completes the pair, so either record leads to
            // the other.
            ram.write_u32(colliders[j] + udyn::collider::body, b);
        }
        const uint32_t n = ram.read_u32(world_ + udyn::world::body_count);
        ram.write_u32(world_ + udyn::world::bodies + 4 * n, b);
        ram.write_u32(world_ + udyn::world::body_count, n + 1);
        return b;
    }

    // The snapshots are cleared here but the call logs are not. A test that simulates twice and
    // counts calls must clear own_calls() in between, or it sees both runs together.
    void simulate() {
        swept_.clear();
        routine(udyn::udyn_worldSimulate_offset, {world_});
    }

    /// (element, end point) of each element sweep, in call order.
    std::vector<std::pair<uint32_t, uint32_t>> swept() const {
        std::vector<std::pair<uint32_t, uint32_t>> order;
        for (const OwnCall& call : own_calls_to(udyn::udyn_colliderSweepElement_offset)) {
            order.push_back({call.word(1), call.word(3)});
        }
        return order;
    }

    /// Contact record c: its hit slot index, element, end point and the kept hit's key.
    struct Kept {
        uint32_t slot;
        uint32_t element;
        uint32_t end_point;
        uint32_t key;
        bool operator==(const Kept&) const = default;
    };
    // Walks hit_count records, not contact_count, and finds each record's hit through its stored
    // address. The slot is the distance from the body's first hit divided by the hit size, so an
    // address one hit size further on gives slot 1.
    std::vector<Kept> kept(uint32_t b) {
        std::vector<Kept> out;
        for (uint32_t c = 0; c < ram.read_u32(b + udyn::body::hit_count); ++c) {
            const uint32_t record = b + udyn::body::contacts + udyn::body::contact_bytes * c;
            const uint32_t hit = ram.read_u32(record + udyn::contact::hit);
            out.push_back({(hit - (b + udyn::body::hits)) / udyn::body::hit_bytes,
                           ram.read_u32(record + udyn::contact::element),
                           ram.read_u16(record + udyn::contact::end_point), ram.read_u32(hit + udyn::hit::key)});
        }
        return out;
    }

    /// What a body held when the end passes began.
    struct Swept {
        uint32_t contact_count;
        std::vector<Kept> contacts;
    };
    // Throws for a body that reached neither hook 2 nor a move back, which is the case for a
    // passive body of mode 0.
    const Swept& at_end_passes(uint32_t b) { return swept_.at(b); }

    uint32_t world_ = 0;
    std::map<uint32_t, Swept> swept_;
};

// Three elements of kind 0 are swept in the order (0,0), (0,1), (1,0), (1,1), (2,0), (2,1), each
// answer being compared with the fraction kept so far. A difference within the tolerance adds a
// contact, a clearly earlier hit starts the list again, and a clearly later one is dropped. The
// fraction kept is the smallest of the tied ones.
TEST_F(DynamicsWorldSimulate, EarliestHitsTieWithinTheImagesToleranceAndAStrictlyEarlierOneReplacesThem) {
    ASSERT_EQ(image_float(udyn::state::earliest_hit_tolerance), 0.1f);
    struct Case {
        const char* name;
        std::vector<std::pair<std::pair<uint32_t, uint32_t>, float>> answers;
        float tolerance; // 0: the image's
        float fraction;
        std::vector<Kept> contacts;
    };
    // In the third case 0.55 is kept first, being well before the starting 1.0. Then 0.5 is 0.05
    // earlier, a tie, so it takes slot 1 and the fraction drops to 0.5. In the fourth, 0.3 is 0.2
    // before 0.5, so both earlier contacts go. In the last, 1.0625 lies within 0.1 of 1.0 but is
    // past the end of the step.
    const Case cases[] = {
        {"0.55 ties 0.5 within 0.1",
         {{{0, 0}, 0.5f}, {{1, 0}, 0.55f}},
         0.0f,
         0.5f,
         {{0, 0, 0, marker(0, 0)}, {1, 1, 0, marker(1, 0)}}},
        {"a tolerance of 0.01 keeps only 0.5",
         {{{0, 0}, 0.5f}, {{1, 0}, 0.55f}},
         0.01f,
         0.5f,
         {{0, 0, 0, marker(0, 0)}}},
        {"a later tie lowers the fraction",
         {{{0, 1}, 0.55f}, {{2, 0}, 0.5f}},
         0.0f,
         0.5f,
         {{0, 0, 1, marker(0, 1)}, {1, 2, 0, marker(2, 0)}}},
        {"0.5 - 2 eps replaces both, copied into slot 0",
         {{{0, 0}, 0.5f}, {{0, 1}, 0.55f}, {{2, 1}, 0.3f}},
         0.0f,
         0.3f,
         {{0, 2, 1, marker(2, 1)}}},
        {"0.65 is 0.15 after 0.5: no tie", {{{0, 0}, 0.5f}, {{1, 1}, 0.65f}}, 0.0f, 0.5f, {{0, 0, 0, marker(0, 0)}}},
        {"a hit at exactly 1.0 ties the empty step", {{{1, 1}, 1.0f}}, 0.0f, 1.0f, {{0, 1, 1, marker(1, 1)}}},
        {"above 1.0 is dropped", {{{1, 1}, 1.0625f}}, 0.0f, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sweep_answers().clear();
        for (const auto& [at, f] : c.answers) {
            sweep_answers()[at] = f;
        }
        if (c.tolerance != 0.0f) {
            // The tolerance is changed in the loaded image itself, so it would carry over to the
            // next case. It is put back right after the step, before any expectation is checked.
            cells().set_f32(udyn::state::earliest_hit_tolerance, c.tolerance);
        }
        // Starting the count again at zero makes the case's new body the only one in the world;
        // bodies of earlier cases keep their memory but are no longer listed.
        ram.write_u32(world_ + udyn::world::body_count, 0);
        const uint32_t b = add_body(-1, {collider_with({0, 0, 0})});
        simulate();
        cells().set_f32(udyn::state::earliest_hit_tolerance, 0.1f);
        EXPECT_EQ(float_at(b + udyn::body::fraction), c.fraction);
        EXPECT_EQ(at_end_passes(b).contacts, c.contacts);
        EXPECT_EQ(at_end_passes(b).contact_count, c.contacts.size());
    }
}

// The body has room for ten hits, and the limit stops the sweeping itself, not just the storing.
// Elements 0 to 4 use up the ten slots, so element 5 is not asked, nor is the secondary sweep,
// although its answer of 0.5 would tie.
TEST_F(DynamicsWorldSimulate, TenHitsFillTheBodyAndTheSweepsStopAsking) {
    // Six elements of kind 0, two end points each: twelve sweeps that all hit at 0.5.
    for (uint32_t k = 0; k < 6; ++k) {
        sweep_answers()[{k, 0}] = 0.5f;
        sweep_answers()[{k, 1}] = 0.5f;
    }
    secondary_answer() = 0.5f;
    const uint32_t b = add_body(-1, {collider_with({0, 0, 0, 0, 0, 0})});
    simulate();
    EXPECT_EQ(at_end_passes(b).contacts.size(), 10u);
    EXPECT_EQ(swept().size(), 10u);
    EXPECT_TRUE(own_calls_to(udyn::udyn_sweepSecondaryCandidates_offset).empty());
    // Slots are filled in sweep order, two for each element, so slot 9 belongs to element 4, end
    // point 1.
    EXPECT_EQ(at_end_passes(b).contacts.back(), (Kept{9, 4, 1, marker(4, 1)}));
}

// Kinds 1 and 2 both have one end point in the table but not the same one: kind 1 is swept at end
// point 1 and kind 2 at end point 0. Kind 0 is swept at both and kind 3 at none.
TEST_F(DynamicsWorldSimulate, EndPointsFollowTheTableAndSkipDisabledUnsweptAndRememberedOnes) {
    ASSERT_EQ(ram.read_u16(image() + udyn::state::end_points_per_element), 2u);
    ASSERT_EQ(ram.read_u16(image() + udyn::state::end_points_per_element + 2), 1u);
    ASSERT_EQ(ram.read_u16(image() + udyn::state::end_points_per_element + 4), 1u);
    const uint32_t first = collider_with({0, 1, 3, -1, 2});
    const uint32_t second = collider_with({1});
    const uint32_t b = add_body(-1, {first, second});
    // A remembered touch of element 0, end point 1 (of the other collider: not compared).
    ram.write_u32(b + udyn::body::touch_count, 1);
    ram.write_u32(b + udyn::body::touch_elements, 0);
    ram.write_u16(b + udyn::body::touch_end_points, 1);
    ram.write_u32(b + udyn::body::touch_colliders, second);

    simulate();
    using Swept = std::vector<std::pair<uint32_t, uint32_t>>;
    // The last pair comes from the second collider, whose numbering starts again at element 0. The
    // remembered touch has no effect yet, because the body's skip_known_touches is still zero.
    EXPECT_EQ(swept(), (Swept{{0, 0}, {0, 1}, {1, 1}, {4, 0}, {0, 1}}));
    const std::vector<OwnCall> secondary = own_calls_to(udyn::udyn_sweepSecondaryCandidates_offset);
    // There is one secondary sweep for the body, not one for each of its two colliders. As all
    // element sweeps missed, it is handed the first hit slot.
    ASSERT_EQ(secondary.size(), 1u);
    EXPECT_EQ(secondary[0].word(0), b);
    EXPECT_EQ(secondary[0].word(1), b + udyn::body::hits);

    // The log is emptied so that the second list holds the second run alone.
    own_calls().clear();
    ram.write_u16(b + udyn::body::skip_known_touches, 1);
    simulate();
    // Both (0,1) sweeps are gone, the first collider's as well as the second's, although the touch
    // was recorded for the second. The match goes by element and end point.
    EXPECT_EQ(swept(), (Swept{{0, 0}, {1, 1}, {4, 0}}));
}

// 0.7 lies 0.05 before the element's 0.75, so it ties, takes slot 1 and lowers the fraction to
// 0.7. The second record is filled with odd values beforehand, so finding them again shows that
// the step left its element and end point unwritten.
TEST_F(DynamicsWorldSimulate, TheSecondarySweepKeepsItsHitWithoutNamingAnElement) {
    sweep_answers()[{0, 1}] = 0.75f;
    secondary_answer() = 0.7f;
    const uint32_t b = add_body(-1, {collider_with({0})});
    const uint32_t second_record = b + udyn::body::contacts + udyn::body::contact_bytes;
    ram.write_u32(second_record + udyn::contact::element, 0x5A5A);
    ram.write_u16(second_record + udyn::contact::end_point, 0x77);
    simulate();
    EXPECT_EQ(float_at(b + udyn::body::fraction), 0.7f);
    EXPECT_EQ(at_end_passes(b).contacts,
              (std::vector<Kept>{{0, 0, 1, marker(0, 1)}, {1, 0x5A5A, 0x77, secondary_marker}}));
    // The collider is the one identifying field that the step does fill in for a secondary hit.
    EXPECT_EQ(ram.read_u32(second_record + udyn::contact::collider), ram.read_u32(b + udyn::body::colliders));

    // Its fraction has no bound of 1.0: 1.05 still ties a step without hits.
    secondary_answer() = 1.05f;
    // Without element hits the secondary answer meets the starting fraction of 1.0. It is 0.05
    // later and so a tie, which adds a contact but does not raise the fraction.
    sweep_answers().clear();
    simulate();
    EXPECT_EQ(float_at(b + udyn::body::fraction), 1.0f);
    EXPECT_EQ(at_end_passes(b).contacts.size(), 1u);
}

TEST_F(DynamicsWorldSimulate, GatheringFollowsTheModeAndCountersStartAtZero) {
    // Each gatherer adds to its pool's count, so the first indices show the order.
    const auto adds = [](uint32_t counter, uint32_t n) {
        return [counter, n](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::GuestRecord w(rdram, Arguments(rdram, ctx).word(0));
            w.set_u16(counter, static_cast<uint16_t>(w.u16(counter) + n));
            ctx->r2 = n;
        };
    };
    own_behaviours()[udyn::udyn_gatherPairCandidates_offset] = adds(udyn::world::pair_count, 2);
    own_behaviours()[udyn::udyn_gatherObjectHits_offset] = adds(udyn::world::object_pool_count, 3);
    // One call fills two pools, adding 4 polygons and 5 secondary candidates, but returns 4. The
    // secondary length of 5 expected below therefore cannot be the returned value; it has to come
    // from the counter.
    own_behaviours()[udyn::udyn_gatherTerrainCandidates_offset] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::GuestRecord w(rdram, Arguments(rdram, ctx).word(0));
        w.set_u16(udyn::world::terrain_polygon_count,
                  static_cast<uint16_t>(w.u16(udyn::world::terrain_polygon_count) + 4));
        w.set_u16(udyn::world::secondary_count, static_cast<uint16_t>(w.u16(udyn::world::secondary_count) + 5));
        ctx->r2 = 4;
    };
    // This one returns 6 and leaves the counters alone. The partnered body's pair length is thus
    // the returned value, and the passive body after it still starts its pair range at 2.
    own_behaviours()[udyn::udyn_gatherPairHits_offset] = [](uint8_t*, trelic_context* ctx) { ctx->r2 = 6; };
    // Leftovers of 9 in the counters would make the first body's ranges start at 9; the zeros
    // expected for it below prove that the step resets them first.
    for (const uint32_t counter :
         {udyn::world::terrain_polygon_count, udyn::world::secondary_count, udyn::world::object_pool_count,
          udyn::world::object_face_count, udyn::world::pair_count, udyn::world::pair_face_count}) {
        ram.write_u16(world_ + counter, 9);
    }
    const uint32_t whole = add_body(-1, {collider_with({0})});
    const uint32_t partnered = add_body(1, {collider_with({0})});
    const uint32_t passive = add_body(0, {collider_with({0})});
    const uint32_t still = add_body(-1, {});
    // These values differ from what a fresh sweep would set, so finding the fraction and the
    // handled mark unchanged shows that a body without colliders is passed over.
    ram.write_u32(still + udyn::body::fraction, bits(0.25f));
    ram.write_u32(still + udyn::body::hit_count, 3);
    ram.write_u16(still + udyn::body::impact_handled, 1);
    for (const uint32_t b : {whole, partnered, passive, still}) {
        ram.write_u32(b + udyn::body::link_count, 2);
        ram.write_u16(b + udyn::body::collision_result, 2);
        ram.write_u32(b + udyn::body::swept_margin, bits(0.375f));
    }

    simulate();
    const std::vector<OwnCall> pairs = own_calls_to(udyn::udyn_gatherPairCandidates_offset);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].registers(), (std::array<uint32_t, 4>{world_, 0x40, whole + udyn::body::sphere, 0}));
    const OwnCall objects = own_calls_to(udyn::udyn_gatherObjectHits_offset).at(0);
    EXPECT_EQ(objects.registers(), (std::array<uint32_t, 4>{world_, whole + udyn::body::start_position,
                                                  whole + udyn::body::position, 0x40}));
    const OwnCall terrain = own_calls_to(udyn::udyn_gatherTerrainCandidates_offset).at(0);
    // Comparing the fourth register with itself leaves it unchecked while the other three are
    // still compared in one go. The same form is used wherever an argument does not matter.
    EXPECT_EQ(terrain.registers(), (std::array<uint32_t, 4>{world_, 0x77, whole + udyn::body::sphere, terrain.word(3)}));
    ASSERT_EQ(own_calls_to(udyn::udyn_gatherPairHits_offset).size(), 1u);
    EXPECT_EQ(own_calls_to(udyn::udyn_gatherPairHits_offset)[0].word(0), partnered);

    struct Ranges {
        uint32_t b;
        std::array<uint16_t, 8> first_and_length; // terrain, secondary, object, pair firsts; lengths
    };
    // The whole-world body starts all four pools at 0 and takes 4, 5, 3 and 2 entries. The two
    // bodies after it start where it ended, at 4, 5, 3 and 2, and have length 0 except for the
    // partnered body's 6 pair hits.
    const Ranges ranges[] = {
        {whole, {0, 0, 0, 0, 4, 5, 3, 2}}, {partnered, {4, 5, 3, 2, 0, 0, 0, 6}}, {passive, {4, 5, 3, 2, 0, 0, 0, 0}}};
    for (const Ranges& r : ranges) {
        for (uint32_t k = 0; k < 8; ++k) {
            EXPECT_EQ(ram.read_u16(r.b + udyn::body::terrain_first + 2 * k), r.first_and_length[k])
                << "body " << r.b << " field " << k;
        }
    }
    const std::vector<OwnCall> selected = own_calls_to(udyn::udyn_selectCandidateRanges_offset);
    ASSERT_EQ(selected.size(), 3u);
    // This is the partnered body's call: its object range starts at 3 with length 0, and its pair
    // range starts at 2.
    EXPECT_EQ(selected[1].registers(), (std::array<uint32_t, 4>{world_, 3, 0, 2}));

    // The passive body's collider is updated but not swept; the one without colliders is
    // left as it was apart from its link count and collision result.
    EXPECT_EQ(own_calls_to(udyn::udyn_updateCollider_offset).size(), 3u);
    // The whole-world and the partnered body have one element of kind 0 each, so two bodies times
    // two end points gives four sweeps.
    EXPECT_EQ(own_calls_to(udyn::udyn_colliderSweepElement_offset).size(), 4u);
    EXPECT_EQ(float_at(still + udyn::body::fraction), 0.25f);
    EXPECT_EQ(ram.read_u32(still + udyn::body::hit_count), 0u); // cleared by the end passes
    EXPECT_EQ(ram.read_u16(still + udyn::body::impact_handled), 1u);
    for (const uint32_t b : {whole, partnered, passive, still}) {
        EXPECT_EQ(ram.read_u32(b + udyn::body::link_count), 0u);
        EXPECT_EQ(ram.read_u16(b + udyn::body::collision_result), 0u);
    }
    // Each swept body's sweep speed is its speed; the preparation clears it.
    const std::vector<SpyCall> speeds = calls_to(isct_tag, isct::slot::set_pass_threshold);
    ASSERT_EQ(speeds.size(), 4u);
    EXPECT_EQ(speeds.back().f12, -1.0f);
}

TEST_F(DynamicsWorldSimulate, PreparationOrientsAllButFlaggedHitsAndClassifiesEveryContact) {
    sweep_answers()[{0, 0}] = 0.5f;
    sweep_answers()[{0, 1}] = 0.5f;
    // Replaces the fixture's sweep: both end points hit at 0.5, but the second one's hit carries
    // flag 2. Preparation must then orient slot 0 alone and still classify both contacts.
    own_behaviours()[udyn::udyn_colliderSweepElement_offset] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        guest_word(rdram, args.word(2) + udyn::hit::flag) = args.word(3) == 1 ? 2u : 0u;
        ctx->f0.fl = 0.5f;
    };
    const uint32_t b = add_body(-1, {collider_with({0})});
    simulate();
    const std::vector<SpyCall> oriented = calls_to(isct_tag, isct::slot::hit_face_towards);
    ASSERT_EQ(oriented.size(), 1u);
    EXPECT_EQ(oriented[0].registers(),
              (std::array<uint32_t, 4>{b + udyn::body::hits, b + udyn::body::start_position, 0x77, oriented[0].word(3)}));
    const std::vector<OwnCall> classified = own_calls_to(udyn::udyn_classifyContact_offset);
    ASSERT_EQ(classified.size(), 2u);
    EXPECT_EQ(classified[1].word(0), world_);
    EXPECT_EQ(classified[1].word(1), b + udyn::body::contacts + udyn::body::contact_bytes);
}

// With no hits the impact passes have nothing to do, which leaves the end passes to be seen alone:
// reporting crossings, hook 2, regathering and the closing attempts, each choosing its bodies by
// mode.
TEST_F(DynamicsWorldSimulate, EndPassesReportEarlierCrossingsRegatherAndResolveByMode) {
    const uint32_t c = collider_with({0});
    const uint32_t whole = add_body(-1, {c});
    const uint32_t partnered = add_body(2, {collider_with({0})});
    const uint32_t passive = add_body(0, {collider_with({0})});
    // Nothing is hit, so no impact pass runs and every fraction stays 1.0. Two crossings
    // recorded by the sweep of the whole-world body's collider: one before its fraction
    // and one at it.
    own_behaviours()[udyn::udyn_updateCollider_offset] = [c](uint8_t* rdram, trelic_context* ctx) {
        if (Arguments(rdram, ctx).word(0) != c) {
            return;
        }
        const uint32_t object = guest_word(rdram, c + udyn::collider::collision_object);
        game::kit::GuestRecord(rdram, object).set_u16(isct::collider::touched_count, 2);
        guest_put_f32(rdram, object + isct::collider::touched_t, 1.0f);
        guest_put_f32(rdram, object + isct::collider::touched_t + 4, 0.25f);
    };
    // Marked as having received impulses: the collision pass after them, positive mode first.
    for (const uint32_t b : {whole, partnered, passive}) {
        ram.write_u16(b + udyn::body::step_cleared, 1);
        ram.write_u32(b + udyn::body::swept_margin, bits(0.375f));
    }

    simulate();
    const std::vector<OwnCall> events = own_calls_to(udyn::udyn_colliderNotifyEvent_offset);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].word(0), c);
    // Index 1 is the crossing at 0.25, which lies before the body's fraction of 1.0. Index 0 is at
    // exactly 1.0 and is not reported, so the comparison is strict.
    EXPECT_EQ(events[0].word(1), 1u);
    std::vector<uint32_t> hooked;
    for (const OwnCall& call : own_calls_to(udyn::udyn_callBodyHook2_offset)) {
        hooked.push_back(call.word(0));
    }
    EXPECT_EQ(hooked, (std::vector<uint32_t>{whole, partnered}));

    const std::vector<OwnCall> spheres = own_calls_to(udyn::udyn_sphereFromBox_offset);
    const std::vector<OwnCall> regathered = own_calls_to(udyn::udyn_gatherBodyContacts_offset);
    ASSERT_EQ(regathered.size(), 3u);
    EXPECT_EQ(spheres[2].registers(), (std::array<uint32_t, 4>{spheres[2].word(0), passive + udyn::body::start_position,
                                                     passive + udyn::body::position, bits(0.375f)}));
    // The regathering gets the address that the sphere call received as its first argument, so the
    // sphere just built is the region searched. That sphere spans the start and end positions,
    // widened by the body's swept margin, for the passive body too.
    EXPECT_EQ(regathered[2].registers(), (std::array<uint32_t, 4>{passive, spheres[2].word(0), 1, regathered[2].word(3)}));
    EXPECT_EQ(own_calls_to(udyn::udyn_callBodyHook6_offset).size(), 3u);
    for (const uint32_t b : {whole, partnered, passive}) {
        EXPECT_EQ(ram.read_u32(b + udyn::body::hit_count), 0u);
        EXPECT_EQ(ram.read_u32(b + udyn::body::contact_count), 0u);
        EXPECT_EQ(ram.read_u16(b + udyn::body::step_cleared), 0u);
    }

    // No impact pass handled them: the second attempt from the start pose for the two
    // that take part, then the collision pass after impulses, positive mode first.
    const std::vector<OwnCall> second = own_calls_to(udyn::udyn_finishCollisionStep_offset);
    // The second attempt and the collision pass are chosen separately: a body gets the first
    // because no impact pass handled it and the second because it was marked beforehand. The
    // passive body gets neither, marked or not.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].registers(),
              (std::array<uint32_t, 4>{whole, whole + udyn::body::start_pose, whole + udyn::body::start_velocity,
                                       whole + udyn::body::start_angular_velocity}));
    std::vector<uint32_t> resolved;
    for (const OwnCall& call : own_calls_to(udyn::udyn_runBodyCollision_offset)) {
        resolved.push_back(call.word(0));
    }
    // The partnered body was added second but comes first, so the order goes by mode and not by
    // position in the world.
    EXPECT_EQ(resolved, (std::vector<uint32_t>{partnered, whole}));
    // Last, the collision module's candidate selection is cleared.
    const std::vector<SpyCall> selections = calls_to(isct_tag, isct::slot::set_local_mode);
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back().registers(), (std::array<uint32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(spy_calls().back().slot, isct::slot::set_local_mode);
}

/// The impact passes on stand-ins: each body's element 0 hits at the fraction its collider
/// is given, and the impulse distribution marks the bodies of the pass's contacts as a
/// test says, with the pending changes it gives.
class ImpactPasses : public DynamicsWorldSimulate {
protected:
    // The mark is written to step_cleared. With 1 the body takes the pending changes and moves on
    // for the rest of the step; with 2 it goes back to its saved end of step and the changes are
    // ignored. The default is an impulse of 1 along x.
    struct Response {
        uint16_t mark = 1;
        std::array<float, 3> linear{1.0f, 0.0f, 0.0f};
        std::array<float, 3> angular{0.0f, 0.0f, 0.0f};
    };

    void SetUp() override {
        // The base SetUp has to come first, because it installs its own sweep behaviour, which the
        // one below replaces.
        DynamicsWorldSimulate::SetUp();
        own_behaviours()[udyn::udyn_colliderSweepElement_offset] = [this](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            // Hits are looked up by collider, so each body can have its own moment of impact.
            // Element 0 at end point 0 is the one that hits; the other end point misses with 2.0.
            const auto found = hit_at_.find(args.word(0));
            ctx->f0.fl = found != hit_at_.end() && args.word(1) == 0 && args.word(3) == 0 ? found->second : 2.0f;
        };
        own_behaviours()[udyn::udyn_applyContactImpulses_offset] = [this](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            const game::kit::GuestRecord w(rdram, args.word(0));
            // Goes through the contacts listed in the world for this pass, so bodies of other
            // passes are left alone. The changes are stored, not added up, so a body with several
            // contacts still ends with a single response.
            for (int32_t i = 0; i < w.s32(udyn::world::contact_count); ++i) {
                const uint32_t b = udyn::contact_body(rdram, w.u32(udyn::world::contacts + 4u * static_cast<uint32_t>(i)));
                const Response r = responses_.count(b) != 0 ? responses_.at(b) : Response{};
                ram.write_u16(b + udyn::body::step_cleared, r.mark);
                put_floats(b + udyn::body::pending_velocity, {r.linear[0], r.linear[1], r.linear[2]});
                put_floats(b + udyn::body::pending_angular_velocity, {r.angular[0], r.angular[1], r.angular[2]});
            }
            ctx->r2 = args.word(2); // no contact switched to sticking
        };
        own_behaviours()[udyn::udyn_integratePose_offset] = [this](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            // The call log holds the four register arguments only, and the time to move is
            // argument 8. It has to be read here while the call is in progress. The body is found
            // by taking the pose field's offset off the pose address.
            moved_on_.push_back({args.word(1) - udyn::body::pose, std::bit_cast<float>(args.word(8))});
        };
        own_behaviours()[udyn::udyn_runBodyCollision_offset] = [this](uint8_t* rdram, trelic_context* ctx) {
            // Argument 5 is also outside the logged registers. The value of the last call is what
            // remains, and -1 would mean that no call came.
            last_fraction_ = std::bit_cast<float>(Arguments(rdram, ctx).word(5));
        };
    }

    // The body has mode -1 and one collider with a single element of kind 0, so a fraction of up
    // to 1.0 gives it exactly one contact, its record 0.
    uint32_t body_hitting_at(float f) {
        const uint32_t c = collider_with({0});
        hit_at_[c] = f;
        return add_body(-1, {c});
    }

    std::vector<std::pair<uint32_t, float>> moved_back() const {
        std::vector<std::pair<uint32_t, float>> out;
        for (const OwnCall& call : own_calls_to(udyn::udyn_advanceToFraction_offset)) {
            // Checks each logged move as it is collected: the time passed along must be the time
            // step multiplied by the fraction.
            EXPECT_EQ(std::bit_cast<float>(call.word(2)), time_step() * std::bit_cast<float>(call.word(1)));
            out.push_back({call.word(0), std::bit_cast<float>(call.word(1))});
        }
        return out;
    }
    std::vector<uint32_t> called_for(uint32_t offset) const {
        std::vector<uint32_t> out;
        for (const OwnCall& call : own_calls_to(offset)) {
            out.push_back(call.word(0));
        }
        return out;
    }
    uint32_t contact_of(uint32_t b, uint32_t c) const { return b + udyn::body::contacts + udyn::body::contact_bytes * c; }
    // Taken from the loaded image, so the expected times are worked out from the same constant the
    // module uses.
    float time_step() const { return image_float(udyn::state::time_step); }

    std::map<uint32_t, float> hit_at_;
    std::map<uint32_t, Response> responses_;
    std::vector<std::pair<uint32_t, float>> moved_on_;
    float last_fraction_ = -1.0f;
};

// The body with the earliest hit is added last, so the order of the moves must come from the
// fractions. The 0.25 pass runs first with one contact, followed by one pass at 0.5 that handles
// the other two bodies together.
TEST_F(ImpactPasses, EqualFractionsShareAPassAndEarlierPassesComeFirstEachBodyFinishedOnce) {
    const uint32_t first = body_hitting_at(0.5f);
    const uint32_t second = body_hitting_at(0.5f);
    const uint32_t earliest = body_hitting_at(0.25f);
    simulate();

    using Moves = std::vector<std::pair<uint32_t, float>>;
    EXPECT_EQ(moved_back(), (Moves{{earliest, 0.25f}, {first, 0.5f}, {second, 0.5f}}));
    // Each pass prepares its own contacts at its fraction and gives each a row.
    const std::vector<OwnCall> prepared = own_calls_to(udyn::udyn_contactPrepare_offset);
    ASSERT_EQ(prepared.size(), 3u);
    EXPECT_EQ(prepared[0].registers(), (std::array<uint32_t, 4>{contact_of(earliest, 0), 1, bits(0.25f), prepared[0].word(3)}));
    EXPECT_EQ(prepared[2].registers(), (std::array<uint32_t, 4>{contact_of(second, 0), 1, bits(0.5f), prepared[2].word(3)}));
    const std::vector<OwnCall> rows = own_calls_to(udyn::udyn_addContactRow_offset);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].registers(), (std::array<uint32_t, 4>{world_, contact_of(second, 0), 1, rows[2].word(3)}));

    // The earliest body moves on for the time its pass left and is not moved on again by
    // the later pass; each took its pending change once.
    const float dt = time_step();
    using MovedOn = std::vector<std::pair<uint32_t, float>>;
    // The time left is written as dt - dt * f so that the floats can be compared exactly. At 0.25
    // three quarters of the step remain, at 0.5 one half.
    EXPECT_EQ(moved_on_, (MovedOn{{earliest, dt - dt * 0.25f}, {first, dt - dt * 0.5f}, {second, dt - dt * 0.5f}}));
    for (const uint32_t b : {first, second, earliest}) {
        // The bodies started at rest, so a velocity of exactly 1 means the pending change was
        // added once; a second helping in the later pass would give 2. The pending fields are
        // emptied after use.
        EXPECT_EQ(floats_at(b + udyn::body::velocity, 3), (std::vector<float>{1.0f, 0.0f, 0.0f}));
        EXPECT_EQ(floats_at(b + udyn::body::pending_velocity, 3), (std::vector<float>{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(ram.read_u16(b + udyn::body::impact_handled), 1u);
    }
    // Bodies that took impulses have no second attempt; their collision pass starts from
    // the last pass's fraction.
    EXPECT_TRUE(own_calls_to(udyn::udyn_finishCollisionStep_offset).empty());
    EXPECT_EQ(called_for(udyn::udyn_runBodyCollision_offset), (std::vector<uint32_t>{first, second, earliest}));
    // The last collision pass is for the body that hit at 0.25, since this round follows the order
    // of the world. It still starts from 0.5, the fraction of the last impact pass, not from its
    // own.
    EXPECT_EQ(last_fraction_, 0.5f);
}

// Three bodies share one pass at 0.5 and get different responses: no impulse, a change exactly at
// the limit, and one just below it. The limit is exclusive: 24.0 is dropped and 23.5 is applied.
TEST_F(ImpactPasses, ABodyWithoutImpulseReturnsToItsEndOfStepAndTooLargeAChangeIsDropped) {
    const uint32_t resting = body_hitting_at(0.5f);
    const uint32_t too_fast = body_hitting_at(0.5f);
    const uint32_t applied = body_hitting_at(0.5f);
    const float limit = image_float(udyn::state::largest_applied_impulse);
    ASSERT_EQ(limit, 24.0f);
    responses_[resting] = {2, {9.0f, 9.0f, 9.0f}, {}};
    // The angular part is small, yet it is dropped together with the linear one; the body keeps
    // its old spin of 0.25.
    responses_[too_fast] = {1, {limit, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}};
    responses_[applied] = {1, {0.0f, limit - 0.5f, 0.0f}, {0.0f, 0.0f, 2.0f}};
    for (const uint32_t b : {resting, too_fast, applied}) {
        put_floats(b + udyn::body::velocity, {0.5f, 0.0f, 0.0f});
        put_floats(b + udyn::body::angular_velocity, {0.0f, 0.0f, 0.25f});
    }
    // What the move back saved of the resting body's end of step.
    const std::vector<float> end_pose = moved_pose(1.0f, 2.0f, 3.0f);
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(resting + udyn::body::saved_pose + 4 * k, bits(end_pose[k]));
    }
    put_floats(resting + udyn::body::saved_velocity, {4.0f, 0.0f, 0.0f});
    put_floats(resting + udyn::body::saved_angular_velocity, {0.0f, 1.0f, 0.0f});
    simulate();

    EXPECT_EQ(float_at(resting + udyn::body::fraction), 1.0f);
    EXPECT_EQ(matrix_at(resting + udyn::body::pose), end_pose);
    EXPECT_EQ(floats_at(resting + udyn::body::velocity, 3), (std::vector<float>{4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(floats_at(resting + udyn::body::angular_velocity, 3), (std::vector<float>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(floats_at(too_fast + udyn::body::velocity, 3), (std::vector<float>{0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(floats_at(too_fast + udyn::body::angular_velocity, 3), (std::vector<float>{0.0f, 0.0f, 0.25f}));
    EXPECT_EQ(floats_at(applied + udyn::body::velocity, 3), (std::vector<float>{0.5f, limit - 0.5f, 0.0f}));
    // The old 0.25 plus the pending 2.0: changes are added to the current velocities and do not
    // replace them.
    EXPECT_EQ(floats_at(applied + udyn::body::angular_velocity, 3), (std::vector<float>{0.0f, 0.0f, 2.25f}));
    // Both marked bodies move on, the dropped change or not; the resting one does not.
    ASSERT_EQ(moved_on_.size(), 2u);
    EXPECT_EQ(moved_on_[0].first, too_fast);
    EXPECT_EQ(moved_on_[1].first, applied);
    EXPECT_EQ(called_for(udyn::udyn_callBodyHook2_offset), (std::vector<uint32_t>{resting, too_fast, applied}));
    // The resting body has its second attempt; the other two their collision pass.
    EXPECT_EQ(called_for(udyn::udyn_finishCollisionStep_offset), std::vector<uint32_t>{resting});
    EXPECT_EQ(called_for(udyn::udyn_runBodyCollision_offset), (std::vector<uint32_t>{too_fast, applied}));
}

// The partner would be moved back twice, once as the other side of the first body's contact and
// once for its own hit at the same moment. A second move would start from a pose already at the
// impact, so one move for each body is expected.
TEST_F(ImpactPasses, APartnerBodyMovesBackOnceAndRememberedTouchesJoinThePass) {
    const uint32_t b = body_hitting_at(0.5f);
    const uint32_t partner = body_hitting_at(0.5f);
    // The body's hit is against the partner body, which also hits at 0.5 itself.
    own_behaviours()[udyn::udyn_classifyContact_offset] = [b, partner](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t record = Arguments(rdram, ctx).word(1);
        // Only the first body's contact is turned into a hit on the partner; the partner's own
        // contact is left as it was.
        if (udyn::contact_body(rdram, record) == b) {
            game::kit::guest_put_u16(rdram, record + udyn::contact::against, udyn::contact::other_body);
            guest_word(rdram, record + udyn::contact::other) = partner;
        }
    };
    // One remembered touch of the body's collider, still touching when probed again.
    const uint32_t c = ram.read_u32(b + udyn::body::colliders);
    // With this set the sweep leaves out end point 1, so that touch can join the pass only by
    // being probed again at the moment of impact.
    ram.write_u16(b + udyn::body::skip_known_touches, 1);
    ram.write_u32(b + udyn::body::touch_count, 1);
    ram.write_u32(b + udyn::body::touch_colliders, c);
    ram.write_u32(b + udyn::body::touch_elements, 0);
    ram.write_u16(b + udyn::body::touch_end_points, 1);
    ram.write_u32(b + udyn::body::contact_tolerance, bits(0.25f));
    float reach = 0.0f;
    own_behaviours()[udyn::udyn_colliderProbe_offset] = [&reach](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        reach = std::bit_cast<float>(args.word(6));
        // Argument 4 is the end point; answering 1 for end point 1 reports that the touch still
        // holds.
        ctx->r2 = args.word(4) == 1 ? 1 : 0;
    };
    simulate();

    using Moves = std::vector<std::pair<uint32_t, float>>;
    EXPECT_EQ(moved_back(), (Moves{{b, 0.5f}, {partner, 0.5f}}));
    // The probe reaches a little beyond the body's own tolerance of 0.25, by a constant taken from
    // the module's image.
    EXPECT_EQ(reach, 0.25f + image_float(udyn::state::least_diagonal));
    const std::vector<OwnCall> probes = own_calls_to(udyn::udyn_colliderProbe_offset);
    ASSERT_EQ(probes.size(), 1u);
    // The body's swept hit is in slot 0, so the probed touch is written to slot 1. Its contact is
    // listed right after the swept one and before the partner's.
    const uint32_t slot = b + udyn::body::hits + udyn::body::hit_bytes;
    EXPECT_EQ(probes[0].registers(), (std::array<uint32_t, 4>{c, 0, slot, probes[0].word(3)}));
    // The re-tested touch is the pass's second contact of the body, oriented like a hit.
    const std::vector<OwnCall> rows = own_calls_to(udyn::udyn_addContactRow_offset);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].word(1), contact_of(b, 1));
    EXPECT_EQ(rows[2].word(1), contact_of(partner, 0));
    EXPECT_EQ(ram.read_u32(contact_of(b, 1) + udyn::contact::hit), slot);
    EXPECT_EQ(ram.read_u16(contact_of(b, 1) + udyn::contact::end_point), 1u);
    bool oriented = false;
    for (const SpyCall& call : calls_to(isct_tag, isct::slot::hit_face_towards)) {
        oriented = oriented || call.word(0) == slot;
    }
    EXPECT_TRUE(oriented);
}

// The limit is on contacts, not on bodies: the world lists 20 and adds 20 rows, while all three
// bodies are still moved back to the impact.
TEST_F(ImpactPasses, AtMostTwentyContactsEnterAPass) {
    // Three bodies of ten hits each at one moment: 30 contacts, of which 20 are listed.
    own_behaviours()[udyn::udyn_colliderSweepElement_offset] = [](uint8_t*, trelic_context* ctx) { ctx->f0.fl = 0.5f; };
    secondary_answer() = 2.0f;
    for (int n = 0; n < 3; ++n) {
        add_body(-1, {collider_with({0, 0, 0, 0, 0})});
    }
    simulate();
    EXPECT_EQ(ram.read_u32(world_ + udyn::world::contact_count), 20u);
    EXPECT_EQ(own_calls_to(udyn::udyn_addContactRow_offset).size(), 20u);
    EXPECT_EQ(own_calls_to(udyn::udyn_advanceToFraction_offset).size(), 3u);
}

// Even an empty world updates its bounds, then clears the sweep speed with -1.0 and the candidate
// selection, in that order, so nothing from an earlier step stays set in the collision module.
TEST_F(DynamicsWorldSimulate, AWorldWithoutBodiesRefreshesBoundsAndClearsTheSpeedAndTheSelection) {
    simulate();
    EXPECT_EQ(own_call_order(), std::vector<uint32_t>{udyn::udyn_worldUpdateBounds_offset});
    ASSERT_EQ(spy_calls().size(), 2u);
    EXPECT_EQ(spy_calls()[0].slot, isct::slot::set_pass_threshold);
    EXPECT_EQ(spy_calls()[0].f12, -1.0f);
    EXPECT_EQ(spy_calls()[1].slot, isct::slot::set_local_mode);
}

} // namespace
} // namespace dynamics_world_simulate_test
} // namespace engine_test
