// The course map of one player: the stretch of the centre line around the player's car,
// seen from above and turned so that the car's heading points up the map, drawn into the
// player's 4-bit map image, and a ring for every other car that falls inside it. The
// walk each way ends at the end of the path or once 30 of its lines fall wholly outside
// the image, so a long course costs no more than a short one.
#include "game/ai/drivers.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_calls.h"
#include "qev/translated_function.h"

namespace track_data_map_cpp {

using namespace game::tracks::track_data;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace rank_node = game::ai::drivers::rank_node;

namespace {

struct MapPoint {
    int32_t x, y;
};

bool off_the_path(uint32_t key) {
    return track_key::section(key) == track_key::none || track_key::index(key) == track_key::none;
}

/// The view of the map: the matrix that turns the world by minus the heading, and the
/// player's own point in it, which every point is taken relative to.
class MapView {
public:
    MapView(uint8_t* rdram, trelic_context* ctx, kit::GuestStackFrame& frame, uint32_t player)
        : rdram_(rdram), ctx_(ctx), matrix_(frame.reserve(64)), viewer_(frame.reserve(12)),
          scratch_(frame.reserve(12)), scale_(module.cells(rdram).f32(state::map_scale)) {
        kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {matrix_});
        const float heading = kit::guest_f32(rdram, player + course_map::player_heading);
        kit::GuestCall(rdram, ctx)
            .word(matrix_)
            .single(-heading)
            .word(course_map::rotation_axis)
            .call_export(kit::guest_word(rdram, module_words::float_matrices), fmtx_slot::rotate);
        transform(viewer_, player + course_map::car_position);
    }

    /// The map pixel of a world point.
    MapPoint pixel_of(uint32_t world) {
        transform(scratch_, world);
        kit::call_module_slot(rdram_, ctx_, module_words::vectors, fvec_slot::sub, {scratch_, scratch_, viewer_});
        const Vec3 p = load_vec3(rdram_, scratch_);
        return {truncate_to_word(p.x * scale_ + static_cast<float>(course_map::origin_x)),
                truncate_to_word(p.y * scale_ + static_cast<float>(course_map::origin_y))};
    }

private:
    void transform(uint32_t out, uint32_t world) {
        kit::call_module_slot(rdram_, ctx_, module_words::float_matrices, fmtx_slot::transform_point,
                              {matrix_, out, world});
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t matrix_;
    uint32_t viewer_;
    uint32_t scratch_;
    float scale_;
};

struct MapImage {
    uint32_t address;
    int32_t width;
    int32_t height;
};

/// The utility module's 4-bit line; it answers 0 for a line wholly outside the image.
bool draw_line(uint8_t* rdram, trelic_context* ctx, const MapImage& image, MapPoint from, MapPoint to) {
    const auto word = [](int32_t v) { return static_cast<uint32_t>(v); };
    return kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::draw_nibble_line,
                                 {image.address, course_map::line_colour, word(from.x), word(from.y), word(to.x),
                                  word(to.y), word(image.width), word(image.height)})
               .v0 != 0;
}

/// Lines from `start` through the keys `step` gives after `key`, to the end of the path or
/// until more than 29 of them fell outside the image.
void walk(uint8_t* rdram, trelic_context* ctx, MapView& view, const MapImage& image, uint32_t key, MapPoint start,
          uint32_t step_offset) {
    MapPoint previous = start;
    uint8_t outside = 0;
    for (;;) {
        key = key_result(rdram, ctx, step_offset, key);
        if (off_the_path(key)) {
            return;
        }
        const MapPoint point = view.pixel_of(segment_of(rdram, ctx, key) + segment::point);
        if (!draw_line(rdram, ctx, image, previous, point)) {
            outside = static_cast<uint8_t>(outside + 1);
        }
        previous = point;
        if (outside > course_map::uncounted_steps) {
            return;
        }
    }
}

/// The ring of every car in the race order but the player's own that lands inside the map.
void draw_cars(uint8_t* rdram, trelic_context* ctx, MapView& view, const MapImage& image, uint32_t player) {
    if (kit::guest_word(rdram, module_words::ai_drivers) == 0) {
        return;
    }
    uint32_t node = kit::call_module_slot(rdram, ctx, module_words::ai_drivers, aimd_slot::leader_node).v0;
    for (; node != 0; node = kit::guest_word(rdram, node + rank_node::behind)) {
        const uint32_t car = kit::guest_word(rdram, node + rank_node::car);
        if (car == player) {
            continue;
        }
        const MapPoint p = view.pixel_of(car + course_map::car_position);
        if (p.x > 0 && p.x <= image.width - course_map::marker_margin && p.y > 0 &&
            p.y <= image.height - course_map::marker_margin) {
            module.call(rdram, ctx, tdta_plotMapMarker_offset,
                        {static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y), image.address,
                         static_cast<uint32_t>(image.width / 2)});
        }
    }
}

} // namespace

TRELIC_FUNC void tdta_drawMap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t players = args.word(0);
    const MapImage image{args.word(1), static_cast<int32_t>(args.word(2)), static_cast<int32_t>(args.word(3))};
    const uint32_t motion = kit::guest_word(rdram, players + course_map::car_motion);
    const uint32_t player = kit::guest_word(rdram, players + course_map::player);
    const kit::GuestRecord pos(rdram, motion + course_map::motion_track_pos);
    const uint32_t key = pos.u32(track_pos::key);
    if (off_the_path(key)) {
        return;
    }
    const uint32_t seg = segment_of(rdram, ctx, key);
    // MENDED: a key past the loaded track's sections read its segment through a null pointer; no map is drawn.
    if (seg == 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx, 64 + 3 * 12 + 12);
    MapView view(rdram, ctx, frame, player);

    // The car's own point along its segment starts both walks.
    const uint32_t along = frame.reserve(12);
    const float length = kit::guest_f32(rdram, seg + segment::length);
    const float fraction = static_cast<float>(pos.u16(track_pos::fraction));
    const float step = length * fraction / module.cells(rdram).f32(state::map_fraction_scale);
    kit::GuestCall(rdram, ctx)
        .word(along)
        .word(seg + segment::forward)
        .single(step)
        .call_export(kit::guest_word(rdram, module_words::vectors), fvec_slot::scale);
    kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::add, {along, seg + segment::point, along});
    const MapPoint start = view.pixel_of(along);

    walk(rdram, ctx, view, image, key, start, tdta_nextPos_offset);
    walk(rdram, ctx, view, image, key, start, tdta_prevKey_offset);
    draw_cars(rdram, ctx, view, image, player);
}

} // namespace track_data_map_cpp
