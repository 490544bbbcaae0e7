// The engine set-up of every state: the engine parameter records in the module's data
// (their sizes depend on the players and on the state), handed to the engine; the slot
// words the module owns cleared and filled with the modules of the state, in the order
// their entries are to run; the asset loaders taken for the state; the dynamics world.
#include <cstdint>

#include "game/engine/dynamics/dynamics.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/engine_parameters.h"
#include "game/race/game_flow.h"
#include "qev/translated_function.h"

namespace game_flow_engine_setup_cpp {

using namespace game::race::game_flow;
using game::kit::four_cc;
using game::kit::guest_word;
namespace record = parameter_record;
namespace udyn_slot = game::engine::dynamics::slot;

/// The sizes that grow with a split screen: A the graphics record's, B and C two pools'.
struct PlayerSizes {
    int32_t graphics;
    int16_t pool_b;
    int32_t pool_c;
};

PlayerSizes player_sizes(int32_t players, int32_t game_state, int32_t track) {
    constexpr int32_t big_track = 8;
    if (players > 1 && game_state == race_state) {
        return track == big_track ? PlayerSizes{12500, 400, 1550} : PlayerSizes{9500, 300, 1250};
    }
    if (players > 1 && game_state == battle_state) {
        return {20000, 2000, 6000};
    }
    return {7500, 200, 1000};
}

void fill_parameter_records(uint8_t* rdram, const game::kit::GuestRecord& s) {
    const int32_t game_state = game::kit::guest_s32(rdram, globals::current_game_state);
    const bool battle = game_state == battle_state;
    const PlayerSizes sizes = player_sizes(game::kit::guest_s32(rdram, globals::players), game_state,
                                           game::kit::guest_s32(rdram, globals::current_track));

    s.set_s32(record::heap, 4);
    s.set_s32(record::heap + 0x4, 50);
    s.set_u16(record::graphics + 0x14, 50);
    s.set_s32(record::graphics + 0x18, sizes.graphics);
    s.set_s32(record::key_6, 20);
    s.set_u16(record::key_8, static_cast<uint16_t>(sizes.pool_b));
    s.set_s32(record::key_14, sizes.pool_c);
    s.set_u16(record::audio, battle ? 128 : 40);
    s.set_u16(record::audio + 0x4, battle ? 4000 : 1500);
    s.set_u16(record::audio + 0x10, battle ? 24 : 16);
    s.set_u16(record::music + 0x8, 8);
    s.set_u16(record::music + 0xA, 360);
    s.set_u16(record::music + 0xC, 16);
    s.set_u16(record::key_4, 40);
    s.set_u16(record::key_4 + 0x2, battle ? 16 : 8);
    s.set_u16(record::key_4 + 0x4, 360);
    // The audio record's total is the music record's and the key-4 record's together.
    s.set_u16(record::audio + 0x14, static_cast<uint16_t>(s.s16(record::music + 0xA) + s.s16(record::key_4 + 0x4)));
    s.set_s32(record::key_15, 18);
    s.set_s32(record::key_15 + 0x4, 8);
    s.set_u8(record::key_15 + 0x8, 4);
    s.set_s32(record::key_9, 12);
    s.set_s32(record::key_10, 180);
    s.set_s32(record::key_10 + 0x8, 420);
    s.set_s32(record::key_12, 60);
    s.set_u16(record::key_18, static_cast<uint16_t>(guest_word(rdram, globals::parameter_18_source)));
    s.set_s32(record::render_state, 32);
    s.set_s32(record::render_state + 0x4, 16);
    s.set_u32(record::key_17 + 0x4, guest_word(rdram, globals::parameter_17_source));
}

/// The records in the order the engine is given them, each after its key.
struct KeyedRecord {
    uint32_t key;
    uint32_t record;
};
constexpr KeyedRecord keyed_records[] = {{11, record::heap},   {6, record::key_6},         {1, record::graphics},
                                         {8, record::key_8},   {14, record::key_14},       {2, record::audio},
                                         {3, record::music},   {4, record::key_4},         {15, record::key_15},
                                         {9, record::key_9},   {10, record::key_10},       {12, record::key_12},
                                         {18, record::key_18}, {20, record::render_state}, {17, record::key_17}};

void hand_records_to_engine(uint8_t* rdram, trelic_context* ctx) {
    game::kit::GuestCall set(rdram, ctx, game::kit::GuestCall::Prototype::variadic);
    for (const KeyedRecord& keyed : keyed_records) {
        set.word(keyed.key).word(module.address_of(keyed.record));
    }
    set.word(0).call(qzParamsSet);
}

/// The slot words the module owns; the others belong to the running state's modules.
constexpr uint32_t owned_slots[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                                    38, 39, 40, 41, 42, 43, 44, 45, 46, 51, 52, 56, 57, 58, 59, 60, 62, 68};

/// The engine and presentation modules, in the order they are taken (tag 0: the slot is
/// left empty).
constexpr SlotModule engine_modules[] = {
    {four_cc("AEAR"), 6},  {four_cc("EMIT"), 7},  {four_cc("MIDI"), 3},  {four_cc("AMGR"), 0},
    {four_cc("UDBG"), 32}, {four_cc("CHAN"), 1},  {four_cc("SORT"), 29}, {four_cc("TERR"), 17},
    {four_cc("CONT"), 4},  {four_cc("DOBJ"), 5},  {four_cc("UENV"), 8},  {four_cc("FMTX"), 9},
    {four_cc("FONT"), 10}, {four_cc("FVEC"), 11}, {four_cc("GMGR"), 12}, {four_cc("IMTX"), 13},
    {four_cc("MODL"), 14}, {four_cc("SPRT"), 15}, {four_cc("STRG"), 16}, {four_cc("TEXT"), 18},
    {four_cc("JANM"), 19}, {four_cc("ISCT"), 20}, {four_cc("MATH"), 21}, {0, 22},
    {four_cc("DGEO"), 24}, {four_cc("GEOM"), 23}, {four_cc("TSEQ"), 25}, {four_cc("FXFX"), 26},
    {four_cc("STAT"), 27}, {four_cc("TANM"), 28}, {four_cc("CBCK"), 2},  {four_cc("LGHT"), 30},
    {four_cc("udyn"), 31}, {four_cc("QUAT"), 33}, {four_cc("QERY"), 34}, {0, 35},
    {four_cc("grph"), 36}, {four_cc("isct"), 37}, {four_cc("UPFX"), 38}};

/// The asset loaders, taken so that they stay loaded for the state.
constexpr uint32_t asset_loaders[] = {four_cc("QZTP"), four_cc("QZTX"), four_cc("QZMD"), four_cc("QZTR"),
                                      four_cc("QZCT"), four_cc("QZAN"), four_cc("QZDS"), four_cc("QZBT"),
                                      four_cc("QZFT"), four_cc("QZRW"), four_cc("QZEN"), four_cc("QZTS"),
                                      four_cc("QZPX"), four_cc("QZTT"), four_cc("QZVL")};

constexpr SlotModule game_modules[] = {
    {four_cc("sndm"), 40}, {four_cc("caud"), 59}, {four_cc("esnd"), 60}, {four_cc("ggui"), 39}, {four_cc("misc"), 42},
    {four_cc("camm"), 41}, {four_cc("scen"), 43}, {four_cc("scrn"), 44}, {four_cc("lght"), 45}, {four_cc("rply"), 46},
    {four_cc("piec"), 52}, {four_cc("smak"), 51}, {four_cc("envm"), 56}, {four_cc("ripl"), 57}, {four_cc("spla"), 58},
    {four_cc("expl"), 62}, {four_cc("rumb"), 68}};

void take_modules(uint8_t* rdram, trelic_context* ctx, std::span<const SlotModule> modules) {
    for (const SlotModule& taken : modules) {
        guest_word(rdram, slot_words::slot_word(taken.slot)) =
            taken.tag == 0 ? 0 : game::kit::acquire_module(rdram, ctx, taken.tag);
    }
}

TRELIC_FUNC void game_setupEngine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    fill_parameter_records(rdram, module.cells(rdram));
    hand_records_to_engine(rdram, ctx);
    for (const uint32_t slot : owned_slots) {
        guest_word(rdram, slot_words::slot_word(slot)) = 0;
    }
    take_modules(rdram, ctx, engine_modules);
    for (const uint32_t loader : asset_loaders) {
        game::kit::acquire_module(rdram, ctx, loader);
    }
    take_modules(rdram, ctx, game_modules);

    game::kit::call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::prepare_all_worlds);
    guest_word(rdram, globals::dynamics_world) =
        game::kit::call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::world_create).v0;
}

} // namespace game_flow_engine_setup_cpp
