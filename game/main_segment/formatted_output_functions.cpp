/*
 * Pairs four guest addresses with the host functions that serve them, in a table built on the
 * first call and reused afterwards.
 */
#include "main_segment/formatted_output.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& formatted_output_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {proutSprintf_address, proutSprintf},
        {sprintf_address, c_library::sprintf},
        {_Putfld_address, _Putfld},
        {_Printf_address, _Printf},
    };
    return functions;
}

} // namespace game::main_segment
