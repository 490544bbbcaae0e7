#pragma once
// The camera world over the synthetic image's 3 x 3 terrain (a row of flats, a row of
// ramps, a row of walls facing -y at y 250) with the program's own terrain and
// collision modules answering the camera's probes: TERR, isct and the query modules are
// real, their drawing neighbours spies. Every terrain face stops the sight (the car
// module's surface table answers so). The camera's probe and blend yaw shifts are set to
// the quarter turn that puts the polar wanted place behind the target where the view
// matrix puts the camera (the image's own values are uneven on purpose); a chase preset
// of its own (preset 1) follows a car round a loop on the flats.
#include <cmath>
#include <numbers>
#include <set>

#include "camera_world.h"
#include "game/main_segment/game_globals.h"
#include "synthetic_rom/terrain_files.h"
#include "synthetic_terrain_assets.h"

namespace camera_world {

inline std::set<uint32_t> terrain_spied_tags() {
    std::set<uint32_t> tags = spied_tags();
    tags.erase(terr_tag);
    tags.erase(isct_tag);
    for (const uint32_t tag : {four_cc("CBCK"), four_cc("STAT"), four_cc("IMTX"), four_cc("LGHT"), four_cc("QZTX"),
                               four_cc("MODL")}) {
        tags.insert(tag);
    }
    return tags;
}

/// The chase preset of the loop: no motion blend, taken at once, probing.
struct LoopPreset {
    float dist = 8.0f;
    float min_dist = 2.0f;
    float pitch_offset = 0.15f;
    float height = 1.5f;
    float smooth_rate = 0.0f;
};

class CameraTerrainWorld : public CameraWorld {
protected:
    CameraTerrainWorld() : CameraWorld(terrain_spied_tags()) {}

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::AssetFiles> types = CameraWorld::asset_types();
        for (module_test::AssetFiles& type : synthetic_terrain_assets::terrain_and_chunks()) {
            types.push_back(std::move(type));
        }
        return types;
    }

    void SetUp() override {
        CameraWorld::SetUp();
        ram.write_u32(game::main_segment::rawDataSwitch, 0); // no companion data: no sector culling
        terrain_ = call(qzAssetAcquire, {synthetic_rom::terrain::terrain_asset_type, synthetic_rom::terrain::synthetic_terrain_id});
        ASSERT_NE(terrain_, 0u);
        stops_ = alloc(28);
        game::kit::fill_guest_bytes(rdram(), stops_, 28, 0);
        ram.write_u16(stops_ + camm::foreign::surface_stops_sight, 1);
        spy_behaviours()[{cara_tag, game::car::car::slot::get_surface}] = [this](uint8_t*, trelic_context* ctx) {
            ctx->r2 = stops_;
        };
        const float quarter = static_cast<float>(std::numbers::pi / 2);
        for (const uint32_t shift : {camm::state::sight_yaw_before, camm::state::sight_yaw_after,
                                     camm::state::clearance_yaw_before, camm::state::clearance_yaw_after,
                                     camm::state::blend_yaw_before, camm::state::blend_yaw_after,
                                     camm::state::explosion_yaw}) {
            cells().set_f32(shift, quarter);
        }
        set_game_state(5);
        give_car(0, true);
    }

    /// Preset 1 as the loop's chase preset.
    void use_loop_preset(const LoopPreset& l) {
        const game::kit::GuestRecord p = preset_record(1);
        for (uint32_t field = 0; field < preset::show_car; field += 4) {
            p.set_f32(field, 0.0f);
        }
        p.set_f32(preset::dist, l.dist);
        p.set_f32(preset::min_dist, l.min_dist);
        p.set_f32(preset::pitch_offset, l.pitch_offset);
        p.set_f32(preset::height, l.height);
        p.set_f32(preset::smooth_rate, l.smooth_rate);
        p.set_s32(preset::show_car, 1);
        p.set_s32(preset::probe, 1);
        p.set_s32(preset::alt_preset, -1);
    }
    /// A chase camera (control mode 3) on preset 1 with both probes on.
    uint32_t probing_camera(uint32_t car) {
        const uint32_t cam = chase_camera(car, 1);
        game::kit::GuestCall call = caller();
        call.word(cam).word(camm::attribute::probe_sight_line).word(1).word(camm::attribute::probe_clearance).word(1).word(0);
        call.call_export(module_, camm::slot::set_attributes);
        at(cam).set_s32(rec::control_mode, 3);
        return cam;
    }

    uint32_t terrain_ = 0;
    uint32_t stops_ = 0;
};

} // namespace camera_world
