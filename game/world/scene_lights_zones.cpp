// Zone lights and the main light: each added zone goes to the head of the list; a car's
// main light comes from the first zone whose track volume holds it, else from the scene's
// environment; the reset gives a car the environment's main light and dark point lights.
#include "game/engine/environment/environment.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/volume_tests.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"
#include "qev/translated_function.h"

namespace scene_lights_zones_cpp {

using namespace game::world::scene_lights;
namespace kit = game::kit;
namespace uenv = game::engine::environment;
namespace volt_slot = game::tracks::volume_tests::slot;
namespace scene = game::world::scene;

uint32_t scene_record(uint8_t* rdram) {
    return kit::export_slot(rdram, kit::guest_word(rdram, module_words::scene), scene::slot::scene_record);
}

/// lght_setLight(record, group, 1, direction, 2, colour, 3, 1.0, 4, ambient, 0) with the
/// triples read from guest memory.
void set_main(uint8_t* rdram, trelic_context* ctx, uint32_t record, uint32_t group, uint32_t direction, uint32_t colour,
              uint32_t ambient) {
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(record).word(group);
    const auto triple = [&](uint32_t k, uint32_t address) {
        call.word(k);
        for (uint32_t i = 0; i < 3; ++i) {
            call.double_precision(kit::guest_f32(rdram, address + 4 * i));
        }
    };
    triple(key::direction, direction);
    triple(key::colour, colour);
    call.word(key::strength).double_precision(1.0);
    triple(key::ambient, ambient);
    call.word(key::end);
    module.call(call, lght_setLight_offset);
}

/// The main light from the environment's direction, ambient and colour.
void main_from_environment(uint8_t* rdram, trelic_context* ctx, uint32_t environment, uint32_t group) {
    kit::GuestStackFrame frame(ctx, 36);
    const uint32_t direction = frame.reserve(12);
    const uint32_t ambient = frame.reserve(12);
    const uint32_t colour = frame.reserve(12);
    // With no environment loaded the getter writes nothing: the light then goes out (all
    // zero) rather than taking whatever the stack held.
    for (const uint32_t triple : {direction, ambient, colour}) {
        kit::fill_guest_bytes(rdram, triple, 12, 0);
    }
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(environment).word(uenv::get_key::float_color);
    for (uint32_t i = 0; i < 3; ++i) {
        call.word(direction + 4 * i);
    }
    call.word(uenv::get_key::color_c);
    for (uint32_t i = 0; i < 3; ++i) {
        call.word(ambient + 4 * i);
    }
    call.word(uenv::get_key::color_d);
    for (uint32_t i = 0; i < 3; ++i) {
        call.word(colour + 4 * i);
    }
    call.word(uenv::get_key::end).call_export(kit::guest_word(rdram, module_words::environment), uenv::slot::get);
    set_main(rdram, ctx, scene_record(rdram) + scene::scene_record::light_data, group, direction, colour, ambient);
}

TRELIC_FUNC void lght_addZoneLight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t light = kit::engine_heap_allocate(rdram, ctx, zone::bytes);
    // MENDED: a refused allocation had the zone written at address 0; no zone is added and
    // 0 comes back.
    if (light == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    for (uint32_t k = 0; k < 10; ++k) {
        kit::guest_word(rdram, light + 4 * k) = args.word(static_cast<int>(k));
    }
    const kit::GuestRecord s = module.cells(rdram);
    kit::guest_word(rdram, light + zone::next) = s.u32(state::zone_lights);
    s.set_u32(state::zone_lights, light);
    kit::return_unsigned(ctx, light);
}

TRELIC_FUNC void lght_applyZoneLight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t car = args.word(0);
    const uint32_t environment = args.word(1);
    const uint32_t group = args.word(2);
    for (uint32_t light = module.cells(rdram).u32(state::zone_lights); light != 0;
         light = kit::guest_word(rdram, light + zone::next)) {
        const uint32_t volume = kit::guest_word(rdram, light + zone::volume);
        if (kit::call_module_slot(rdram, ctx, module_words::volume_tests, volt_slot::query,
                                  {volume, car_in_volume, car})
                .v0 != 0) {
            set_main(rdram, ctx, scene_record(rdram) + scene::scene_record::light_data, group, light + zone::direction,
                     light + zone::colour, light + zone::ambient);
            return;
        }
    }
    main_from_environment(rdram, ctx, environment, group);
}

TRELIC_FUNC void lght_resetLights(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t group = args.word(1);
    main_from_environment(rdram, ctx, args.word(0), group);
    for (uint32_t c = 0; c < scene::scene_record::point_light_count; ++c) {
        const uint32_t record =
            scene_record(rdram) + scene::scene_record::light_records + c * scene::scene_record::light_record_bytes;
        kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
        call.word(record).word(group).word(key::direction);
        call.double_precision(0.0).double_precision(0.0).double_precision(-1.0);
        call.word(key::colour).double_precision(0.0).double_precision(0.0).double_precision(0.0);
        call.word(key::strength).double_precision(0.0).word(key::end);
        module.call(call, lght_setLight_offset);
    }
}

} // namespace scene_lights_zones_cpp
