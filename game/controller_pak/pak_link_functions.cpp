// The link layer's function table.
#include "controller_pak/pak_link.h"

namespace game::controller_pak {

const std::vector<kit::GuestFunction>& pak_link_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {__osMotorAccess_address, __osMotorAccess},
        {__osMakeMotorData_address, __osMakeMotorData},
        {osMotorInit_address, osMotorInit},
        {__osContAddressCrc_address, __osContAddressCrc},
        {__osContDataCrc_address, __osContDataCrc},
        {__osPfsSelectBank_address, __osPfsSelectBank},
        {__osContRamRead_address, __osContRamRead},
        {__osContRamWrite_address, __osContRamWrite},
        {__osPfsGetStatus_address, __osPfsGetStatus},
        {__osPfsRequestOneChannel_address, __osPfsRequestOneChannel},
        {__osPfsGetOneChannelData_address, __osPfsGetOneChannelData},
        {osPfsIsPlug_address, osPfsIsPlug},
        {__osPfsRequestData_address, __osPfsRequestData},
        {__osPfsGetInitData_address, __osPfsGetInitData},
    };
    return functions;
}

} // namespace game::controller_pak
