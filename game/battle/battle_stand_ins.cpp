// The battle's drawing, HUD, cues and shots are not translated yet: each of their routines
// stands at its offset and returns at once with 0, so the rules, letters, boxes and
// players run without them.
#include "game/battle/battle.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace battle_stand_ins_cpp {

using namespace game::battle::battle;

// Reads no argument and writes no guest memory; the caller gets the 0 and nothing else changes.
TRELIC_FUNC void batl_drawDevTimings(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawOverlays(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawResults(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawMap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// No marker is placed on the map, and the map's scale and centre in the battle state go unread
// here.
TRELIC_FUNC void batl_drawMapMarkers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawHitFlashes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawEnergyGauges(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawWeaponIcons(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawLetterColumns(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// batl_startBattle hands this routine's address to the developer menu as its tuning callback, so
// it has to remain callable even though it adds nothing to the window.
TRELIC_FUNC void batl_buildTuningWindow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_playStartCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_playResultCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// Registered by batl_startBattle as the pre-draw callback of each player's marker, with the
// player's index as its argument. Returning at once sets no matrix on the marker.
TRELIC_FUNC void batl_placePlayerMarker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// Allocates no display objects and leaves the shot records as they are.
TRELIC_FUNC void batl_initShots(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// Looks at no record, so no update of a shot's kind is called from here.
TRELIC_FUNC void batl_updateShots(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// The record's state, flags and trail effect stay as the caller left them.
TRELIC_FUNC void batl_deactivateShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_activateShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// The 0 is not the address of a record. A caller that writes through the result, as fire and
// batl_dropMine in battle_shots.cpp do, needs the batl_allocShot of that file.
TRELIC_FUNC void batl_allocShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// Takes no record and starts no sound; the player address passed in goes unread.
TRELIC_FUNC void batl_dropMine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// An update receives the shot's record address as its one argument. Here the record's life,
// position and state are left unchanged, and the same holds for the two flying kinds.
TRELIC_FUNC void batl_updateMine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_fireHomingShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_updateHomingShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_fireStraightShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_updateStraightShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// Called as a shot object's pre-draw callback, it would leave the fill colour at whatever was set
// before.
TRELIC_FUNC void batl_setShotColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// The answer is 0 whatever the shot's position.
TRELIC_FUNC void batl_findMineContact(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_sweepShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// Stores no target in the shot record, and the result is 0 for any shot.
TRELIC_FUNC void batl_selectShotTarget(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_steerShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// The matrix passed in keeps its contents, so a caller must not count on a new orientation.
TRELIC_FUNC void batl_alignMatrixToForward(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

// Starts no sound and writes no handle.
TRELIC_FUNC void batl_playKnockOutCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

} // namespace battle_stand_ins_cpp
