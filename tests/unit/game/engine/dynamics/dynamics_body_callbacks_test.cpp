// A body's callbacks as the game's code: functions at guest addresses (in a neighbour's
// image) reached through the runtime's function lookup, each invoker calling its slot
// with the record and user word it is given, empty slots skipped, the hit filter's record
// in the caller's stack frame, the marks of the first installation into slot 5, and a
// body's end of step with the image's unusual trigger fraction.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"

namespace engine_test {
namespace dynamics_body_callbacks_test {
namespace {

namespace isct = game::engine::collision_queries;

constexpr uint32_t host_tag = four_cc("MODL");
/// Where the callbacks stand in MODL's spy image, clear of its export stubs.
constexpr uint32_t callback_offset = 0x300;

// One entry for each guest callback that ran. `callback` is the number of the slot the function
// was made for, and `sp` the stack pointer on entry, against which the filter record's place is
// checked.
struct Called {
    uint32_t callback;
    uint32_t a0;
    uint32_t a1;
    uint32_t sp;
    int32_t touches; // the body's touch count at the call (for the end-of-step callback)
};

// The callbacks are plain functions that cannot reach the fixture, so the log and the two settings
// below live in statics. They outlast a test, which is why `SetUp` and `TearDown` reset them.
std::vector<Called>& called() {
    static std::vector<Called> log;
    return log;
}

/// What the filter callback does with the record's accept flag: leave it, or clear it.
bool& filter_rejects() {
    static bool rejects = false;
    return rejects;
}

// With 0 here a callback logs a touch count of 0 and reads no guest memory for it.
uint32_t& watched_body() {
    static uint32_t body = 0;
    return body;
}

// The slot number is a template argument because the signature leaves no room for it: each
// instantiation is a function of its own that logs its own number, so a call through the wrong
// slot is noticed.
template <uint32_t Callback>
void guest_callback(uint8_t* rdram, trelic_context* ctx) {
    const auto a0 = static_cast<uint32_t>(ctx->r4);
    const int32_t touches =
        watched_body() == 0 ? 0 : game::kit::guest_s32(rdram, watched_body() + udyn::body::touch_count);
    called().push_back({Callback, a0, static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r29), touches});
    if (Callback == udyn::callback::hit_filter && filter_rejects()) {
        game::kit::guest_put_u16(rdram, a0 + udyn::filter_record::accept, 0);
    }
}

template <size_t... Ids>
std::vector<game::sections::ModulePlacedFunction> callbacks(std::index_sequence<Ids...>) {
    // Places callback k at `callback_offset` + 8 * k, for example callback 5 at 0x328. `function`
    // computes the same address for installing, so the two formulas must change together.
    return {{host_tag, callback_offset + 8 * static_cast<uint32_t>(Ids), guest_callback<Ids>}...};
}

class DynamicsBodyCallbacks : public DynamicsWorld {
protected:
    DynamicsBodyCallbacks() {
        for (const auto& placed : callbacks(std::make_index_sequence<udyn::body::callback_slots>())) {
            module_stand_ins_.push_back(placed);
        }
    }

    void SetUp() override {
        called().clear();
        filter_rejects() = false;
        // The body can only be created once the base class has set up the module, and the watched
        // body only set once there is one.
        DynamicsWorld::SetUp();
        b_ = slot(udyn::slot::create_body).v0;
        watched_body() = b_;
    }
    void TearDown() override {
        watched_body() = 0;
        DynamicsWorld::TearDown();
    }

    /// The guest address of callback `id`'s function.
    uint32_t function(uint32_t id) {
        // The image's base is found backwards from export 0, which stands 0x10 into it. With
        // export 0 at 0x80200010 the base is 0x80200000, and callback 3 stands at 0x80200318.
        const uint32_t host_image = game::kit::export_slot(rdram(), get(host_tag), 0) - 0x10;
        return host_image + callback_offset + 8 * id;
    }
    void install(uint32_t id, uint32_t user) { slot(udyn::slot::set_body_callback, {b_, id, function(id), user}); }
    // Gives 1 when the hit is accepted and 0 when it is rejected.
    uint32_t filter(uint32_t hit) { return routine(udyn::udyn_filterBodyItem_offset, {b_, hit}).v0; }

    uint32_t b_ = 0;
};

TEST_F(DynamicsBodyCallbacks, EachInvokerCallsItsSlotWithTheBodyOrContactAndTheUserWord) {
    struct Invoker {
        uint32_t offset;
        uint32_t id;
        bool contact; // a0 is the contact handed to the invoker, not the body
    };
    const Invoker invokers[] = {{udyn::udyn_callBodyHook2_offset, udyn::callback::after_impulses, false},
                                {udyn::udyn_callBodyHook4_offset, udyn::callback::collision_pass, false},
                                {udyn::udyn_callBodyHook6_offset, udyn::callback::regathered, false},
                                {udyn::udyn_callBodyHook9_offset, udyn::callback::candidates_installed, false},
                                {udyn::udyn_callBodyHook8_offset, udyn::callback::impact, true}};
    // The second contact record, not the first, so that an invoker which works out a contact from
    // the body instead of passing on its argument would log another address.
    const uint32_t contact = b_ + udyn::body::contacts + udyn::body::contact_bytes;
    for (const Invoker& i : invokers) {
        // Each invoker gets the contact as its second argument, but only the impact one may pass
        // it on; the others must hand over the body and replace the second argument with the user
        // word.
        routine(i.offset, {b_, contact});
    }
    EXPECT_TRUE(called().empty()) << "empty slots are skipped";
    // All slots are filled before the first call, and each user word carries its slot number, such
    // as 0xA008 for slot 8. An invoker that takes the function or the word from a neighbouring
    // slot is thereby caught.
    for (const Invoker& i : invokers) {
        install(i.id, 0xA000u + i.id);
    }
    for (const Invoker& i : invokers) {
        called().clear();
        routine(i.offset, {b_, contact});
        ASSERT_EQ(called().size(), 1u) << i.id;
        EXPECT_EQ(called()[0].callback, i.id);
        EXPECT_EQ(called()[0].a0, i.contact ? contact : b_) << i.id;
        EXPECT_EQ(called()[0].a1, 0xA000u + i.id) << i.id;
    }
    // The reserved export takes its four words and does nothing.
    called().clear();
    // The arguments have the form of a callback installation with a real function address, so a
    // call to that function would appear in the log.
    slot(udyn::slot::reserved_noop, {b_, 1, function(1), 2});
    EXPECT_TRUE(called().empty());
}

TEST_F(DynamicsBodyCallbacks, TheFilterAsksAboutTheHitInARecordOnTheCallersStack) {
    const uint32_t hit = b_ + udyn::body::hits;
    EXPECT_EQ(filter(hit), 1u) << "no filter accepts";
    install(udyn::callback::hit_filter, 0x77);
    EXPECT_EQ(filter(hit), 1u) << "a filter that writes nothing accepts";
    ASSERT_EQ(called().size(), 1u);
    const Called& c = called()[0];
    EXPECT_EQ(c.a1, 0x77u);
    // Under the MIPS calling convention the lowest 16 bytes of a caller's frame belong to the
    // function it calls, which may store its four register arguments there. A record placed lower
    // could be overwritten by the callback.
    EXPECT_GE(c.a0, c.sp + 16) << "above the callee's outgoing argument area";
    EXPECT_LT(c.a0, static_cast<uint32_t>(ctx_.r29)) << "inside the caller's frame, below the test's stack pointer";
    filter_rejects() = true;
    EXPECT_EQ(filter(hit), 0u);
}

TEST_F(DynamicsBodyCallbacks, TheFilterRecordHoldsTheHitNoElementAndAnAcceptFlag) {
    // A filter that copies its record out, through a spy's slot as its function.
    static std::vector<uint32_t> record;
    // Copies the record during the call, since it lies in a stack frame that is gone once the
    // filter returns: words at 0 and 4, halfwords at 8 and 10.
    spy_behaviours()[{host_tag, 5}] = [](uint8_t* rdram, trelic_context* ctx) {
        const auto a0 = static_cast<uint32_t>(ctx->r4);
        record = {game::kit::guest_word(rdram, a0), game::kit::guest_word(rdram, a0 + 4),
                  game::kit::guest_u16(rdram, a0 + 8), game::kit::guest_u16(rdram, a0 + 10)};
    };
    // The 5 is the number of MODL's export and has nothing to do with the callback slot, which is
    // `hit_filter`. The spy's export address serves as the function here.
    slot(udyn::slot::set_body_callback,
         {b_, udyn::callback::hit_filter, game::kit::export_slot(rdram(), get(host_tag), 5), 0});
    EXPECT_EQ(filter(0x80345670u), 1u);
    EXPECT_EQ(record, (std::vector<uint32_t>{0x80345670u, 0xFFFFFFFFu, 0, 1}));
}

TEST_F(DynamicsBodyCallbacks, TheFirstInstallationIntoSlotFiveMarksTheColliders) {
    const uint32_t c = zeroed(udyn::collider::size);
    const uint32_t object = zeroed(isct::collider::size);
    const uint32_t shape = zeroed(isct::shape::size);
    const uint32_t element = zeroed(isct::segment::size);
    ram.write_u32(c + udyn::collider::collision_object, object);
    ram.write_u32(object + isct::collider::shape, shape);
    ram.write_u32(shape + isct::shape::segment_count, 1);
    ram.write_u32(shape + isct::shape::segments, element);
    slot(udyn::slot::add_body_part, {b_, c});

    // Installing no function into the empty slot still marks.
    slot(udyn::slot::set_body_callback, {b_, udyn::callback::marks_colliders, 0, 0});
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::flags), udyn::body::callback_5_flag);
    EXPECT_EQ(ram.read_u32(element + isct::segment::flags), 2u);
    ram.write_u32(b_ + udyn::body::flags, 0);
    ram.write_u32(element + isct::segment::flags, 0);
    install(udyn::callback::marks_colliders, 1);
    EXPECT_EQ(ram.read_u32(element + isct::segment::flags), 2u);
    ram.write_u32(b_ + udyn::body::flags, 0);
    ram.write_u32(element + isct::segment::flags, 0);
    install(udyn::callback::marks_colliders, 2);
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::flags), 0u) << "slot 5 holds a function: no second marking";
    EXPECT_EQ(ram.read_u32(element + isct::segment::flags), 0u);
    // The user word is replaced even though nothing is marked: the marking depends on the slot's
    // earlier content, the storing does not.
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::callback_arguments + 4 * 5), 2u);
    // A null body must simply be ignored; the check is that the call returns.
    slot(udyn::slot::set_body_callback, {0, 1, function(1), 0});
}

TEST_F(DynamicsBodyCallbacks, EndOfStepCallsBackFirstThenCopiesTheStateAndResetsTheMarkers) {
    // The test stops here if the image holds another value, since the last marker check compares
    // against the same number.
    ASSERT_EQ(image_float(udyn::state::trigger_fraction_reset), 7.75f);
    const uint32_t with_object = zeroed(udyn::collider::size);
    ram.write_u32(with_object + udyn::collider::collision_object, zeroed(isct::collider::size));
    slot(udyn::slot::add_body_part, {b_, with_object});
    slot(udyn::slot::add_body_part, {b_, zeroed(udyn::collider::size)});
    install(udyn::callback::end_of_step, 0x55);
    // The touch count and the step marker start away from their reset values of 0 and -1, so both
    // resets are seen to happen.
    ram.write_u32(b_ + udyn::body::touch_count, 3);
    ram.write_u32(b_ + udyn::body::step_marker, 4);
    put_floats(b_ + udyn::body::position, {1, 2, 3});
    put_floats(b_ + udyn::body::centre, {4, 5, 6});
    put_floats(b_ + udyn::body::velocity, {7, 8, 9});
    put_floats(b_ + udyn::body::angular_velocity, {10, 11, 12});
    spy_calls().clear();
    routine(udyn::udyn_bodyEndStep_offset, {b_});
    ASSERT_EQ(called().size(), 1u);
    EXPECT_EQ(called()[0].a0, b_);
    EXPECT_EQ(called()[0].a1, 0x55u);
    EXPECT_EQ(called()[0].touches, 3) << "the callback runs before the touches are forgotten";
    EXPECT_EQ(ram.read_u32(b_ + udyn::body::touch_count), 0u);
    EXPECT_EQ(matrix_at(b_ + udyn::body::start_pose), moved_pose(1, 2, 3));
    EXPECT_EQ(floats_at(b_ + udyn::body::start_centre, 3), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(floats_at(b_ + udyn::body::start_velocity, 3), (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(floats_at(b_ + udyn::body::start_angular_velocity, 3), (std::vector<float>{10, 11, 12}));
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(b_ + udyn::body::step_marker)), -1);
    EXPECT_EQ(float_at(b_ + udyn::body::trigger_fraction), 7.75f);
    const std::vector<SpyCall> placed = calls_to(four_cc("isct"), isct::slot::collider_set_matrix);
    // Unlike `sync_body`, which skips such a collider, the end of step makes the call for both, in
    // the order in which they were added.
    ASSERT_EQ(placed.size(), 2u) << "a collider without a collision object hands 0 on";
    EXPECT_EQ(placed[0].word(0), ram.read_u32(with_object + udyn::collider::collision_object));
    EXPECT_EQ(placed[1].word(0), 0u);
    for (const SpyCall& call : placed) {
        EXPECT_EQ(call.word(1), 3u);
        EXPECT_EQ(call.word(2), b_ + udyn::body::pose);
    }
}

TEST_F(DynamicsBodyCallbacks, PendingVelocityChangesAreAddedAndCleared) {
    put_floats(b_ + udyn::body::velocity, {1, 2, 3});
    put_floats(b_ + udyn::body::angular_velocity, {4, 5, 6});
    put_floats(b_ + udyn::body::pending_velocity, {0.5f, -2, 8});
    put_floats(b_ + udyn::body::pending_angular_velocity, {-4, 0.25f, 1});
    routine(udyn::udyn_applyPendingVelocity_offset, {b_});
    // Each sum is old plus pending, as in 1 + 0.5 = 1.5, 2 - 2 = 0 and 3 + 8 = 11. The values are
    // exact in binary, so comparing for equality is sound.
    EXPECT_EQ(floats_at(b_ + udyn::body::velocity, 3), (std::vector<float>{1.5f, 0, 11}));
    EXPECT_EQ(floats_at(b_ + udyn::body::angular_velocity, 3), (std::vector<float>{0, 5.25f, 7}));
    // Reading six floats covers both pending vectors only as long as the angular one directly
    // follows the linear one in the record.
    EXPECT_EQ(floats_at(b_ + udyn::body::pending_velocity, 6), std::vector<float>(6, 0.0f));
}

} // namespace
} // namespace dynamics_body_callbacks_test
} // namespace engine_test
