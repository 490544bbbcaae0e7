#pragma once
// The runtime's replacements of the console library's hardware, thread and
// interrupt routines: functions of the translated shape named after the routine
// with the suffix "_trelic". Arguments come from a0-a3 and the caller's stack
// (sp + 16, ...); unsigned 32-bit results go to v0 zero-extended, signed ones
// sign-extended, 64-bit ones split into v0 (high) and v1 (low).
#include <cstdint>

#include "trelic/abi.h"

// ---- Threads ----------------------------------------------------------------
TRELIC_FUNC void osCreateThread_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osStartThread_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osStopThread_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osDestroyThread_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osSetThreadPri_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osGetThreadPri_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osGetThreadId_trelic(uint8_t* rdram, trelic_context* ctx);

// ---- Message queues and events ----------------------------------------------
TRELIC_FUNC void osCreateMesgQueue_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osRecvMesg_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osSendMesg_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osJamMesg_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osSetEventMesg_trelic(uint8_t* rdram, trelic_context* ctx);

// ---- Video interface ----------------------------------------------------------
TRELIC_FUNC void osViSetEvent_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osViSetMode_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osViSetSpecialFeatures_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osViBlack_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osViRepeatLine_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osViSwapBuffer_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osViGetCurrentFramebuffer_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osViGetNextFramebuffer_trelic(uint8_t* rdram, trelic_context* ctx);

// ---- RSP tasks ------------------------------------------------------------------
TRELIC_FUNC void osSpTaskLoad_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osSpTaskStartGo_trelic(uint8_t* rdram, trelic_context* ctx);

// ---- Time and timers -------------------------------------------------------------
TRELIC_FUNC void osGetCount_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osGetTime_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osSetTime_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osSetTimer_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osStopTimer_trelic(uint8_t* rdram, trelic_context* ctx);

// ---- Audio interface ---------------------------------------------------------------
TRELIC_FUNC void osAiSetFrequency_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osAiGetLength_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osAiSetNextBuffer_trelic(uint8_t* rdram, trelic_context* ctx);

// ---- Controllers and rumble ----------------------------------------------------------
TRELIC_FUNC void osContInit_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osContStartQuery_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osContGetQuery_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osContStartReadData_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osContGetReadData_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osContSetCh_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osMotorInit_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __osMotorAccess_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osMotorStart_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osMotorStop_trelic(uint8_t* rdram, trelic_context* ctx);

// ---- Interrupts and addresses ------------------------------------------------------------
TRELIC_FUNC void osSetIntMask_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __osDisableInt_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __osRestoreInt_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osVirtualToPhysical_trelic(uint8_t* rdram, trelic_context* ctx);

// ---- System ---------------------------------------------------------------------------------
TRELIC_FUNC void osInitialize_trelic(uint8_t* rdram, trelic_context* ctx);
/// The console's memory size (8 MiB) in v0.
TRELIC_FUNC void osGetMemSize_trelic(uint8_t* rdram, trelic_context* ctx);
/// Routines with nothing to do on the host; v0 is left as it was.
TRELIC_FUNC void noop_entry_trelic(uint8_t* rdram, trelic_context* ctx);
/// Routines with nothing to do that report 0.
TRELIC_FUNC void zero_entry_trelic(uint8_t* rdram, trelic_context* ctx);
