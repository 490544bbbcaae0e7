// The call shapes of the trigger module's variable lists and of track 4's calls to its
// neighbours against the cross compiler: code compiled by mips-linux-gnu-gcc -mabi=32
// and run under qemu-mips (tests/fixtures/mips/track_call_shapes.c) shows where a caller
// puts each argument: doubles of a variable list at 8-aligned words, floats leading in
// f12 and f14 and as bit patterns after a word. Track 4's set-up passes its arguments
// exactly there, and trig_set and trig_attachBodies, entered with the registers and
// stack words as gcc's caller left them, read them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/car/replay.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/world/scene_lights.h"
#include "module_toolchain.h"
#include "track_04_world.h"
#include "triggers_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace track_call_shapes_test {
namespace {

constexpr uint32_t P1 = 0x807F8000u;
constexpr uint32_t P2 = 0x807F8100u;

const std::string& oracle_output() {
    static const std::string output =
        module_test::MipsToolchain().run_program({"track_call_shapes.c", "engine_call_probe.S"});
    return output;
}
/// The argument words gcc's caller placed: a0-a3, then the stack words from sp + 16.
std::vector<uint32_t> argument_words(const std::string& shape, size_t count) {
    const std::vector<uint32_t> dump = module_test::probe_layout(oracle_output(), shape);
    std::vector<uint32_t> words;
    for (size_t n = 0; n < count; ++n) {
        words.push_back(n < 4 ? dump.at(n) : dump.at(8 + n - 4));
    }
    return words;
}
std::vector<uint32_t> logged_words(const SpyCall& call, size_t count) {
    return std::vector<uint32_t>(call.words.begin(), call.words.begin() + static_cast<long>(count));
}
std::vector<uint32_t> replaced(std::vector<uint32_t> words, uint32_t from, uint32_t to) {
    for (uint32_t& w : words) {
        w = w == from ? to : w;
    }
    return words;
}

class TrackSetUpCallShapes : public Track04World {};

TEST_F(TrackSetUpCallShapes, TheSetUpsCallsPlaceEveryArgumentWhereTheCompilersCallerDoes) {
    load();
    const uint32_t colour = tk04::module.address_of(tk04::tk04_effectColour_offset);
    const auto emitter = calls_to(four_cc("EMIT"), game::engine::emitters::slot::set_params);
    ASSERT_FALSE(emitter.empty());
    EXPECT_EQ(logged_words(emitter[0], 9), argument_words("emitter_params", 9)) << "the trigger sound's emitter";
    const auto particles = calls_to(four_cc("UPFX"), game::effects::particle_effects::slot::set_params);
    EXPECT_EQ(logged_words(particles[0], 14), replaced(argument_words("emitter_position", 14), P2, colour));

    const auto cameras = calls_to(four_cc("rply"), game::car::replay::slot::add_camera_point);
    const std::vector<uint32_t> dump = module_test::probe_layout(oracle_output(), "replay_camera");
    EXPECT_EQ(bits(cameras[0].f12), dump[4]);
    EXPECT_EQ(bits(cameras[0].f14), dump[6]);
    const std::vector<uint32_t> camera_words = argument_words("replay_camera", 8);
    EXPECT_EQ(std::vector<uint32_t>(cameras[0].words.begin() + 2, cameras[0].words.begin() + 8),
              std::vector<uint32_t>(camera_words.begin() + 2, camera_words.end()))
        << "after f12 and f14, the floats' bit patterns in a2, a3 and the stack";

    const auto lights = calls_to(four_cc("lght"), game::world::scene_lights::slot::add_zone_light);
    EXPECT_EQ(logged_words(lights[5], 10), replaced(argument_words("light_setting", 10), P1, lights[5].word(0)));
    const auto timed = calls_to(four_cc("trig"), game::tracks::triggers::slot::create_timed_object);
    const uint32_t matrix = tk04::module.address_of(tk04_state::timed_matrix_b);
    EXPECT_EQ(logged_words(timed[1], 5), replaced(replaced(argument_words("timed_object", 5), P1, matrix), P2, matrix));
    unload();

    // The triggered effect's list.
    set_global(game::main_segment::game_globals::players, 1);
    inside_[{0, 0}] = track_04_world::tracker(7);
    load();
    ram.write_u32(tk04::module.address_of(tk04_state::effect_timer), bits(0.0f));
    spy_calls().clear();
    next_instance_ = 100;
    routine(tk04::tk04_updateEffectTrigger_offset);
    const auto effect = calls_to(four_cc("UPFX"), game::effects::particle_effects::slot::set_params);
    ASSERT_EQ(effect.size(), 3u);
    EXPECT_EQ(logged_words(effect[2], 7), replaced(argument_words("effect_params", 7), P2, colour));
    unload();
}

class TriggerCallShapes : public TriggerWorld {
protected:
    /// Enters an export slot with a0-a3 and the stack words as gcc's caller left them.
    void enter(uint32_t slot, std::vector<uint32_t> words) {
        trelic_context compiled = test::make_context(test::default_stack_top - 0x200);
        compiled.r4 = trelic::sign_extend_word(words[0]);
        compiled.r5 = trelic::sign_extend_word(words.size() > 1 ? words[1] : 0);
        compiled.r6 = trelic::sign_extend_word(words.size() > 2 ? words[2] : 0);
        compiled.r7 = trelic::sign_extend_word(words.size() > 3 ? words[3] : 0);
        for (size_t n = 4; n < words.size(); ++n) {
            ram.write_u32(test::default_stack_top - 0x200 + 16 + 4 * static_cast<uint32_t>(n - 4), words[n]);
        }
        LOOKUP_FUNC(game::kit::export_slot(rdram(), table_, slot))(rdram(), &compiled);
    }
};

TEST_F(TriggerCallShapes, TrigSetAndAttachBodiesReadACompiledCallersVariableLists) {
    const uint32_t obj = create(1, 1, placement(0, 0, 0), 1.0f, 3, 0);
    enter(trig::slot::set, replaced(argument_words("trig_set_words", 9), P1, obj));
    EXPECT_EQ(ram.read_u8(obj + trig_fields::release_when_done), 9);
    EXPECT_EQ(ram.read_u8(obj + trig_fields::rearm), 10);
    EXPECT_EQ(ram.read_u8(obj + trig_fields::play_mode), 2);
    EXPECT_EQ(s16(obj + trig_fields::loop_limit), 33);

    enter(trig::slot::set, replaced(argument_words("trig_set_doubles", 9), P1, obj));
    EXPECT_EQ(float_at(obj + trig_fields::time), 0.625f);
    EXPECT_EQ(word(obj + trig_fields::effect), 12u);
    EXPECT_EQ(float_at(obj + trig_fields::effect_time), 0.3f);

    enter(trig::slot::attach_bodies, replaced(argument_words("attach_bodies", 4), P1, obj));
    EXPECT_EQ(calls_to(udyn_tag, game::engine::dynamics::slot::create_object).size(), 2u);
    EXPECT_EQ(word(obj + trig_fields::body_parts), 3u);
    EXPECT_EQ(word(obj + trig_fields::body_parts + 4), 4u);
    EXPECT_EQ(static_cast<int32_t>(word(obj + trig_fields::body_parts + 8)), -1);
}

} // namespace
} // namespace track_call_shapes_test
} // namespace engine_test
