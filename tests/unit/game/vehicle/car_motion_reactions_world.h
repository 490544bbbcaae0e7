#pragma once
// The car motion world for the respawn, the collision callbacks, the debug drawing and the
// step hooks: besides the motion world's spies, the camera, knockable-object, battle, rumble
// and font modules stand in as spies, and the module's routines these call that are
// translated apart (or that a test wants to see called) stand at their offsets as probes.
// A probe logs its call into the spies' one log, under motn's tag with the routine's offset
// as the slot, so that calls to spies and to probes keep one order; a test may give a probe
// a behaviour.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "car_motion_world.h"
#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/car/rumble.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/ui/font.h"
#include "trelic/abi.h"

namespace vehicle_test {

constexpr uint32_t motn_tag = four_cc("motn");
constexpr uint32_t camm_tag = four_cc("camm");
constexpr uint32_t smak_tag = four_cc("smak");
constexpr uint32_t batl_tag = four_cc("batl");
constexpr uint32_t rumb_tag = four_cc("rumb");
constexpr uint32_t font_tag = four_cc("FONT");
/// The routines the reactions call: those translated apart, and those of the module that
/// these tests stand in for with probes, by what they do for the reactions.
namespace reactions {
constexpr uint32_t hit_point_velocity = game::vehicle::car_motion::motn_hitPointVelocity_offset;
constexpr uint32_t enter_water = game::vehicle::car_motion::motn_enterWater_offset;
constexpr uint32_t read_body_state = game::vehicle::car_motion::motn_guardContactVelocity_offset;
constexpr uint32_t reactivate_car = game::vehicle::car_motion::motn_endWreck_offset;
constexpr uint32_t wreck_car = game::vehicle::car_motion::motn_wreckCar_offset;
constexpr uint32_t play_cue_ea = game::vehicle::car_motion::motn_chanceSound_offset;
constexpr uint32_t play_random_cue = game::vehicle::car_motion::motn_playRandomCue_offset;
constexpr uint32_t gauge_strip = game::vehicle::car_motion::motn_drawLevelGauge_offset;
constexpr uint32_t debug_extra = game::vehicle::car_motion::motn_drawProbeDisplay_offset;
constexpr uint32_t wheel_gauges = game::vehicle::car_motion::motn_drawWheelForces_offset;
constexpr uint32_t sync_car_object = game::vehicle::car_motion::motn_pushPresentationState_offset;
constexpr uint32_t after_step_update = game::vehicle::car_motion::motn_stepDynamicsContacts_offset;
constexpr uint32_t smash_ground_object = game::vehicle::car_motion::motn_hitTrackObject_offset;
constexpr uint32_t start_toppling = game::vehicle::car_motion::motn_touchTrackObject_offset;
} // namespace reactions

/// What a probe does after its call is logged, by routine offset.
inline std::map<uint32_t, std::function<void(uint8_t*, trelic_context*)>>& probe_behaviours() {
    static std::map<uint32_t, std::function<void(uint8_t*, trelic_context*)>> behaviours;
    return behaviours;
}

template <uint32_t Offset>
void routine_probe(uint8_t* rdram, trelic_context* ctx) {
    SpyCall call{};
    call.tag = motn_tag;
    call.slot = Offset;
    const game::kit::Arguments args(rdram, ctx);
    for (int i = 0; i < static_cast<int>(call.words.size()); ++i) {
        call.words[static_cast<size_t>(i)] = args.word(i);
    }
    call.f12 = ctx->f12.fl;
    call.f14 = ctx->f14.fl;
    spy_calls().push_back(call);
    ctx->r2 = 0;
    const auto behaviour = probe_behaviours().find(Offset);
    if (behaviour != probe_behaviours().end()) {
        behaviour->second(rdram, ctx);
    }
}

/// The calls that reached the probe at `offset`.
inline std::vector<SpyCall> probe_calls(uint32_t offset) {
    return calls_to(motn_tag, offset);
}

/// Every routine translated apart that the reactions call.
template <uint32_t... Offsets>
std::vector<game::sections::ModulePlacedFunction> probes_at() {
    return {{game::vehicle::car_motion::module.tag(), Offsets, routine_probe<Offsets>}...};
}
inline std::vector<game::sections::ModulePlacedFunction> pending_probes() {
    return probes_at<reactions::gauge_strip, reactions::debug_extra, reactions::wheel_gauges,
                     reactions::hit_point_velocity, reactions::enter_water, reactions::sync_car_object,
                     reactions::read_body_state, reactions::after_step_update, reactions::reactivate_car,
                     reactions::wreck_car, reactions::smash_ground_object, reactions::start_toppling,
                     reactions::play_cue_ea, reactions::play_random_cue>();
}

class ReactionsWorld : public CarMotionWorld {
protected:
    /// `own_probes`: routines of the module built here that stand in as probes too;
    /// `more_spies`: modules of the motion world's own that stand in as spies.
    explicit ReactionsWorld(std::vector<game::sections::ModulePlacedFunction> own_probes = {},
                            std::set<uint32_t> more_spies = {})
        : CarMotionWorld(with_spies({camm_tag, smak_tag, batl_tag, rumb_tag, font_tag}, std::move(more_spies))) {
        for (const auto& probe : pending_probes()) {
            module_stand_ins_.push_back(probe);
        }
        for (const auto& probe : own_probes) {
            module_stand_ins_.push_back(probe);
        }
    }

    void SetUp() override {
        probe_behaviours().clear();
        CarMotionWorld::SetUp();
        const std::pair<uint32_t, uint32_t> published[] = {
            {camm_tag, motn::neighbours::cameras}, {smak_tag, motn::neighbours::knockable_objects},
            {batl_tag, motn::neighbours::battle},  {rumb_tag, motn::neighbours::rumble},
            {font_tag, motn::neighbours::font},    {four_cc("MODL"), motn::neighbours::models}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u) << std::hex << tag;
            ram.write_u32(word, handle);
        }
    }
    void TearDown() override {
        probe_behaviours().clear();
        CarMotionWorld::TearDown();
    }

    /// The order in which the calls logged so far reached these modules' slots.
    std::vector<std::pair<uint32_t, uint32_t>> call_order() {
        std::vector<std::pair<uint32_t, uint32_t>> order;
        for (const SpyCall& c : spy_calls()) {
            order.emplace_back(c.tag, c.slot);
        }
        return order;
    }
};

} // namespace vehicle_test
