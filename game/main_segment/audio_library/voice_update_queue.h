#pragma once
// The common road of every voice update: take a record from the synthesizer's pool,
// stamp it with the time it applies at, fill its body, and hand it to the physical
// voice's envelope mixer, which applies it when the frame being built reaches that time.
#include <cstdint>
#include <optional>

#include "trelic/abi.h"

namespace game::audio_library {

/// A taken update record with its head written, waiting for its body.
struct PendingUpdate {
    uint32_t record;
    uint32_t pvoice;
};

/// The next free update record (0 when the pool is empty).
uint32_t take_update_record(uint8_t* rdram, trelic_context* ctx);

/// Hands a filled record to the physical voice's update filter.
void post_update(uint8_t* rdram, trelic_context* ctx, uint32_t pvoice, uint32_t record);

/// The sample time of the frame being built.
int32_t synth_param_samples(uint8_t* rdram, uint32_t synthesizer);

/// Samples by which updates of the physical voice's owner are delayed.
int32_t pvoice_update_offset(uint8_t* rdram, uint32_t pvoice);

/// Takes a record for the client voice's physical voice, stamped at paramSamples + offset;
/// nothing when the voice has no physical voice or the pool is empty.
std::optional<PendingUpdate> open_update(uint8_t* rdram, trelic_context* ctx, uint32_t synthesizer, uint32_t voice,
                                         int16_t type);

/// Posts an update opened with open_update.
inline void queue_update(uint8_t* rdram, trelic_context* ctx, const PendingUpdate& update) {
    post_update(rdram, ctx, update.pvoice, update.record);
}

} // namespace game::audio_library
