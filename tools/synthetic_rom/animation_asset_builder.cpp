/*
 * Serialises an animation description to big-endian bytes and wraps them as the single chunk of a
 * file. The data is an 8-byte header, then each track's 5-byte header followed directly by its
 * keys.
 */
#include "synthetic_rom/animation_asset_builder.h"

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace synthetic_rom {

std::vector<uint8_t> animation_chunk_data(const AnimationAsset& animation) {
    std::vector<uint8_t> out;
    append_be16(out, animation.reserved);
    append_be16(out, animation.frame_count);
    append_be16(out, animation.block_count);
    out.push_back(animation.channels);
    // A count set by the test changes only this byte; the loop still writes every track, so header
    // and data can be made to disagree.
    out.push_back(animation.track_count.value_or(static_cast<uint8_t>(animation.tracks.size())));
    for (const AnimationTrack& track : animation.tracks) {
        append_be16(out, track.key_count.value_or(static_cast<uint16_t>(track.keys.size())));
        append_be16(out, track.joint);
        out.push_back(track.flags);
        for (const AnimationKey& key : track.keys) {
            append_be16(out, key.word);
            // The key's own word, not the track's flags, decides which values follow, so key sizes
            // vary: 0x6005 has rotation and translation and takes 2 + 16 + 12 = 30 bytes.
            if ((key.word & 0x4000u) != 0) {
                for (const float value : key.rotation) {
                    append_be_f32(out, value);
                }
            }
            if ((key.word & 0x2000u) != 0) {
                for (const float value : key.translation) {
                    append_be_f32(out, value);
                }
            }
            if ((key.word & 0x1000u) != 0) {
                for (const float value : key.scale) {
                    append_be_f32(out, value);
                }
            }
        }
    }
    return out;
}

std::vector<uint8_t> write_animation_file(const AnimationAsset& animation, bool packed) {
    std::vector<uint8_t> data = animation_chunk_data(animation);
    // Track headers are odd-sized: one track without keys gives 8 + 5 = 13 bytes, padded to 14.
    // Data to be packed is handed on at its exact length.
    if (data.size() % 2 != 0 && !packed) {
        data.push_back(0);
    }
    return write_chunk_file(four_cc("QZAN"), {{four_cc("COMM"), std::move(data), packed}});
}

} // namespace synthetic_rom
