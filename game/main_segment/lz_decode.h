#pragma once
// The LZ decoder of packed chunks (the MIO0 layout): a header, a stream of flag
// words, a stream of back-references and a stream of literals, all big-endian and
// all in guest memory.
// MENDED: reads stay inside `source_size`, writes inside `destination_capacity`: a damaged chunk reaches nothing else.
#include <cstdint>

namespace game::main_segment {

enum class LzStatus {
    ok,
    truncated_header,      // fewer than 16 bytes of stream
    output_too_large,      // the stream's unpacked size exceeds the destination
    truncated_flags,       // a flag word lies past the end of the stream
    truncated_literals,    // a literal lies past the end of the stream
    truncated_references,  // a back-reference lies past the end of the stream
    reference_before_start // a back-reference reaches before the first output byte
};

struct LzResult {
    LzStatus status;
    uint32_t unpacked_size; // from the stream header (0 when the header is cut)
    uint32_t written;       // bytes stored at the destination
};

constexpr uint32_t lz_header_size = 16;

/// Decodes the LZ stream at guest address `source` into guest memory at `destination`.
LzResult lz_decode(uint8_t* rdram, uint32_t source, uint32_t source_size, uint32_t destination,
                   uint32_t destination_capacity);

/// Text for a status, for logs and test messages.
const char* lz_status_name(LzStatus status);

} // namespace game::main_segment
