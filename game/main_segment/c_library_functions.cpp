#include "main_segment/c_library.h"

namespace game::main_segment {

const std::vector<kit::GuestFunction>& c_library_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {0x80010050u, c_library::sqrtf},
        {0x80018CD0u, c_library::bcmp},
        {0x80018DF0u, _Litob},
        {0x80019090u, _Genld},
        {0x80019600u, _Ldtob},
        {0x80019B50u, c_library::lldiv},
        {ldiv_address, c_library::ldiv},
    };
    return functions;
}

} // namespace game::main_segment
