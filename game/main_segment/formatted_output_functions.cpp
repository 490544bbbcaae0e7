#include "main_segment/formatted_output.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& formatted_output_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {proutSprintf_address, proutSprintf},
        {0x8000FFF4u, c_library::sprintf},
        {0x80016910u, _Putfld},
        {0x80016F80u, _Printf},
    };
    return functions;
}

} // namespace game::main_segment
