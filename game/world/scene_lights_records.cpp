// Light records: a record takes an engine light at its start, and the keyed setter copies
// direction, colour, strength and (for a main light) the group's ambient colour into the
// record and on to the engine.
#include "game/engine/objects/lights.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/scene_lights.h"
#include "qev/translated_function.h"

namespace scene_lights_records_cpp {

using namespace game::world::scene_lights;
namespace kit = game::kit;
namespace lght_engine_slot = game::engine::lights::slot;

/// The next three values of the key list, stored as floats at `field` of the record.
void take_triple(kit::ArgumentList& args, const kit::GuestRecord& r, uint32_t field) {
    for (uint32_t k = 0; k < 3; ++k) {
        r.set_f32(field + 4 * k, static_cast<float>(args.double_precision()));
    }
}

uint32_t engine_id(const kit::GuestRecord& r) {
    return static_cast<uint32_t>(static_cast<int32_t>(r.s16(light_record::id)));
}

TRELIC_FUNC void lght_initLight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord r(rdram, args.word(0));
    const uint32_t type = args.word(1);
    const uint32_t id = kit::call_module_slot(rdram, ctx, module_words::lights, lght_engine_slot::add_slot).v0;
    r.set_u16(light_record::id, static_cast<uint16_t>(id));
    r.set_u16(light_record::type, static_cast<uint16_t>(type));
    r.set_f32(light_record::direction, 0.0f);
    r.set_f32(light_record::direction + 4, 0.0f);
    r.set_f32(light_record::direction + 8, -1.0f);
    for (uint32_t field = light_record::ambient; field <= light_record::strength; field += 4) {
        r.set_f32(field, 0.0f);
    }
}

TRELIC_FUNC void lght_setLight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, kit::ArgumentList::Prototype::variadic);
    const uint32_t record = args.word();
    const int32_t group = args.signed_word();
    if (record == 0 || group < 0) {
        return;
    }
    const kit::GuestRecord r(rdram, record);
    for (;;) {
        const uint32_t k = args.word();
        if (k == key::direction) {
            take_triple(args, r, light_record::direction);
            kit::call_module_slot(rdram, ctx, module_words::lights, lght_engine_slot::set_slot_direction,
                                  {engine_id(r), static_cast<uint32_t>(group), r.address() + light_record::direction});
        } else if (k == key::colour) {
            take_triple(args, r, light_record::colour);
            kit::GuestCall(rdram, ctx)
                .word(engine_id(r))
                .signed_word(group)
                .single(r.f32(light_record::colour))
                .single(r.f32(light_record::colour + 4))
                .single(r.f32(light_record::colour + 8))
                .call_export(kit::guest_word(rdram, module_words::lights), lght_engine_slot::set_slot_colour);
        } else if (k == key::strength) {
            r.set_f32(light_record::strength, static_cast<float>(args.double_precision()));
        } else if (k == key::ambient) {
            if (r.s16(light_record::type) != main_light) {
                // A point light carries no ambient colour: its values are passed over.
                for (uint32_t v = 0; v < 3; ++v) {
                    args.double_precision();
                }
                continue;
            }
            take_triple(args, r, light_record::ambient);
            kit::GuestCall(rdram, ctx)
                .signed_word(group)
                .single(r.f32(light_record::ambient))
                .single(r.f32(light_record::ambient + 4))
                .single(r.f32(light_record::ambient + 8))
                .call_export(kit::guest_word(rdram, module_words::lights), lght_engine_slot::set_group_ambient);
        } else {
            return; // 0 ends the list, and so does a key the setter does not know
        }
    }
}

} // namespace scene_lights_records_cpp
