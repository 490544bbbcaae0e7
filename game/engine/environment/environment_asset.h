#pragma once
// QZEN, the asset type of environments: what surrounds a track or a scene (the clear
// colour, the fog colour and fog settings, a depth-fog table, colours other modules
// read, the backdrop models and two draw hooks). Its load slot reads the file's
// 'COMM' chunk into a QzEnvironment, takes a reference on every backdrop model and has
// UENV build the depth-fog table; its unload slot gives all of it back.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines in its image; no address of them is known.
#define ENVIRONMENT_ASSET_ROUTINES(routine)              \
    routine(qzEnvAssetEntry, 0x000u)        /* chosen */ \
        routine(qzEnvAssetShutdown, 0x040u) /* chosen */ \
        routine(qzEnvAssetLoad, 0x060u)     /* chosen */ \
        routine(qzEnvAssetUnload, 0x160u)   /* chosen */ \
        routine(qzEnvAssetParse, 0x200u)    /* chosen */
KIT_DECLARE_ROUTINES(ENVIRONMENT_ASSET_ROUTINES)

namespace game::engine::environment_asset {

KIT_MODULE_ROUTINES(routines, ENVIRONMENT_ASSET_ROUTINES)
constexpr uint32_t code_bytes = 0x380;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define ENVIRONMENT_ASSET_EXPORTS(slot)                                                 \
    slot(shutdown, qzEnvAssetShutdown)                                                  \
    slot(load, qzEnvAssetLoad) /* a0 = ROM location -> QzEnvironment, 0 when refused */ \
    slot(unload, qzEnvAssetUnload) /* a0 = QzEnvironment */
KIT_MODULE_EXPORTS(ENVIRONMENT_ASSET_EXPORTS)

constexpr uint32_t asset_type = kit::four_cc("QZEN");
constexpr uint32_t model_asset_type = kit::four_cc("QZMD");
/// The chunk whose data is the record and its model list.
constexpr uint32_t record_chunk_tag = kit::four_cc("COMM");

} // namespace game::engine::environment_asset

namespace game::engine {

/// QzEnvironment: 96 bytes, copied whole from the file; colours are red, green, blue bytes.
namespace environment_record {
constexpr uint32_t bytes = 0x60;
constexpr uint32_t clear_color = 0x00;
constexpr uint32_t fog_color = 0x03;
constexpr uint32_t color_c = 0x06;
constexpr uint32_t color_d = 0x09;
constexpr uint32_t color_e = 0x0C;
constexpr uint32_t color_f = 0x0F;
constexpr uint32_t fog_enabled = 0x1C;       // u8
constexpr uint32_t table_fog_enabled = 0x1D; // u8
constexpr uint32_t clear_enabled = 0x2E;     // u8
constexpr uint32_t models = 0x30;            // u32: model_count QzEnvModel entries, 0 for none
constexpr uint32_t model_count = 0x34;       // u8
constexpr uint32_t after_draw_hook = 0x38;   // u32: code address, 0 = none
constexpr uint32_t fog_start = 0x3C;         // f32, 0..1 of the depth range
constexpr uint32_t fog_strength = 0x40;      // f32
constexpr uint32_t fog_table = 0x44;         // u32: 512-byte depth-fog table, 0 = none
constexpr uint32_t float_value = 0x48;       // f32
constexpr uint32_t float_color = 0x4C;       // 3 x f32
constexpr uint32_t draw_models = 0x58;       // u8
constexpr uint32_t before_draw_hook = 0x5C;  // u32: code address, 0 = none
} // namespace environment_record

/// QzEnvModel: one backdrop model, 4 bytes in memory (3 in the file, its fourth byte unwritten).
namespace environment_model {
constexpr uint32_t bytes = 4;
constexpr uint32_t file_bytes = 3;
constexpr uint32_t id = 0;    // u16: QZMD asset id
constexpr uint32_t flags = 2; // u8: environment_model_flag bits
} // namespace environment_model

namespace environment_model_flag {
constexpr uint8_t keep_surface_mode = 1u << 0; // surfaces keep bit 21 of their state word
constexpr uint8_t sky = 1u << 1;               // own projection, fog-table colour, dense-fog fill
constexpr uint8_t fogged = 1u << 2;            // drawn with the environment's render-state fog
constexpr uint8_t follow_eye = 1u << 3;        // translation takes the eye's x and y
constexpr uint8_t clear_bit_22 = 1u << 4;      // bit 22 of the surfaces' state word cleared
} // namespace environment_model_flag

/// The depth-fog table: 256 IA16 entries, one per high byte of a depth value.
namespace fog_table {
constexpr uint32_t entries = 256;
constexpr uint32_t bytes = 2 * entries;
constexpr uint32_t alignment = 8;
} // namespace fog_table

} // namespace game::engine
