#pragma once
// Every player's pending work: a time-ordered queue of events, each stored with its
// time as a delta from the event before it, so a handler takes the first event and
// waits its delta. Items come from a fixed pool given at set-up; the lists change
// only with interrupts masked, as game threads post while the audio thread takes.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The event-queue routines at their guest addresses, for the main segment's function table.
#define EVENT_QUEUE_ROUTINES(routine)     \
    routine(alEvtqFlushType, 0x80014050u) \
    routine(alEvtqFlush, 0x800140FCu)     \
    routine(alEvtqPostEvent, 0x8001416Cu) \
    routine(alEvtqNextEvent, 0x80014290u) \
    routine(alEvtqNew, 0x8001431Cu)
KIT_DECLARE_ROUTINES(EVENT_QUEUE_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(event_queue_functions, EVENT_QUEUE_ROUTINES)

/// ALEventQueue (20 bytes).
namespace al_event_queue {
constexpr uint32_t free_list = 0x00;   // ALLink head of unused items
constexpr uint32_t alloc_list = 0x08;  // ALLink head of queued items, in time order
constexpr uint32_t event_count = 0x10; // s32, 0 after set-up
constexpr uint32_t size = 20;
} // namespace al_event_queue

/// ALEventListItem (28 bytes).
namespace al_event_item {
constexpr uint32_t link = 0x00;
constexpr uint32_t delta = 0x08; // s32, time after the item before it
constexpr uint32_t event = 0x0C; // ALEvent
constexpr uint32_t size = 28;
} // namespace al_event_item

/// ALEvent (16 bytes): a type and a 12-byte message that the players define.
namespace al_event {
constexpr uint32_t type = 0x00; // s16
constexpr uint32_t message = 0x04;
constexpr uint32_t size = 16;
constexpr int16_t none = -1;    // what taking from an empty queue yields
} // namespace al_event

/// As a posting delta: after everything already queued, at the time of the last.
constexpr int32_t AL_EVTQ_END = 0x7FFFFFFF;

/// osSetIntMask's mask for "no interrupts" around every list change.
constexpr int32_t interrupts_masked = 1;

/// Masks interrupts for its lifetime, restoring the mask it found.
class MaskedInterrupts {
public:
    MaskedInterrupts(uint8_t* rdram, trelic_context* ctx);
    ~MaskedInterrupts();
    MaskedInterrupts(const MaskedInterrupts&) = delete;
    MaskedInterrupts& operator=(const MaskedInterrupts&) = delete;

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t previous_;
};

} // namespace game::audio_library
