/*
 * Pairs fixed guest addresses with the host functions bound to them and hands the pairs out as a
 * read-only span. The table is constant data with static storage, so the span stays valid for the
 * whole run and needs no set-up call or lock.
 */
#include "trelic/libultra_entry_table.h"

#include "pallix/libultra_entry_points.h"
#include "trelic/pi.h"

namespace trelic {

namespace {

// Addresses ascend and none occurs twice; keep both when adding a row. The function is no unique
// key: noop_entry_trelic stands at seven addresses and zero_entry_trelic at two, so a row can be
// identified only by its address.
constexpr LibultraEntryPoint bound_entry_points[] = {
    {0x80005630u, osSetIntMask_trelic},
    {0x800056D0u, osGetCount_trelic},
    {0x8000574Cu, __ull_rem_trelic},
    {0x80005788u, __ull_div_trelic},
    {0x8000582Cu, __ll_div_trelic},
    {0x80005888u, __ll_mul_trelic},
    {0x800059E0u, noop_entry_trelic},
    {0x80005A60u, noop_entry_trelic},
    {0x80005B10u, noop_entry_trelic},
    {0x80005B90u, osCreateMesgQueue_trelic},
    {0x80005C20u, osRecvMesg_trelic},
    {0x80005D60u, osSendMesg_trelic},
    {0x80005EB0u, osViSwapBuffer_trelic},
    {0x80005F00u, noop_entry_trelic},
    {0x8000604Cu, osSpTaskLoad_trelic},
    {0x800061DCu, osSpTaskStartGo_trelic},
    {0x80006220u, osViGetCurrentFramebuffer_trelic},
    {0x80006260u, osViGetNextFramebuffer_trelic},
    {0x800062A0u, noop_entry_trelic},
    {0x800065B0u, osViSetMode_trelic},
    {0x80006620u, osViBlack_trelic},
    {0x80006690u, osViSetSpecialFeatures_trelic},
    {0x80006850u, osSetEventMesg_trelic},
    {0x800068C0u, osViSetEvent_trelic},
    {0x80006930u, osCreateThread_trelic},
    {0x80006A80u, osStartThread_trelic},
    {0x80006BD0u, noop_entry_trelic},
    {0x80006BF0u, zero_entry_trelic},
    {0x80006C70u, osInitialize_trelic},
    {0x80006F00u, osAiSetFrequency_trelic},
    {0x800070D0u, osStopThread_trelic},
    {0x80007190u, osCreatePiManager_trelic},
    {0x80007380u, osSetThreadPri_trelic},
    {0x80007460u, osPiStartDma_trelic},
    {0x80007570u, osSetTimer_trelic},
    {0x80007650u, osContInit_trelic},
    {0x80007A90u, __osDisableInt_trelic},
    {0x80007AB0u, __osRestoreInt_trelic},
    {0x80008830u, osVirtualToPhysical_trelic},
    {0x800088C0u, noop_entry_trelic},
    {0x80008DC0u, osGetThreadPri_trelic},
    {0x80009120u, zero_entry_trelic},
    {0x800093B0u, osEPiRawStartDma_trelic},
    {0x80009A70u, osJamMesg_trelic},
    {0x80009BF0u, osGetTime_trelic},
    {0x8000A4E0u, osDestroyThread_trelic},
    {0x8000E460u, osAiGetLength_trelic},
    {0x8000E470u, osAiSetNextBuffer_trelic},
    {0x8000E520u, osContStartQuery_trelic},
    {0x8000E5A4u, osContGetQuery_trelic},
    {0x8000E5D0u, osContStartReadData_trelic},
    {0x8000E654u, osContGetReadData_trelic},
    {0x8000E7B0u, osContSetCh_trelic},
};

} // namespace

// The span takes its length from the array, so a new row is included without another change. There
// is no end marker; callers must go by the span's size.
std::span<const LibultraEntryPoint> libultra_entry_points() {
    return bound_entry_points;
}

} // namespace trelic
