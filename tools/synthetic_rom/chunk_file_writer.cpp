/*
 * Writes chunk files and reads back their layout. The writer puts down a header with an empty size
 * field, appends the chunks, and fills the size in once the length is known; padding appends one
 * more chunk and then has to refresh that size. The lister walks the same layout and checks each
 * length before it moves on.
 */
#include "synthetic_rom/chunk_file_writer.h"

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/lz_encoder.h"

namespace synthetic_rom {

namespace {

void append_chunk(std::vector<uint8_t>& file, uint32_t tag, std::span<const uint8_t> data) {
    // The chunk header is 8 bytes, so refusing odd data keeps the next chunk at an even offset.
    if (data.size() % 2 != 0) {
        throw ChunkFileError("chunk data of odd size cannot be read from ROM by the engine");
    }
    append_be32(file, tag);
    append_be32(file, static_cast<uint32_t>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
}

void set_form_size(std::vector<uint8_t>& file) {
    // The size at offset 4 leaves out the FORM tag and the size field itself. It goes stale with
    // each append, so this must run last.
    store_be32(file, 4, static_cast<uint32_t>(file.size() - 8));
}

} // namespace

std::vector<uint8_t> gzip_chunk_data(uint32_t real_tag, std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    append_be32(out, real_tag);
    // This is the unpacked size, which may be odd; the zero byte added below is not counted in it.
    append_be32(out, static_cast<uint32_t>(data.size()));
    const std::vector<uint8_t> stream = lz_encode(data);
    out.insert(out.end(), stream.begin(), stream.end());
    if (out.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> write_chunk_file(uint32_t form_type, const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> file;
    append_be32(file, form_tag);
    // Holds the place of the FORM size until the chunks are in. With no chunks the final value is
    // 4, for the form type alone.
    append_be32(file, 0);
    append_be32(file, form_type);
    for (const Chunk& chunk : chunks) {
        if (chunk.packed) {
            append_chunk(file, gzip_tag, gzip_chunk_data(chunk.tag, chunk.data));
        } else {
            append_chunk(file, chunk.tag, chunk.data);
        }
    }
    set_form_size(file);
    return file;
}

void pad_chunk_file(std::vector<uint8_t>& file, size_t size) {
    if (file.size() == size) {
        return;
    }
    // The first test guards the unsigned subtractions after it from wrapping. A gap of 8 is the
    // smallest that works and gives a chunk without data; growing 100 bytes to 120 gives one with
    // 12 bytes of zeros.
    if (file.size() > size || size - file.size() < chunk_header_size || (size - file.size()) % 2 != 0) {
        throw ChunkFileError("chunk file cannot be padded to the requested size");
    }
    const size_t gap = size - file.size() - chunk_header_size;
    append_chunk(file, pad_tag, std::vector<uint8_t>(gap, 0));
    set_form_size(file);
}

std::vector<ChunkView> list_chunks(std::span<const uint8_t> file) {
    if (file.size() < form_header_size) {
        throw ChunkFileError("chunk file shorter than its header");
    }
    const size_t length = static_cast<size_t>(load_be32(file, 4)) + 8;
    // Bytes after the FORM's end are accepted but not listed. A FORM size under 4 is refused,
    // since it would leave out part of the 12-byte header.
    if (length > file.size() || length < form_header_size) {
        throw ChunkFileError("FORM size does not fit the file");
    }
    std::vector<ChunkView> chunks;
    size_t cursor = form_header_size;
    while (cursor < length) {
        if (length - cursor < chunk_header_size) {
            throw ChunkFileError("chunk header runs past the end of the file");
        }
        const uint32_t tag = load_be32(file, cursor);
        const uint32_t size = load_be32(file, cursor + 4);
        // The check above makes this subtraction unable to wrap, and comparing with what is left
        // avoids adding an untested size to the cursor.
        if (size > length - cursor - chunk_header_size) {
            throw ChunkFileError("chunk data runs past the end of the file");
        }
        chunks.push_back({tag, cursor + chunk_header_size, size});
        // No padding is skipped after odd-sized data, so chunks must follow each other directly.
        cursor += chunk_header_size + size;
    }
    return chunks;
}

} // namespace synthetic_rom
