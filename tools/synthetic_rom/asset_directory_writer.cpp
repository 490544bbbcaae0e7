/*
 * Writes each type's values as one chunk, in the order given, and pads the result to the requested
 * size.
 */
#include "synthetic_rom/asset_directory_writer.h"

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace synthetic_rom {

std::vector<uint8_t> write_asset_directory(const std::vector<DirectoryType>& types, size_t file_size) {
    std::vector<Chunk> chunks;
    for (const DirectoryType& type : types) {
        Chunk chunk{type.tag, {}, type.packed};
        for (const uint32_t value : type.values) {
            append_be32(chunk.data, value);
        }
        chunks.push_back(std::move(chunk));
    }
    std::vector<uint8_t> file = write_chunk_file(asset_directory_form_type, chunks);
    // Padding comes last because the space left is known only once all chunks are laid out.
    pad_chunk_file(file, file_size);
    return file;
}

} // namespace synthetic_rom
