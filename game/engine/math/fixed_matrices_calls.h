#pragma once
// What IMTX's routines share: its cells, the by-value Mtx as its arguments carry it,
// and the commands it appends at the graphics manager's write pointer.
#include <array>
#include <cstdint>

#include "game/engine/math/fixed_matrices.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"

namespace game::engine::fixed_matrices {

using MtxWords = std::array<uint32_t, mtx_words>;

/// A by-value Mtx from argument word `first` on (0 without a leading pointer, 2 after one).
inline MtxWords mtx_argument(const kit::Arguments& args, int first) {
    MtxWords words{};
    for (int i = 0; i < static_cast<int>(mtx_words); ++i) {
        words[static_cast<size_t>(i)] = args.word(first + i);
    }
    return words;
}

/// The Mtx's words as a by-value argument of the call being built.
inline kit::GuestCall& pass_mtx(kit::GuestCall& call, const MtxWords& words) {
    for (const uint32_t word : words) {
        call.word(word);
    }
    return call;
}

/// Appends (w0, w1) at the graphics manager's display-list write pointer.
void append(uint8_t* rdram, trelic_context* ctx, uint32_t w0, uint32_t w1);

} // namespace game::engine::fixed_matrices
