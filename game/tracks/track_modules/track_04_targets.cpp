// The last steps of the set-up: the first set of three race targets, handed to the race
// module when it is loaded (outside a race nothing is made), and the track's replay
// cameras and points, the replay module's records.
#include <bit>

#include "game/car/replay.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/module_directory.h"
#include "game/race/race.h"
#include "game/tracks/track_modules/track_04_setup.h"

namespace game::tracks::track_04::setup {

namespace {

namespace dobj_slot = engine::display_objects::slot;
namespace rply_slot = car::replay::slot;

constexpr uint32_t target_count = 3;
// Steps from one target's matrix to the next in the module's data; the third one starts at byte
// 128.
constexpr uint32_t target_matrix_bytes = 64;

/// A camera value: the float at an image offset, or a constant of the code.
struct Value {
    // Decides how bits is read: true makes it an offset into the module's data, false the float's
    // own pattern. Mixing them up would still compile, so entries are built with the helpers
    // below.
    bool from_image;
    uint32_t bits; // the offset, or the constant's bit pattern
};
// Stores just the offset; the float is fetched by resolve when the cameras are added, since the
// guest memory is not there at compile time.
constexpr Value d(uint32_t offset) {
    return {true, offset};
}
// Keeps the constant as its pattern: 120.0f, for example, becomes 0x42F00000, which resolve turns
// back into the same float.
constexpr Value k(float constant) {
    return {false, std::bit_cast<uint32_t>(constant)};
}
// Takes the pattern directly, so no decimal rounding can alter the value.
constexpr Value kb(uint32_t bits) {
    return {false, bits};
}

struct Camera {
    uint32_t slot;     // rply_slot::add_camera_point (eight values) or add_point (four)
    Value values[8];
};

constexpr uint32_t cam = rply_slot::add_camera_point;
constexpr uint32_t pt = rply_slot::add_camera_zone;
// Fills the last four places of a pt entry, which add_replay_cameras does not read.
constexpr Value none{false, 0};

// The entries are sent in the order written, with cam and pt entries mixed, so moving one changes
// the order in which the replay module receives them.
const Camera cameras[] = {
    {cam, {d(0x3AA8), d(0x3AAC), kb(0x42B63D71), kb(0x435CAB85), d(0x3AB0), d(0x3AB4), k(0.0f), d(0x3AA4)}},
    {pt, {d(0x3AB8), d(0x3ABC), kb(0x4303C51F), kb(0x42D323D7), none, none, none, none}},
    {pt, {d(0x3AC0), d(0x3AC4), kb(0x4283B333), k(120.0f), none, none, none, none}},
    {pt, {d(0x3AC8), d(0x3ACC), kb(0x42C0A8F6), kb(0x4262A3D7), none, none, none, none}},
    {pt, {d(0x3AD0), d(0x3AD4), kb(0x42D23333), kb(0x43300CCD), none, none, none, none}},
    {pt, {d(0x3AD8), d(0x3ADC), kb(0x43A30E14), k(300.0f), none, none, none, none}},
    {pt, {d(0x3AE0), d(0x3AE4), kb(0x4225851F), kb(0x43234CCD), none, none, none, none}},
    {pt, {d(0x3AE8), d(0x3AEC), kb(0x42127AE1), kb(0x428B7AE1), none, none, none, none}},
    {cam, {d(0x3AF0), d(0x3AF4), kb(0x42183D71), kb(0x4313D1EC), k(0.0f), k(0.0f), k(-1.0f), d(0x3AA4)}},
    {cam, {d(0x3AFC), d(0x3B00), k(26.0f), kb(0x429D3D71), k(0.0f), k(0.0f), k(-1.0f), d(0x3AF8)}},
    {pt, {d(0x3B04), d(0x3B08), kb(0x4192A3D7), kb(0x421351EC), none, none, none, none}},
    {pt, {d(0x3B0C), d(0x3B10), kb(0x41F71EB8), kb(0x42BB4CCD), none, none, none, none}},
    {pt, {d(0x3B14), d(0x3B18), kb(0x428EEB85), kb(0x430907AE), none, none, none, none}},
    {pt, {d(0x3B1C), d(0x3B20), kb(0x426E28F6), kb(0x433D570A), none, none, none, none}},
    {cam, {d(0x3B24), d(0x3B28), kb(0x4283D1EC), k(180.0f), d(0x3B2C), d(0x3B30), d(0x3B34), d(0x3AA4)}},
    {cam, {d(0x3B38), d(0x3B3C), kb(0x428D851F), kb(0x4337A8F6), k(0.0f), k(0.0f), k(-1.0f), d(0x3AA4)}},
    {pt, {d(0x3B40), d(0x3B44), kb(0x42BA147B), kb(0x42D1570A), none, none, none, none}},
    {cam, {d(0x3B48), d(0x3B4C), kb(0x42D5051F), kb(0x4311828F), k(0.0f), k(0.0f), k(1.0f), d(0x3AF8)}},
};

float resolve(uint8_t* rdram, const Value& v) {
    return v.from_image ? module.cells(rdram).f32(v.bits) : std::bit_cast<float>(v.bits);
}

} // namespace

void make_first_targets(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t race_module =
        kit::GuestCall(rdram, ctx).word(kit::four_cc("race")).call(main_segment::qzModuleGet_address).v0;
    // Zero stands for no race module. The test comes before any asset is acquired or object
    // allocated, so nothing is left over in that case.
    if (race_module == 0) {
        return;
    }
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), target_model);
    const kit::GuestRecord cells = module.cells(rdram);
    // The handles lie 4 bytes apart and the matrices 64, so target 2 uses bytes 8 and 128 of its
    // tables. The handles are kept in the module's data because set_targets is given the address
    // of that array and not the handles themselves.
    for (uint32_t i = 0; i < target_count; ++i) {
        const uint32_t object = kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
        cells.set_u32(state::targets_1_objects + 4 * i, object);
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {object, target_model});
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix,
                              {object, 0, module.address_of(state::targets_1_matrices + target_matrix_bytes * i)});
    }
    // Comes last, when the object array is full and each object has its model and matrix. The
    // function is looked up in the table of the module found above, which is why a zero there had
    // to return early.
    kit::GuestCall::call_with_words(rdram, ctx, kit::export_slot(rdram, race_module, game::race::race::slot::set_targets),
                                    {target_count, module.address_of(state::targets_1_objects),
                                     module.address_of(state::targets_1_flags)});
}

void add_replay_cameras(uint8_t* rdram, trelic_context* ctx) {
    for (const Camera& c : cameras) {
        kit::GuestCall call(rdram, ctx);
        // The number of floats follows from the slot: eight for cam, four for pt. A third kind of
        // entry would fall under four unless this choice is extended.
        const uint32_t count = c.slot == cam ? 8 : 4;
        for (uint32_t i = 0; i < count; ++i) {
            call.single(resolve(rdram, c.values[i]));
        }
        // The slot stored in the entry also picks the replay function, so the arguments and their
        // receiver come from the same record.
        call.call_export(kit::guest_word(rdram, module_words::replay), c.slot);
    }
}

} // namespace game::tracks::track_04::setup
