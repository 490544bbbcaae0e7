// What the track set-ups write of the scene and the race start: the scene record's track
// kind and lap words, the race distance and the start transform, all copied as the words
// the track's image holds; and the lap copies of its warp records, whose image holds
// every lap with the first lap's distances.
#include "game/engine/math/float_matrices.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/world/scene.h"
#include "guest_map/main_segment/game_globals.h"

namespace game::tracks::track_module {

namespace {
namespace globals = main_segment::game_globals;
namespace record = world::scene::scene_record;
} // namespace

void set_scene_and_start(uint8_t* rdram, trelic_context* ctx, const SceneValues& values) {
    const uint32_t scene = game::kit::export_slot(rdram, game::kit::guest_word(rdram, module_words::scene),
                                                  world::scene::slot::scene_record);
    kit::guest_put_u8(rdram, scene + record::track_kind, set_up_lap_count);
    kit::guest_word(rdram, scene + record::lap_wrap_target) = values.lap_wrap_target;
    kit::guest_word(rdram, scene + record::lap_wrap_trigger) = values.lap_wrap_trigger;
    kit::guest_word(rdram, scene + record::lap_word) = values.lap_word;
    kit::guest_word(rdram, globals::record + track_settings::race_distance) = values.race_distance;
    identity(rdram, ctx, globals::record + track_settings::start_transform);
    set_translation(rdram, globals::record + track_settings::start_transform, values.start_x, values.start_y,
                    values.start_z);
    kit::guest_word(rdram, globals::record + track_settings::start_heading) = values.start_heading;
}

void raise_lap_copies(uint8_t* rdram, const kit::GuestModule& module, const LapCopies& copies) {
    const kit::GuestRecord cells = module.cells(rdram);
    for (uint32_t lap = 0; lap < copies.laps; ++lap) {
        const float raise = static_cast<float>(static_cast<int32_t>(lap) * copies.lap_length);
        for (uint32_t k = 0; k < copies.per_lap; ++k) {
            const uint32_t at = copies.first + copies.record_bytes * (copies.per_lap * lap + k) + copies.distances;
            for (uint32_t field = 0; field < 12; field += 4) {
                cells.set_f32(at + field, cells.f32(at + field) + raise);
            }
        }
    }
}

} // namespace game::tracks::track_module
