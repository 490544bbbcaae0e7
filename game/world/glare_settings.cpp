// glar_set: the scene's keyed settings of the sun and of the flare's elements, read one
// key after another up to key 0. Key 4 picks the element that keys 5 to 8 change.
#include <bit>

#include "game/kit/guest_arguments.h"
#include "game/world/glare.h"
#include "qev/translated_function.h"

namespace glare_settings_cpp {

using namespace game::world::glare;
namespace kit = game::kit;

TRELIC_FUNC void glar_set(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, kit::ArgumentList::Prototype::variadic);
    const kit::GuestRecord sun = module.record(rdram, state::sun);
    uint32_t e = 0; // the chosen element's address, 0 none
    const auto single_from_double = [&] { return static_cast<float>(args.double_precision()); };
    // Keys 5 to 8 before any key 4 have no element: their values are read and dropped.
    const auto set_element = [&](uint32_t field, float value) {
        if (e != 0) {
            kit::GuestRecord(rdram, e).set_f32(field, value);
        }
    };
    for (auto k = static_cast<uint16_t>(args.word()); k != key::end; k = static_cast<uint16_t>(args.word())) {
        switch (k) {
        case key::spread: sun.set_f32(sun::spread, single_from_double()); break;
        case key::reach: sun.set_f32(sun::reach, single_from_double()); break;
        case key::position:
            for (uint32_t c = 0; c < 3; ++c) {
                sun.set_f32(sun::position + 4 * c, single_from_double());
            }
            break;
        case key::element: {
            const uint32_t n = args.word();
            // MENDED: an element number past the sixth wrote over the sample pattern and
            // the module's storage after it; it now selects no element.
            e = n < element::count ? module.address_of(state::elements + n * element::bytes) : 0;
            break;
        }
        case key::size: set_element(element::size, single_from_double()); break;
        case key::colour:
            for (uint32_t c = 0; c < 3; ++c) {
                set_element(element::colour + 4 * c, single_from_double());
            }
            set_element(element::alpha, single_from_double());
            break;
        case key::along: set_element(element::position, std::bit_cast<float>(args.word())); break;
        case key::texture: {
            const uint32_t texture = args.word();
            if (e != 0) {
                kit::GuestRecord(rdram, e).set_u16(element::texture, static_cast<uint16_t>(texture));
            }
            break;
        }
        default: break; // an unknown key takes no value
        }
    }
}

} // namespace glare_settings_cpp
