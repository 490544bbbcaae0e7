#pragma once
// Environment files ('QZEN' assets): a 'COMM' chunk holding the 96-byte environment
// record at its offsets, then three bytes (u16 model id, flags) per backdrop model.
// The words the loader rebuilds (model list, hooks, fog table) carry a stale value of
// the test's choosing, the bytes no module reads a filler, so that a loader that keeps
// them shows.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "synthetic_rom/four_cc.h"

namespace synthetic_rom {

constexpr uint32_t environment_form_type = four_cc("QZEN");
constexpr uint32_t environment_record_chunk = four_cc("COMM");
constexpr size_t environment_record_bytes = 0x60;

struct EnvironmentModel {
    uint16_t id;
    uint8_t flags;
};

using Rgb = std::array<uint8_t, 3>;

struct Environment {
    Rgb clear_color{};
    Rgb fog_color{};
    Rgb color_c{};
    Rgb color_d{};
    Rgb color_e{};
    Rgb color_f{};
    uint8_t fog_enabled = 0;
    uint8_t table_fog_enabled = 0;
    uint8_t clear_enabled = 0;
    uint8_t draw_models = 0;
    float fog_start = 0.0f;
    float fog_strength = 0.0f;
    float float_value = 0.0f;
    std::array<float, 3> float_color{};
    std::vector<EnvironmentModel> models;
    /// The model count the record states, when it is not the list's length.
    std::optional<uint8_t> stated_model_count;
    uint32_t stale_word = 0xDEADBEEFu; // at 0x30, 0x38, 0x44 and 0x5C
    uint8_t filler = 0xA5;             // the bytes no module reads
};

/// The 'COMM' chunk's data: the record, then the model entries.
std::vector<uint8_t> environment_record_data(const Environment& environment);

/// A whole environment file with its record chunk (stored packed when `packed`; a
/// plain chunk of odd size gets one zero byte more, as the ROM keeps chunks even).
std::vector<uint8_t> write_environment_file(const Environment& environment, bool packed = false);

} // namespace synthetic_rom
