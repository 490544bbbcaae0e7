#pragma once
// How one contact's impulse changes another contact's velocity: through every body the
// two contacts share, each on its own side of each contact. And when a contact only
// repeats another one's constraint, so that the contact systems keep one of the two.
#include <cstdint>

#include "trelic/abi.h"

namespace game::engine::dynamics {

/// The velocity of a contact that a coupling measures: along its normal (n, r x n) or
/// along its sliding direction (t, r x t).
enum class ContactDirection { normal, sliding };

/// The response of the bodies to a unit impulse of a contact: the sliding contact's
/// (n - mu t), the pure normal one, or the tangential one along t.
enum class ContactResponse { sliding_row, normal, sliding };

/// The change of contact `ri`'s relative velocity along `direction` for a unit impulse of
/// contact `rj` with `response`: over each body the two contacts share, i's direction on
/// that body . j's response on it, added when the body is on the same side of both
/// contacts (both own it, or both have it as partner) and subtracted when on opposite
/// sides. The two dot products of each body are summed first.
float contact_coupling(uint8_t* rdram, trelic_context* ctx, uint32_t ri, ContactDirection direction, uint32_t rj,
                       ContactResponse response);

/// The entry of world `w`'s contact list that owns row `row` of its contact system: rows
/// are numbered over the approaching entries only, a separating entry owning none. Reads
/// the list only up to that entry (the per-body solver fills it as it adds rows).
uint32_t row_contact(uint8_t* rdram, uint32_t w, uint32_t row);

/// Whether contact `r` repeats the constraint of the contact owning one of the first
/// `rows` rows of world `w`'s contact system: the same bodies, with the same normal and
/// lever moment on each once the side is taken into account (a touch that each of two
/// bodies recorded, or one body through two elements).
bool repeats_earlier_row(uint8_t* rdram, uint32_t w, uint32_t r, uint32_t rows);

} // namespace game::engine::dynamics
