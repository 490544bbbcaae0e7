// The tests behind the answers: the point of a view or a car, and whether it lies in a
// volume of the list (inside the volume's bounding sphere and on the inner side of each
// of its planes), with the sums in the order the console adds them.
#include <cstdint>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/volume_list_asset.h"
#include "game/tracks/volume_tests.h"
#include "qev/translated_function.h"

namespace volume_tests_points_cpp {

using namespace game::tracks::volume_tests;
namespace kit = game::kit;
namespace qzvl = game::tracks::volume_list_asset;
namespace scrn = game::front_end::screen_layout;
namespace cara_slot = game::car::car::slot;
namespace dobj_slot = game::engine::display_objects::slot;

namespace {

/// A display object's matrix: the translation row is the object's position.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t matrix_translation = 0x30;

/// Whether the tracker's list holds `point`: 1 or 0.
uint8_t point_answer(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& t, uint32_t point) {
    return module.call(rdram, ctx, volt_pointInVolumes_offset, {t.u32(tracker::volume_list), point}).v0 != 0
               ? answer::inside
               : answer::outside;
}

/// Stores an answer; an index without an answer byte is not written.
void store_answer(const kit::GuestRecord& t, uint32_t offset, uint32_t count, int32_t index, uint8_t value) {
    // MENDED: a negative index or one past the kind's bytes was written over the tracker's
    // other answers, its link or the heap beyond it.
    if (index >= 0 && static_cast<uint32_t>(index) < count) {
        t.set_u8(offset + static_cast<uint32_t>(index), value);
    }
}

/// The answer for the point at `point_offset` of view `index`: 0 for a view not on screen.
void test_view(uint8_t* rdram, trelic_context* ctx, uint32_t point_offset, uint32_t answer_offset) {
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord t(rdram, args.word(0));
    const int32_t index = args.signed_word(1);
    kit::GuestStackFrame frame(ctx, 4 * tracker::views);
    const uint32_t views = frame.reserve(4 * tracker::views);
    const int32_t count = static_cast<int32_t>(
        kit::call_module_slot(rdram, ctx, module_words::screen, scrn::slot::get_cameras, {views}).v0);
    uint8_t value = answer::outside;
    if (index >= 0 && index < count && static_cast<uint32_t>(index) < tracker::views) {
        const uint32_t view = kit::guest_word(rdram, views + 4 * static_cast<uint32_t>(index));
        value = point_answer(rdram, ctx, t, view + point_offset);
    }
    store_answer(t, answer_offset, tracker::views, index, value);
}

} // namespace

TRELIC_FUNC void volt_testViewEye(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    test_view(rdram, ctx, game::car::camera::record::view_position, tracker::view_eye);
}

TRELIC_FUNC void volt_testViewPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    test_view(rdram, ctx, game::car::camera::record::eye_position, tracker::view_point);
}

TRELIC_FUNC void volt_testCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord t(rdram, args.word(0));
    const int32_t index = args.signed_word(1);
    kit::GuestStackFrame frame(ctx, 4 * tracker::cars + matrix_bytes);
    const uint32_t cars = frame.reserve(4 * tracker::cars);
    const uint32_t matrix = frame.reserve(matrix_bytes);
    const int32_t count =
        static_cast<int32_t>(neighbours.call(rdram, ctx, state::car_module, cara_slot::list_cars, {cars}).v0);
    uint8_t value = answer::outside;
    if (index >= 0 && index < count && static_cast<uint32_t>(index) < tracker::cars) {
        const uint32_t car = kit::guest_word(rdram, cars + 4 * static_cast<uint32_t>(index));
        const uint32_t object = kit::guest_word(rdram, car + game::car::car::car_record::display_object);
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix,
                              {object, 0, matrix});
        value = point_answer(rdram, ctx, t, matrix + matrix_translation);
    }
    store_answer(t, tracker::car, tracker::cars, index, value);
}

TRELIC_FUNC void volt_pointInVolumes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t list_address = args.word(0);
    const uint32_t point = args.word(1);
    // MENDED: a tracker whose volume list was not found (0) read its count from address 0.
    if (list_address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord list(rdram, list_address);
    const int32_t count = list.s32(qzvl::volume_list::volume_count);
    const uint32_t volumes = list.u32(qzvl::volume_list::volumes);
    const float px = kit::guest_f32(rdram, point);
    const float py = kit::guest_f32(rdram, point + 4);
    const float pz = kit::guest_f32(rdram, point + 8);
    for (int32_t v = 0; v < count; ++v) {
        const kit::GuestRecord volume(rdram, volumes + static_cast<uint32_t>(v) * qzvl::volume::size);
        const float dx = px - volume.f32(qzvl::volume::centre);
        const float dy = py - volume.f32(qzvl::volume::centre + 4);
        const float dz = pz - volume.f32(qzvl::volume::centre + 8);
        const float d2 = (dy * dy + dx * dx) + dz * dz;
        const float radius = volume.f32(qzvl::volume::radius);
        if (radius * radius < d2) {
            continue;
        }
        const int32_t planes = volume.s32(qzvl::volume::plane_count);
        bool rejected = false;
        for (int32_t p = 0; p < planes && !rejected; ++p) {
            const kit::GuestRecord plane(rdram, volume.u32(qzvl::volume::planes) +
                                                    static_cast<uint32_t>(p) * qzvl::plane::size);
            const float s = ((plane.f32(qzvl::plane::normal + 4) * py + plane.f32(qzvl::plane::normal) * px) +
                             plane.f32(qzvl::plane::normal + 8) * pz) +
                            plane.f32(qzvl::plane::d);
            rejected = s > 0.0f;
        }
        if (!rejected) {
            kit::return_unsigned(ctx, 1);
            return;
        }
    }
    kit::return_unsigned(ctx, 0);
}

} // namespace volume_tests_points_cpp
