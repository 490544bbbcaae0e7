/*
 * Pairs the guest address of each listed C library routine with its host implementation, in one
 * table that is built on the first call and returned by reference.
 */
#include "main_segment/c_library.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& c_library_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {sqrtf_address, c_library::sqrtf},
        {bcmp_address, c_library::bcmp},
        {_Litob_address, _Litob},
        {_Genld_address, _Genld},
        {_Ldtob_address, _Ldtob},
        {lldiv_address, c_library::lldiv},
        {ldiv_address, c_library::ldiv},
    };
    return functions;
}

} // namespace game::main_segment
