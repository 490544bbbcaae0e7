/*
 * Turns an effect description held in structs into the bytes of a chunk file. The chunk builders
 * append their fields to an empty vector as big-endian words, halves or floats, effect_chunks
 * joins the results into a tagged list, and particle_effect_file wraps that list in the outer
 * form. The overload that takes chunks directly lets a caller write a list of its own making. The
 * last two functions fill in the image's effects, starting from the struct defaults.
 */
#include "synthetic_rom/particle_effect_files.h"

#include "synthetic_rom/big_endian.h"

namespace synthetic_rom::particles {

namespace {

void append_floats(std::vector<uint8_t>& out, const float* values, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        append_be_f32(out, values[k]);
    }
}

void append_word(std::vector<uint8_t>& out, int32_t value) {
    append_be32(out, static_cast<uint32_t>(value));
}

} // namespace

// The order of the appends is the format, as no field carries a tag: 27 words in all, with scale
// at words 7 to 9 and drift in the last three.
std::vector<uint8_t> description_chunk(const EffectDescription& d) {
    std::vector<uint8_t> out;
    append_word(out, d.mode);
    append_word(out, d.presentation);
    append_word(out, d.emitter_count);
    append_word(out, d.duration_mode);
    append_be_f32(out, d.duration);
    append_word(out, d.texture_mode);
    append_word(out, d.orientation);
    append_floats(out, d.scale, 3);
    append_word(out, d.fade_out);
    append_be_f32(out, d.width_factor);
    append_be_f32(out, d.length_factor);
    append_be_f32(out, d.spread);
    append_word(out, d.particle_count);
    append_word(out, d.trail_points);
    append_floats(out, d.colour, 4);
    append_floats(out, d.trail_colour, 4);
    append_floats(out, d.drift, 3);
    return out;
}

std::vector<uint8_t> header_chunk(const PathHeader& h) {
    std::vector<uint8_t> out;
    append_word(out, h.particle_count);
    append_be_f32(out, h.period);
    append_word(out, h.mode);
    append_be_f32(out, h.key_frame_time);
    append_word(out, h.type);
    append_word(out, h.key_count);
    return out;
}

// Writes the keys alone, without a count. The header's key_count is not derived from them, so
// whoever fills in a file has to keep the two in step.
std::vector<uint8_t> keys_chunk(const std::vector<int16_t>& keys) {
    std::vector<uint8_t> out;
    for (const int16_t value : keys) {
        append_be16(out, static_cast<uint16_t>(value));
    }
    return out;
}

std::vector<Chunk> effect_chunks(const ParticleEffectFile& file) {
    std::vector<Chunk> chunks = {{four_cc("COMM"), description_chunk(file.description), false}};
    // Presence of the optional decides, not its value: an id or texture of 0 still gets its chunk,
    // and an empty key list still gives an empty 'PDAT'.
    if (file.header) {
        chunks.push_back({four_cc("PHDR"), header_chunk(*file.header), false});
    }
    if (file.keys) {
        chunks.push_back({four_cc("PDAT"), keys_chunk(*file.keys), false});
    }
    const auto word_chunk = [](int32_t value) {
        std::vector<uint8_t> out;
        append_word(out, value);
        return out;
    };
    if (file.id) {
        chunks.push_back({four_cc("PIID"), word_chunk(*file.id), false});
    }
    if (file.texture) {
        chunks.push_back({four_cc("TEXT"), word_chunk(*file.texture), false});
    }
    return chunks;
}

std::vector<uint8_t> particle_effect_file(const std::vector<Chunk>& chunks) {
    return write_chunk_file(four_cc("PRTX"), chunks);
}

std::vector<uint8_t> particle_effect_file(const ParticleEffectFile& file) {
    return particle_effect_file(effect_chunks(file));
}

ParticleEffectFile smoke_trail() {
    ParticleEffectFile file;
    // The default mode is already a trail, so neither path header nor keys are set; the white
    // comes from the default colours.
    file.description.particle_count = 8;
    file.description.trail_points = 8;
    file.description.emitter_count = 2;
    file.id = 5;
    return file;
}

ParticleEffectFile car_effect(uint32_t id) {
    ParticleEffectFile file;
    // The id must not lie below first_car_effect_id, as the unsigned subtraction would wrap. Id 12
    // gives k = 2, so colour starts 0.5, 0.5 and trail_colour is 0.5, 0.25, 0.75. Steps of an
    // eighth are exact in a float, so the values can be compared for equality.
    const float k = static_cast<float>(id - first_car_effect_id);
    file.description.colour[0] = 0.25f + 0.125f * k;
    file.description.colour[1] = 0.75f - 0.125f * k;
    file.description.colour[2] = 0.5f;
    file.description.colour[3] = 0.875f;
    file.description.trail_colour[0] = 0.5f;
    file.description.trail_colour[1] = 0.125f * k;
    file.description.trail_colour[2] = 1.0f - 0.125f * k;
    file.description.trail_colour[3] = 0.625f;
    file.id = static_cast<int32_t>(id);
    return file;
}

} // namespace synthetic_rom::particles
