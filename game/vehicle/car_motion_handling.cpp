// Handling values: a car model's row written into the car's handling block, with base copies
// that the blend starts from every time; the blend toward a fixed target set by a factor;
// and the copy of a whole car record.
#include <bit>
#include <utility>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_handling_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

/// One entry of a model's row: a value of the code, a float of the module's constants, or
/// the field left as it is.
struct Value {
    // The kind decides which other member counts: value for immediate, cell for constant_cell,
    // neither for kept.
    enum Kind : uint8_t { immediate, constant_cell, kept } kind;
    float value;
    uint32_t cell;
};
constexpr Value imm(float v) { return {Value::immediate, v, 0}; }
// The cell is only an offset here; the float behind it is read from guest memory when a row is
// applied.
constexpr Value at(uint32_t cell) { return {Value::constant_cell, 0.0f, cell}; }
constexpr Value kept{Value::kept, 0.0f, 0};

// The fields of a row, in the order the table gives them; steer_scale is written to both
// fields of its pair.
constexpr uint32_t row_fields[] = {params::brake_rise, params::brake_strength, params::steer_scale, params::front_grip,
                                   params::rear_grip,  params::final_drive,    params::drive_factor, params::lift_base,
                                   params::lift_add_on, params::drag_scale};
constexpr uint32_t model_count = 13;
// The model number is the row index and the column order is that of row_fields, so a field added
// or moved there needs the same change in every row.
constexpr Value model_rows[model_count][10] = {
    {imm(3200.0f), imm(3200.0f), imm(1.0f), at(0x15BAC), at(0x15BAC), at(0x15BB0), at(0x15BB4), at(0x15BB8), at(0x15BBC), at(0x15BC0)},
    {at(0x15BC4), at(0x15BC4), at(0x15BC8), at(0x15BCC), at(0x15BD0), imm(3.0f), at(0x15BD4), at(0x15BD8), at(0x15BDC), at(0x15BE0)},
    {imm(3200.0f), imm(3200.0f), at(0x15BE4), at(0x15BE8), at(0x15BE8), at(0x15BEC), imm(1.5f), at(0x15BF0), at(0x15BF4), at(0x15BF8)},
    {at(0x15BFC), at(0x15BFC), at(0x15C00), at(0x15C04), at(0x15C04), at(0x15C08), imm(2.0f), at(0x15C0C), at(0x15C10), at(0x15C14)},
    {at(0x15C18), at(0x15C18), at(0x15C1C), at(0x15C20), at(0x15C28), at(0x15C24), at(0x15C2C), at(0x15C30), at(0x15C34), at(0x15C38)},
    {at(0x15C3C), at(0x15C3C), at(0x15C44), imm(1.25f), imm(1.25f), imm(3.25f), at(0x15C40), at(0x15C48), at(0x15C4C), at(0x15C50)},
    {at(0x15C54), at(0x15C54), at(0x15C58), imm(1.25f), imm(1.25f), imm(3.0f), imm(2.5f), at(0x15C5C), at(0x15C60), imm(0.25f)},
    {at(0x15C64), at(0x15C64), at(0x15C68), imm(1.25f), at(0x15C70), at(0x15C6C), at(0x15C74), at(0x15C78), at(0x15C7C), at(0x15C80)},
    {at(0x15C84), at(0x15C84), at(0x15C8C), at(0x15C88), at(0x15C88), at(0x15C90), at(0x15C94), at(0x15C98), at(0x15C9C), at(0x15CA0)},
    {at(0x15CC4), at(0x15CC4), at(0x15CC8), at(0x15CCC), at(0x15CCC), at(0x15CD0), at(0x15CD4), at(0x15CD8), at(0x15CDC), at(0x15CE0)},
    {at(0x15CA4), at(0x15CA4), at(0x15CA8), at(0x15CB4), at(0x15CAC), at(0x15CB0), at(0x15CB8), at(0x15CBC), at(0x15CC0), imm(0.0f)},
    {kept, at(0x15CEC), at(0x15CE4), at(0x15CE4), at(0x15CE4), at(0x15CE8), at(0x15CF0), at(0x15CF4), imm(0.0f), imm(0.0f)},
    {kept, at(0x15D00), imm(2.0f), imm(4.0f), imm(4.0f), at(0x15CFC), imm(30.0f), at(0x15CF8), imm(0.0f), imm(0.0f)},
};

/// Each handling value and the base copy the blend starts from.
constexpr std::pair<uint32_t, uint32_t> base_copies[] = {
    {params::base_final_drive, params::final_drive},       {params::base_front_grip, params::front_grip},
    {params::base_rear_grip, params::rear_grip},           {params::base_brake_strength, params::brake_strength},
    {params::base_steer_scale, params::steer_scale},       {params::base_drive_factor, params::drive_factor},
    {params::base_drag_scale, params::drag_scale},         {params::base_lift_base, params::lift_base},
    {params::base_lift_add_on, params::lift_add_on}};

constexpr int32_t championship_state = 2;
// Final drive blends toward this number in the code, while the other blended targets are read from
// the module's constants.
constexpr float blend_final_drive = 2.5f;

} // namespace

TRELIC_FUNC void motn_setModelHandling(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t model = args.word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord p = params_of(rdram, r);
    // This threshold does not depend on the model. In other game states the record keeps the value
    // it already has.
    if (kit::guest_s32(rdram, globals::current_game_state) == championship_state) {
        c.set_f32(car::crash_threshold_b, constant(rdram, state::impact_factor_state_2));
    }
    // The model is unsigned, so 13 and up, and a negative number passed as a word, all take row 0.
    const Value(&row)[10] = model_rows[model < model_count ? model : 0];
    for (uint32_t k = 0; k < 10; ++k) {
        // Only the brake_rise column of the last two rows is kept, so those models go on with
        // whatever brake_rise the block held before.
        if (row[k].kind == Value::kept) {
            continue;
        }
        const float value = row[k].kind == Value::immediate ? row[k].value : constant(rdram, row[k].cell);
        p.set_f32(row_fields[k], value);
        // The row has a single steering value for the pair; motn_blendHandling also writes both
        // fields together, so they stay equal after either routine.
        if (row_fields[k] == params::steer_scale) {
            p.set_f32(params::steer_speed, value);
        }
    }
    // Runs after the whole row is written, because it reads the fields back from the block: with
    // row 0, brake_strength and then base_brake_strength become 3200. brake_rise has no base copy.
    for (const auto& [base, field] : base_copies) {
        p.set_f32(base, p.f32(field));
    }
}

// Reads only the base copies and never the blended fields, so repeated calls do not add up. The
// bases must have been filled by motn_setModelHandling before the first blend.
TRELIC_FUNC void motn_blendHandling(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord p = params_of(rdram, args.word(0));
    // The factor arrives as the raw bits of a float in an integer word, so it is reinterpreted and
    // not converted.
    const float x = std::bit_cast<float>(args.word(1));
    const uint8_t mode = kit::guest_u8(rdram, globals::handling_mode);
    // Nothing is written in this mode, so the result of an earlier blend stays in force.
    if (mode == 4) {
        return;
    }
    // The scale divides x: mode 1 needs four times the x of mode 0 for the same weight, mode 2 a
    // quarter of it.
    const float scale_factor = constant(rdram, state::blend_scale);
    // Modes past 4 have no meaning of their own; they take mode 0's scale.
    const float scale = mode == 1 ? 4.0f * scale_factor : (mode == 2 ? 0.25f * scale_factor : scale_factor);
    const float base = p.f32(params::base_final_drive);
    // The largest weight the blend may reach, which depends on the car's own base final drive.
    // With a target ratio of 3 and a base of 4 it is 0.75, so even a full blend keeps a quarter of
    // the base values.
    const float full = constant(rdram, state::blend_target_ratio) / base;
    // Mode 3 ignores x and goes straight to the full weight. Otherwise x equal to scale gives full
    // and half of it gives half, so 0.375 when full is 0.75.
    float t = mode == 3 ? full : x * full / scale;
    if (t < 0.0f) {
        t = 0.0f;
    } else if (t > full) {
        t = full;
    }
    const float u = 1.0f - t;
    // At t = 0 this gives back the base value exactly, which is how a blend is undone.
    const auto toward = [&](uint32_t target, uint32_t base_field) {
        return constant(rdram, target) * t + p.f32(base_field) * u;
    };
    // With a base of 4 and t = 0.375 this is 4 * 0.625 + 2.5 * 0.375 = 3.4375.
    p.set_f32(params::final_drive, base * u + blend_final_drive * t);
    // Both axles get one grip, blended from the front base, so a row's difference between front
    // and rear does not survive this call.
    const float grip = toward(state::blend_target_grip, params::base_front_grip);
    p.set_f32(params::front_grip, grip);
    p.set_f32(params::rear_grip, grip);
    const float brake = toward(state::blend_target_brake, params::base_brake_strength);
    p.set_f32(params::brake_strength, brake);
    // brake_rise follows the strength because it has no base of its own to start from.
    p.set_f32(params::brake_rise, brake);
    const float steer = toward(state::blend_target_steer, params::base_steer_scale);
    p.set_f32(params::steer_scale, steer);
    p.set_f32(params::steer_speed, steer);
    p.set_f32(params::drive_factor, toward(state::blend_target_drive, params::base_drive_factor));
    p.set_f32(params::lift_base, toward(state::blend_target_lift_base, params::base_lift_base));
    p.set_f32(params::lift_add_on, toward(state::blend_target_lift_add_on, params::base_lift_add_on));
    // Drag has no target constant and fades toward zero: 0.8 at t = 0.375 becomes 0.5.
    p.set_f32(params::drag_scale, p.f32(params::base_drag_scale) * u);
}

TRELIC_FUNC void motn_copyCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // The two addresses are passed on in the order received, and the length is fixed at one whole
    // car record.
    kit::engine_copy_memory(rdram, ctx, args.word(0), args.word(1), car::size);
}

} // namespace car_motion_handling_cpp
