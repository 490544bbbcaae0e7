#include "controller_pak/pak_file_system.h"

namespace game::controller_pak {

const std::vector<kit::GuestFunction>& pak_file_system_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {osPfsInitPak_address, osPfsInitPak},
        {osPfsRepairId_address, osPfsRepairId},
        {__osPfsGetNextPage_address, __osPfsGetNextPage},
        {__osSumcalc_address, __osSumcalc},
        {__osIdCheckSum_address, __osIdCheckSum},
        {__osRepairPackId_address, __osRepairPackId},
        {__osCheckPackId_address, __osCheckPackId},
        {__osGetId_address, __osGetId},
        {__osCheckId_address, __osCheckId},
        {__osPfsRWInode_address, __osPfsRWInode},
        {osPfsChecker_address, osPfsChecker},
        {__osPfsInitPageMap_address, __osPfsInitPageMap},
        {__osPfsCountPageRefs_address, __osPfsCountPageRefs},
    };
    return functions;
}

} // namespace game::controller_pak
