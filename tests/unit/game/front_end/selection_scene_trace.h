#pragma once
// A world for the selection scenes' enter and leave handlers: the selection world with a
// camera of its own as the current one (an unusual view number), preview cars with known
// handles, and the module's shared helpers (the sound options, the latch reset, a car shown
// or hidden, the camera turn) and the engine's asset acquire and release standing in, so
// that one trace gives every step in order: the stand-ins' events among the spies' calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/kit/guest_arguments.h"
#include "game/main_segment/asset_directory.h"
#include "selection_world.h"

namespace selection_scene_trace {

using namespace selection_test;
namespace camera_record = game::car::camera::record;

/// The camera's arguments of one slct_turnCamera call.
struct Turn {
    float x, z;
    uint32_t third;
    float pitch, fifth;
};

struct Events {
    /// Each stand-in's event with the number of spy calls made before it.
    std::vector<std::pair<size_t, std::string>> events;
    std::vector<std::pair<uint32_t, uint32_t>> acquired, released;
    std::vector<Turn> turns;
};
inline Events& events() {
    static Events e;
    return e;
}
inline void note(std::string text) {
    events().events.emplace_back(spy_calls().size(), std::move(text));
}

inline std::string tag_text(uint32_t tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        text.push_back(static_cast<char>((tag >> shift) & 0xFF));
    }
    return text;
}

inline void sound_options(uint8_t*, trelic_context*) {
    note("sound options");
}
inline void reset_latches(uint8_t*, trelic_context*) {
    note("reset latches");
}
inline void car_visible(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    note("visible " + std::to_string(a.word(0)) + " " + std::to_string(a.word(1)));
}
inline void turn_camera(uint8_t* rdram, trelic_context* ctx) {
    game::kit::ArgumentList a(rdram, ctx);
    Turn t{};
    t.x = a.single();
    t.z = a.single();
    t.third = a.word();
    t.pitch = a.single();
    t.fifth = a.single();
    events().turns.push_back(t);
    note("turn");
}
inline void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    events().acquired.emplace_back(a.word(0), a.word(1));
    note("acquire " + tag_text(a.word(0)) + " " + std::to_string(a.word(1)));
    game::kit::return_unsigned(ctx, 0);
}
inline void asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    events().released.emplace_back(a.word(0), a.word(1));
    note("release " + tag_text(a.word(0)) + " " + std::to_string(a.word(1)));
}

class SelectionSceneWorld : public SelectionWorld {
protected:
    static constexpr int16_t view = 7;
    static constexpr uint32_t car_handle = 0x700;

    SelectionSceneWorld() {
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, asset_acquire, true},
                                   {game::main_segment::qzAssetRelease_address, asset_release, true}};
        const uint32_t tag = slct::module.tag();
        module_stand_ins_ = {{tag, slct::slct_applySoundOptions_offset, sound_options},
                             {tag, slct::slct_resetFlagRecords_offset, reset_latches},
                             {tag, slct::slct_setCarVisible_offset, car_visible},
                             {tag, slct::slct_turnCamera_offset, turn_camera}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        camera_ = game::kit::engine_heap_allocate(rdram(), &ctx_, camera_record_bytes);
        game::kit::engine_fill_memory(rdram(), &ctx_, camera_, 0, camera_record_bytes);
        ram.write_u16(camera_ + camera_record::channel, static_cast<uint16_t>(view));
        ram.write_u32(cell(slct_state::cameras + 8), camera_);
        ram.write_u32(cell(slct_state::camera_slot), cell(slct_state::cameras + 8));
        for (uint32_t i = 0; i < slct::preview_car_count; ++i) {
            ram.write_u32(cell(slct_state::preview_cars + 4 * i), car_handle + i);
        }
        events() = Events{};
        spy_calls().clear();
    }

    /// Every step since the set-up: the stand-ins' events and "TAG slot" for each spy call.
    std::vector<std::string> trace() const {
        std::vector<std::string> steps;
        const auto& all = spy_calls();
        size_t next = 0;
        const auto& noted = events().events;
        for (size_t k = 0; k <= all.size(); ++k) {
            while (next < noted.size() && noted[next].first == k) {
                steps.push_back(noted[next++].second);
            }
            if (k < all.size()) {
                steps.push_back(tag_text(all[k].tag) + " " + std::to_string(all[k].slot));
            }
        }
        return steps;
    }

    float image_float(uint32_t offset) { return float_at(cell(offset)); }
    uint32_t working() const { return camera_ + camera_record::work_matrix; }
    uint32_t view_matrix() const { return camera_ + camera_record::view_matrix; }

    uint32_t camera_ = 0;
};

} // namespace selection_scene_trace
