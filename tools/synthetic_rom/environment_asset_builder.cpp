/*
 * Builds the bytes of an environment asset. The record is laid out at fixed offsets first, and the
 * model entries are appended behind it. The file writer then evens out the length where needed and
 * wraps everything in one chunk.
 */
#include "synthetic_rom/environment_asset_builder.h"

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace synthetic_rom {

namespace {

void put_rgb(std::vector<uint8_t>& out, size_t at, const Rgb& rgb) {
    for (size_t i = 0; i < rgb.size(); ++i) {
        out[at + i] = rgb[i];
    }
}

void put_f32(std::vector<uint8_t>& out, size_t at, float value) {
    store_be32(out, at, std::bit_cast<uint32_t>(value));
}

} // namespace

std::vector<uint8_t> environment_record_data(const Environment& e) {
    // The filler goes in first, so offsets that no later store touches, such as 0x12 to 0x1B, keep
    // it.
    std::vector<uint8_t> out(environment_record_bytes, e.filler);
    put_rgb(out, 0x00, e.clear_color);
    put_rgb(out, 0x03, e.fog_color);
    put_rgb(out, 0x06, e.color_c);
    put_rgb(out, 0x09, e.color_d);
    put_rgb(out, 0x0C, e.color_e);
    put_rgb(out, 0x0F, e.color_f);
    out[0x1C] = e.fog_enabled;
    out[0x1D] = e.table_fog_enabled;
    out[0x2E] = e.clear_enabled;
    store_be32(out, 0x30, e.stale_word);
    // A stated count changes only this byte; the loop below still appends every model, so the two
    // can disagree.
    out[0x34] = e.stated_model_count.value_or(static_cast<uint8_t>(e.models.size()));
    store_be32(out, 0x38, e.stale_word);
    put_f32(out, 0x3C, e.fog_start);
    put_f32(out, 0x40, e.fog_strength);
    store_be32(out, 0x44, e.stale_word);
    put_f32(out, 0x48, e.float_value);
    for (size_t i = 0; i < e.float_color.size(); ++i) {
        put_f32(out, 0x4C + 4 * i, e.float_color[i]);
    }
    out[0x58] = e.draw_models;
    store_be32(out, 0x5C, e.stale_word);
    for (const EnvironmentModel& model : e.models) {
        append_be16(out, model.id);
        out.push_back(model.flags);
    }
    return out;
}

std::vector<uint8_t> write_environment_file(const Environment& environment, bool packed) {
    std::vector<uint8_t> data = environment_record_data(environment);
    // Three-byte entries after 96 bytes make the size odd for an odd number of models: one model
    // gives 99 bytes, padded to 100.
    if (!packed && data.size() % 2 != 0) {
        data.push_back(0);
    }
    return write_chunk_file(environment_form_type, {{environment_record_chunk, data, packed}});
}

} // namespace synthetic_rom
