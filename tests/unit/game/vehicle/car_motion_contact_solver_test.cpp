// The car contact solver: its impulses against a C rendering of the solve compiled for MIPS
// and run under qemu-mips, bit for bit; the table of its other ways (no probes, misses and
// water, the settled projection, the righting hold, the car-contact hold, the yaw lock and
// the wall hold); the car-to-car flag pass; and the contact velocity guard beside it.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "car_motion_world.h"
#include "module_toolchain.h"

namespace car_motion_contact_solver_test {
namespace {

using namespace vehicle_test;
namespace udyn_slot = game::engine::dynamics::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace text_slot = game::engine::texture_binding::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace body_contact = game::vehicle::car_motion::body_contact;
namespace owner_field = game::vehicle::car_motion::owner;
using game::kit::Arguments;

// Every vector write collected by handed() must name this handle, so a write to another body fails
// the test even when its numbers are right.
constexpr uint32_t body_handle = 0x80612340u;
// This is 23/32, which a float holds exactly. That lets the impulse test compare it with the
// length printed by the C program using plain equality.
constexpr float probe_length = 0.71875f;

// The scripted answer to one collision query. A default probe misses. Setting hit alone gives a
// hit of kind 2 halfway along the segment, with the normal pointing straight up.
struct Probe {
    bool hit = false;
    int32_t kind = 2;
    float fraction = 0.5f;
    std::array<float, 3> normal = {0.0f, 0.0f, 1.0f};
};

using Vec = std::array<float, 3>;

// Runs the real routines on one car while spies stand in for the dynamics, collision, terrain and
// texture modules. A test sets what the spies answer, runs a routine, then checks both the vectors
// handed to the dynamics and the values kept in the car record.
class ContactSolver : public CarMotionWorld {
protected:
    // The base set-up has to come first, since the owner, the car and the spies used below depend
    // on it. The state left here lets the solver run: one body contact, the hold state on, no
    // ground wheels and both wall timers at zero.
    void SetUp() override {
        CarMotionWorld::SetUp();
        owner_ = new_owner(5);
        r_ = create_car(owner_);
        ram.write_u32(r_ + car::dynamics_body, body_handle);
        const game::kit::GuestRecord p = params_of(r_);
        p.set_f32(params::rest_offset, probe_length);
        p.set_f32(params::travel_positive, 0.0f);
        // The default velocity in the table further down has a component of 4.0, which puts it
        // above this speed. The case that settles because the car is fast relies on that.
        p.set_f32(params::bypass_speed, 3.0f);
        ram.write_u16(r_ + car::state, 1);
        ram.write_u16(r_ + car::hold_state, 1);
        ram.write_u16(r_ + car::body_contact_count, 1);
        ram.write_u16(r_ + car::ground_wheel_count, 0);
        ram.write_u16(r_ + car::partial_contact_frames, 0);
        put_floats(r_ + car::ground_normal, {0.0f, 0.0f, 1.0f});
        put_floats(r_ + car::wall_timer_front, {0.0f});
        put_floats(r_ + car::wall_timer_rear, {0.0f});
        // Writes the pose as 16 consecutive floats to the address in the third argument.
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t out = Arguments(rdram, ctx).word(2);
            for (uint32_t i = 0; i < 16; ++i) {
                game::kit::guest_put_f32(rdram, out + 4 * i, pose_[i]);
            }
        };
        // The second argument selects the vector: 17 is the linear velocity, and any other value
        // is answered with the spin. The writes use the same numbering, 17 for linear and 18 for
        // spin.
        spy_behaviours()[{udyn_tag, udyn_slot::get_body_vector}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            const Vec& v = args.word(1) == 17 ? dynamics_v_ : dynamics_w_;
            for (uint32_t i = 0; i < 3; ++i) {
                game::kit::guest_put_f32(rdram, args.word(2) + 4 * i, v[i]);
            }
        };
        spy_behaviours()[{isct_tag, isct_slot::segment_nearest_within}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            // Probes are handed out by query order, so the first query gets probes_[0], the second
            // probes_[1], and so on. The counter moves on after a miss too, which keeps later
            // answers lined up with their wheels.
            const Probe& probe = probes_[queries_++ % 4];
            if (!probe.hit) {
                return;
            }
            // The fifth argument is the address of the hit record. The kind, fraction and normal
            // go in at the byte offsets the solver reads, so these must follow that record's
            // layout.
            const uint32_t h = args.word(4);
            game::kit::guest_word(rdram, h + 0x08) = static_cast<uint32_t>(probe.kind);
            game::kit::guest_word(rdram, h + 0x0C) = 77;
            game::kit::guest_put_f32(rdram, h + 0x2C, probe.fraction);
            for (uint32_t i = 0; i < 3; ++i) {
                game::kit::guest_put_f32(rdram, h + 0x34 + 4 * i, probe.normal[i]);
            }
            // r2 is the MIPS return register, so 1 reports a hit. A miss returns earlier and
            // leaves both this register and the hit record alone.
            ctx->r2 = 1;
        };
        // The surface word carries surface_ in its low part under a fixed 0x7000. The texture spy
        // below returns whatever it is given, so the kind the solver sees depends on how it takes
        // this word apart itself.
        spy_behaviours()[{terr_tag, terr_slot::surface_word}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = 0x7000u + surface_;
        };
        spy_behaviours()[{text_tag, text_slot::get_kind}] = [](uint8_t* rdram, trelic_context* ctx) {
            ctx->r2 = Arguments(rdram, ctx).word(0);
        };
        // Creating the car may already have called spied modules. Clearing last leaves a test that
        // calls a routine directly with only its own calls.
        spy_calls().clear();
    }

    void set_vec(uint32_t address, const Vec& v) { put_floats(address, {v[0], v[1], v[2]}); }
    Vec vec_at(uint32_t address) { return {float_at(address), float_at(address + 4), float_at(address + 8)}; }

    /// The vector of `kind` the last call handed the dynamics, if it did.
    std::vector<Vec> handed(uint32_t kind) {
        // Vectors are collected in call order, because some paths write the spin twice: index 0 is
        // then the held or clamped spin and the last entry is the final one. An empty result means
        // that nothing of this kind was written.
        std::vector<Vec> vs;
        for (const SpyCall& call : calls_to(udyn_tag, udyn_slot::set_body_vector)) {
            if (call.word(1) == kind) {
                EXPECT_EQ(call.word(0), body_handle);
                vs.push_back({call.single_word(2), call.single_word(3), call.single_word(4)});
            }
        }
        return vs;
    }

    // Resetting the query counter makes the first query read probes_[0] again, and clearing the
    // calls ties later checks to this run alone. The solver takes the car as its second argument,
    // whereas the guard routine takes it as its first.
    void solve() {
        queries_ = 0;
        spy_calls().clear();
        routine(motn::motn_solveCarContacts_offset, {0x5EEDu, r_});
    }

    uint32_t owner_ = 0, r_ = 0;
    // Identity axes, with the position 10, 20, 3 in the last four floats. The body's axes
    // therefore match the world's, and expected vectors can be written down without rotating them.
    std::array<float, 16> pose_ = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 3, 1};
    // These are what the dynamics report when asked. A write by the routine is only recorded and
    // does not change them, so a second run starts from the same values unless the test sets new
    // ones.
    Vec dynamics_v_{}, dynamics_w_{};
    std::array<Probe, 4> probes_{};
    uint32_t queries_ = 0;
    uint32_t surface_ = 2;
};

// Reads to the end of the stream, so the caller must first take off the leading words that are not
// hex. A token that does not start as a hex number makes std::stoul throw, which fails the test.
std::vector<uint32_t> hex_words(std::istringstream& in) {
    std::vector<uint32_t> words;
    std::string word;
    while (in >> word) {
        words.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    }
    return words;
}

TEST_F(ContactSolver, ImpulsesMatchTheSolveCompiledForTheConsole) {
    const std::string output = module_test::MipsToolchain().run_program({"car_contact_solve.c"});
    std::istringstream lines(output);
    std::string line;
    int cases = 0;
    // A tolerance of zero demands exact equality. The limit in the module image must be the one
    // the C program uses, otherwise the two could treat a nearly singular solve differently and
    // the bit comparison would mean nothing.
    ASSERT_NEAR(image_float(motn_state::least_determinant), 0.000732421875f, 0.0f) << "the oracle's limit";
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind, name;
        in >> kind >> name;
        // Lines of any other kind are passed over. The case count checked at the end keeps empty
        // or renamed output from passing as success.
        if (kind != "solve") {
            continue;
        }
        SCOPED_TRACE(name);
        ++cases;
        const std::vector<uint32_t> w = hex_words(in);
        // Word 0 is the contact count, 1 to 3 the velocity, 4 to 6 the spin, 7 the inverse mass, 8
        // to 10 the inverse inertia and 12 the probe length. Six words per contact start at 13,
        // and the results fill 25 to 30. That leaves room for two contacts at most, as 13 + 6 * 2
        // = 25.
        ASSERT_EQ(w.size(), 31u);
        const auto f = [&](size_t i) { return std::bit_cast<float>(w[i]); };
        const uint32_t m = w[0];
        // The dynamics' spin is discarded for the stored one while the car touches another.
        ram.write_u16(r_ + car::car_contact_flag, 1);
        dynamics_v_ = {f(1), f(2), f(3)};
        // The nines match no expected spin. If the solver used the dynamics' spin in place of the
        // stored one, the results would be visibly off.
        dynamics_w_ = {9.0f, 9.0f, 9.0f};
        set_vec(r_ + car::angular_velocity, {f(4), f(5), f(6)});
        put_floats(r_ + car::inverse_mass, {f(7)});
        set_vec(r_ + car::inverse_inertia, {f(8), f(9), f(10)});
        ASSERT_EQ(f(12), probe_length);
        for (uint32_t k = 0; k < 4; ++k) {
            // Back to a miss first, so that a case with one contact does not inherit the second
            // hit of the case before it.
            probes_[k] = {};
            if (k < m) {
                // For contact 1 this is 19: the arm is word 19, the extension 20, the fraction 21
                // and the normal 22 to 24.
                const size_t at = 13 + 6 * k;
                put_floats(wheel_at(r_, k) + wheel::contact_arm, {f(at)});
                put_floats(wheel_at(r_, k) + wheel::extension, {f(at + 1)});
                probes_[k] = {.hit = true, .fraction = f(at + 2), .normal = {f(at + 3), f(at + 4), f(at + 5)}};
            }
        }
        solve();
        const std::vector<Vec> v = handed(17), spin = handed(18);
        ASSERT_EQ(v.size(), 1u);
        ASSERT_EQ(spin.size(), 2u) << "the held spin, then the solved one";
        for (uint32_t i = 0; i < 3; ++i) {
            // Comparing bit patterns is stricter than comparing floats, which would accept -0.0
            // for 0.0.
            EXPECT_EQ(std::bit_cast<uint32_t>(v[0][i]), w[25 + i]) << "v " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(spin[1][i]), w[28 + i]) << "w " << i;
        }
        EXPECT_EQ(vec_at(r_ + car::body_velocity), v[0]);
        EXPECT_EQ(vec_at(r_ + car::angular_velocity), spin[1]);
        EXPECT_EQ(ram.read_u16(r_ + car::point_contact_count), 0u);
    }
    EXPECT_EQ(cases, 6);
}

// One row of the table: the inputs, then the expected outcome. The car-contact flag is on by
// default, so the stored spin replaces the dynamics' nines and the default expected spin equals
// stored_w. A row names only what differs from that.
struct WayCase {
    const char* name;
    std::array<Probe, 4> probes{};
    uint16_t hold_state = 1;
    uint16_t body_contacts = 1;
    uint16_t hold_request = 0;
    uint16_t ground_wheels = 0;
    uint16_t partial_frames = 0;
    uint16_t side_frames = 0;
    uint16_t contact_flag = 1;
    uint32_t surface = 2;
    int16_t first_kind = 9;
    Vec first_vector = {0.0f, 0.0f, 1.0f};
    float wall_timer = 0.0f;
    Vec v = {0.5f, 4.0f, -2.0f};
    Vec stored_w = {0.25f, -0.5f, 0.75f};
    // What follows.
    bool written = true;
    Vec out_v = {0.5f, 4.0f, -2.0f};
    Vec out_w = {0.25f, -0.5f, 0.75f};
};

constexpr Probe down{.hit = true};

// The settled rows show the projection. With normals of (0, 0, 1), the velocity (0.5, 4, -2) loses
// its part along the normal and becomes (0.5, 4, 0), while the spin (0.25, -0.5, 0.75) keeps only
// that part and becomes (0, 0, 0.75).
TEST_F(ContactSolver, EachWayOfTheSolverWritesItsVelocities) {
    // The yaw lock rows pair a corner with a sign. With the contact vector (0, 0.9, 0.1), corner 4
    // turns a yaw of -0.75 into 0, while corner 5 leaves -0.75 alone and stops +0.75. Raising the
    // last component to 0.5 switches the lock off.
    const WayCase cases[] = {
        {.name = "no body contact and no hold request", .body_contacts = 0, .written = false},
        {.name = "a hold request alone runs it", .body_contacts = 0, .hold_request = 1},
        {.name = "no probes while not held", .hold_state = 0},
        {.name = "every probe misses"},
        {.name = "water is no contact",
         .probes = {Probe{.hit = true, .kind = 1}, Probe{.hit = true, .kind = 4}},
         .surface = 4},
        {.name = "a terrain face is a contact",
         .probes = {Probe{.hit = true, .kind = 1}, down, down},
         .out_v = {0.5f, 4.0f, 0.0f},
         .out_w = {0.0f, 0.0f, 0.75f}},
        {.name = "a hit at the segment's end is no contact", .probes = {Probe{.hit = true, .fraction = 1.0f}}},
        {.name = "one contact separating", .probes = {down}, .v = {0.5f, 4.0f, 2.0f}, .out_v = {0.5f, 4.0f, 2.0f}},
        {.name = "mixed pair",
         .probes = {down, down},
         .v = {0.0f, 0.0f, 0.0f},
         .stored_w = {0.0f, 1.0f, 0.0f},
         .out_v = {0.0f, 0.0f, 0.0f},
         .out_w = {0.0f, 1.0f, 0.0f}},
        {.name = "three contacts settle",
         .probes = {down, down, down},
         .out_v = {0.5f, 4.0f, 0.0f},
         .out_w = {0.0f, 0.0f, 0.75f}},
        {.name = "two contacts on three ground wheels settle",
         .probes = {down, down},
         .ground_wheels = 3,
         .out_v = {0.5f, 4.0f, 0.0f},
         .out_w = {0.0f, 0.0f, 0.75f}},
        {.name = "partly settled and fast and upright",
         .probes = {down},
         .partial_frames = 7,
         .out_v = {0.5f, 4.0f, 0.0f},
         .out_w = {0.0f, 0.0f, 0.75f}},
        {.name = "righting: stored pitch rate and vertical speed",
         .side_frames = 3,
         .v = {0.5f, 4.0f, -2.0f},
         .out_v = {0.5f, 4.0f, 1.5f},
         .out_w = {9.0f, -0.5f, 9.0f}},
        {.name = "yaw lock: front corner 4 stops a negative yaw",
         .ground_wheels = 3,
         .first_kind = 4,
         .first_vector = {0.0f, 0.9f, 0.1f},
         .stored_w = {0.25f, -0.5f, -0.75f},
         .out_w = {0.25f, -0.5f, 0.0f}},
        {.name = "yaw lock: corner 5 keeps a negative yaw",
         .ground_wheels = 3,
         .first_kind = 5,
         .first_vector = {0.0f, 0.9f, 0.1f},
         .stored_w = {0.25f, -0.5f, -0.75f},
         .out_w = {0.25f, -0.5f, -0.75f}},
        {.name = "yaw lock: corner 5 stops a positive yaw",
         .ground_wheels = 3,
         .first_kind = 5,
         .first_vector = {0.0f, 0.9f, 0.1f},
         .out_w = {0.25f, -0.5f, 0.0f}},
        {.name = "yaw lock: a contact too steep",
         .ground_wheels = 3,
         .first_kind = 5,
         .first_vector = {0.0f, 0.9f, 0.5f}},
    };
    // The rows share one car, so each pass rewrites every input that a row can change. A new input
    // needs a write here as well, or its value leaks into the rows after it.
    for (const WayCase& c : cases) {
        SCOPED_TRACE(c.name);
        probes_ = c.probes;
        surface_ = c.surface;
        dynamics_v_ = c.v;
        dynamics_w_ = {9.0f, 9.0f, 9.0f};
        set_vec(r_ + car::angular_velocity, c.stored_w);
        // A stored velocity unlike any row's input shows where a result came from. The righting
        // row must pick up its 1.5 as vertical speed, and the row without the hold state must
        // leave all three values in place.
        set_vec(r_ + car::body_velocity, {-1.0f, -1.0f, 1.5f});
        ram.write_u16(r_ + car::hold_state, c.hold_state);
        ram.write_u16(r_ + car::body_contact_count, c.body_contacts);
        ram.write_u16(r_ + car::hold_request, c.hold_request);
        ram.write_u16(r_ + car::ground_wheel_count, c.ground_wheels);
        ram.write_u16(r_ + car::partial_contact_frames, c.partial_frames);
        ram.write_u16(owner_ + owner_field::side_frames, c.side_frames);
        ram.write_u16(r_ + car::car_contact_flag, c.contact_flag);
        ram.write_u16(r_ + car::body_contacts + body_contact::kind, static_cast<uint16_t>(c.first_kind));
        set_vec(r_ + car::body_contacts + body_contact::vector, c.first_vector);
        put_floats(r_ + car::wall_timer_rear, {c.wall_timer});
        // Starting from a nonzero count proves that the solver clears it. The check after the run
        // also covers the row where nothing is written, so the clearing must not depend on the
        // solve going ahead.
        ram.write_u16(r_ + car::point_contact_count, 0xFFFF);
        solve();
        EXPECT_EQ(ram.read_u16(r_ + car::point_contact_count), 0u);
        const std::vector<Vec> v = handed(17), spin = handed(18);
        if (!c.written) {
            EXPECT_TRUE(v.empty());
            EXPECT_TRUE(spin.empty());
            continue;
        }
        ASSERT_FALSE(spin.empty());
        // The last write is the one that counts, since the held spin may be written before the
        // solved one.
        EXPECT_EQ(spin.back(), c.out_w);
        EXPECT_EQ(vec_at(r_ + car::angular_velocity), c.out_w);
        // Without the hold state the spin is still held and written, but no probe is cast and the
        // linear velocity is neither sent nor stored.
        if (c.hold_state == 0) {
            EXPECT_TRUE(v.empty()) << "the linear velocity is left alone";
            EXPECT_EQ(vec_at(r_ + car::body_velocity), (Vec{-1.0f, -1.0f, 1.5f}));
            EXPECT_TRUE(calls_to(isct_tag).empty());
            continue;
        }
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0], c.out_v);
        EXPECT_EQ(vec_at(r_ + car::body_velocity), c.side_frames >= 3 ? (Vec{0.5f, 4.0f, 1.5f}) : c.out_v);
    }
}

TEST_F(ContactSolver, AWallTimerHoldsTheStoredYawRateAfterTheSolve) {
    probes_ = {down};
    dynamics_v_ = {0.0f, 2.0f, -1.0f};
    set_vec(r_ + car::angular_velocity, {0.0f, 0.0f, 0.625f});
    put_floats(r_ + car::inverse_mass, {0.05f});
    set_vec(r_ + car::inverse_inertia, {0.06f, 0.03f, 0.05f});
    // Only wheel 0 has a probe that hits, so it is the only wheel that needs an arm and an
    // extension here.
    put_floats(wheel_at(r_, 0) + wheel::contact_arm, {0.8f});
    put_floats(wheel_at(r_, 0) + wheel::extension, {1.25f});
    ram.write_u16(r_ + car::car_contact_flag, 1);
    put_floats(r_ + car::wall_timer_front, {0.5f});
    solve();
    const std::vector<Vec> v = handed(17), spin = handed(18);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_GT(v[0][2], -1.0f) << "the impulse was applied";
    // As in the impulse test, the first write is the held spin and the second the solved one, with
    // the yaw put back to the stored value.
    ASSERT_EQ(spin.size(), 2u);
    EXPECT_NE(spin[1][0], 0.0f) << "the impulse turned the car";
    EXPECT_EQ(spin[1][2], 0.625f);
}

// Turning the hold state off leaves the probes and impulses out, so any spin written comes from
// the clamp alone. The body contact from the set-up still makes the solver run.
TEST_F(ContactSolver, WithoutTheCarContactFlagTheClampDecides) {
    ram.write_u16(r_ + car::car_contact_flag, 0);
    ram.write_u16(r_ + car::hold_state, 0);
    set_vec(r_ + car::angular_velocity, {0.0f, 0.0f, 0.0f});
    // A small change passes the clamp untouched: nothing is written.
    dynamics_w_ = {0.0f, 0.0f, 0.25f};
    solve();
    EXPECT_TRUE(handed(18).empty());
    EXPECT_EQ(vec_at(r_ + car::angular_velocity), (Vec{0.0f, 0.0f, 0.0f}));
    // A large one is cut back to the clamp's limit, and kept.
    dynamics_w_ = {0.0f, 0.0f, 40.0f};
    solve();
    const std::vector<Vec> spin = handed(18);
    ASSERT_EQ(spin.size(), 1u);
    // Only the range is checked, between no change and the full 40, so the test does not depend on
    // the exact limit.
    EXPECT_GT(spin[0][2], 0.0f);
    EXPECT_LT(spin[0][2], 40.0f);
    EXPECT_EQ(vec_at(r_ + car::angular_velocity), spin[0]);
}

/// Cars of human players, each with its player record, for the flag passes.
class TouchingCars : public ContactSolver {
protected:
    // The four cars are separate from r_, the car passed to the routines, so flags set on them
    // come from the pass over the players and not from the solve of r_ itself.
    void SetUp() override {
        ContactSolver::SetUp();
        for (uint32_t i = 0; i < 4; ++i) {
            players_[i] = zeroed(0x80);
            cars_[i] = zeroed(car::size);
            ram.write_u32(players_[i] + owner_field::car_motion, cars_[i]);
            ram.write_u16(cars_[i] + car::state, 1);
        }
        spy_behaviours()[{plyr_tag, plyr_slot::player_of_channel}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // at() throws for a channel above 3, so a pass that runs past the four players fails
            // instead of reading beyond the array.
            ctx->r2 = players_.at(Arguments(rdram, ctx).word(0));
        };
        ram.write_u32(motn::neighbours::ai_drivers, acquire(aimd_tag));
        ram.write_u32(motn::globals::human_players, 4);
        // With no body contact r_ has nothing to solve, which leaves the flag pass as the part
        // under test.
        ram.write_u16(r_ + car::body_contact_count, 0);
    }
    std::array<uint32_t, 4> players_{}, cars_{};
};

TEST_F(TouchingCars, TheSolverFlagsHumanCarsFromTheirSingleBodyContact) {
    // Car 0 touches human car 2; car 1 touches an AI car but has two contacts; car 2 is at rest.
    ram.write_u16(cars_[0] + car::body_contact_count, 1);
    // Class 1 with index 2 names human car 2, and class 2 stands for an AI car. A human contact
    // can flag both cars, so the touched car's state matters too.
    ram.write_u16(cars_[0] + car::body_contacts + body_contact::car_class, 1);
    ram.write_u16(cars_[0] + car::body_contacts + body_contact::car_index, 2);
    ram.write_u16(cars_[1] + car::body_contact_count, 2);
    ram.write_u16(cars_[1] + car::body_contacts + body_contact::car_class, 2);
    ram.write_u16(cars_[2] + car::state, 0);
    // This cell is a one-shot request: the pass runs when it is set, then clears it. It has to be
    // set again before each run that should make a pass.
    cells().set_u16(motn_state::human_contact_pass, 1);
    solve();
    EXPECT_EQ(cells().u16(motn_state::human_contact_pass), 0u);
    EXPECT_EQ(ram.read_u16(cars_[0] + car::car_contact_flag), 1u);
    EXPECT_EQ(ram.read_u16(cars_[1] + car::car_contact_flag), 0u);
    EXPECT_EQ(ram.read_u16(cars_[2] + car::car_contact_flag), 0u) << "the touched car is at rest";
    EXPECT_EQ(calls_to(aimd_tag, aimd_slot::bump_humans).size(), 1u);

    // Now the touched car leaves rest, and car 1 touches the AI car alone.
    ram.write_u16(cars_[2] + car::state, 1);
    ram.write_u16(cars_[1] + car::body_contact_count, 1);
    cells().set_u16(motn_state::human_contact_pass, 1);
    solve();
    EXPECT_EQ(ram.read_u16(cars_[1] + car::car_contact_flag), 1u);
    EXPECT_EQ(ram.read_u16(cars_[2] + car::car_contact_flag), 1u);

    // Without the request no pass runs.
    ram.write_u16(cars_[1] + car::car_contact_flag, 0);
    solve();
    EXPECT_EQ(ram.read_u16(cars_[1] + car::car_contact_flag), 0u);
    // Players are looked up only during a pass, so the absence of lookups shows that it was
    // skipped altogether, not merely that it changed no flag.
    EXPECT_TRUE(calls_to(plyr_tag).empty());
}

TEST_F(TouchingCars, TheGuardFlagsCarsFromTheirPointContactsAndLimitsTheSpin) {
    // The flags start set, so a 0 afterwards can only come from the pass clearing it. Car 3 shows
    // this: it is at rest and loses its flag despite its two point contacts.
    for (uint32_t i = 0; i < 4; ++i) {
        ram.write_u16(cars_[i] + car::car_contact_flag, 1);
    }
    ram.write_u16(cars_[3] + car::state, 0);
    ram.write_u16(cars_[3] + car::point_contact_count, 2);
    ram.write_u16(cars_[0] + car::point_contact_count, 1);
    ram.write_u16(cars_[0] + car::point_contacts + motn::link_copy::party_class, 1);
    ram.write_u16(cars_[0] + car::point_contacts + motn::link_copy::party_index, 1);
    // Car 1 has no point contact of its own, so its expected flag has to come through car 0, whose
    // single contact names class 1, index 1.
    ram.write_u16(cars_[1] + car::point_contact_count, 0);
    ram.write_u16(cars_[2] + car::point_contact_count, 0xFFFF); // none: still flagged
    // With its own flag off, r_ takes the dynamics' spin through the clamp. The jump from 0.5 to
    // 40 is then cut, and the running wall timer causes a second write with the stored yaw.
    ram.write_u16(r_ + car::car_contact_flag, 0);
    set_vec(r_ + car::angular_velocity, {0.0f, 0.0f, 0.5f});
    dynamics_w_ = {0.0f, 0.0f, 40.0f};
    put_floats(r_ + car::wall_timer_front, {0.25f});
    cells().set_u16(motn_state::guard_contact_pass, 1);
    spy_calls().clear();
    routine(motn::motn_guardContactVelocity_offset, {r_});
    EXPECT_EQ(cells().u16(motn_state::guard_contact_pass), 0u);
    EXPECT_EQ(ram.read_u16(cars_[0] + car::car_contact_flag), 1u);
    EXPECT_EQ(ram.read_u16(cars_[1] + car::car_contact_flag), 1u) << "the human car car 0 touches";
    EXPECT_EQ(ram.read_u16(cars_[2] + car::car_contact_flag), 1u);
    EXPECT_EQ(ram.read_u16(cars_[3] + car::car_contact_flag), 0u) << "cleared, and at rest";
    EXPECT_EQ(calls_to(aimd_tag, aimd_slot::bump_humans).size(), 1u);
    // The clamped spin, then the wall's hold of the stored yaw rate; the record keeps its own.
    const std::vector<Vec> spin = handed(18);
    ASSERT_EQ(spin.size(), 2u);
    EXPECT_LT(spin[0][2], 40.0f);
    EXPECT_EQ(spin[1][2], 0.5f);
    EXPECT_TRUE(handed(17).empty());
    // The solver stores a clamped spin in the record, but here the guard sends it to the dynamics
    // and leaves the record at 0.5.
    EXPECT_EQ(vec_at(r_ + car::angular_velocity), (Vec{0.0f, 0.0f, 0.5f}));

    // With no human players the pass only clears its request and tells the AI drivers.
    ram.write_u32(motn::globals::human_players, 0);
    cells().set_u16(motn_state::guard_contact_pass, 1);
    // The dynamics' spin now equals the stored one, so the clamp has nothing to cut, and the wall
    // timer is set to zero below so that it adds no write of its own.
    dynamics_w_ = {0.0f, 0.0f, 0.5f};
    put_floats(r_ + car::wall_timer_front, {0.0f});
    spy_calls().clear();
    routine(motn::motn_guardContactVelocity_offset, {r_});
    EXPECT_TRUE(calls_to(plyr_tag).empty());
    EXPECT_EQ(calls_to(aimd_tag, aimd_slot::bump_humans).size(), 1u);
    EXPECT_TRUE(handed(18).empty()) << "an unclamped change writes nothing";
}

// Righting mixes two sources. From the dynamics' (3, 4, 5) and the stored (-1, -1, 1.5) the
// velocity becomes (3, 4, 1.5), and from (6, 7, 8) and (0.25, -0.5, 0.75) the spin becomes (6,
// -0.5, 8).
TEST_F(ContactSolver, TheGuardHoldsTwoComponentsWhileTheCarIsRighted) {
    ram.write_u16(owner_ + owner_field::side_frames, 4);
    set_vec(r_ + car::angular_velocity, {0.25f, -0.5f, 0.75f});
    set_vec(r_ + car::body_velocity, {-1.0f, -1.0f, 1.5f});
    dynamics_v_ = {3.0f, 4.0f, 5.0f};
    dynamics_w_ = {6.0f, 7.0f, 8.0f};
    spy_calls().clear();
    routine(motn::motn_guardContactVelocity_offset, {r_});
    // Comparing with a list of one vector also proves that there was a single write of each kind.
    // Here the guard stores both results in the record, unlike in the clamped case above.
    EXPECT_EQ(handed(17), (std::vector<Vec>{{3.0f, 4.0f, 1.5f}}));
    EXPECT_EQ(handed(18), (std::vector<Vec>{{6.0f, -0.5f, 8.0f}}));
    EXPECT_EQ(vec_at(r_ + car::body_velocity), (Vec{3.0f, 4.0f, 1.5f}));
    EXPECT_EQ(vec_at(r_ + car::angular_velocity), (Vec{6.0f, -0.5f, 8.0f}));
}

} // namespace
} // namespace car_motion_contact_solver_test
