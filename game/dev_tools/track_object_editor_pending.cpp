// TEMPORARY while the track object editor is built in parts: each part deletes its block when
// its routines land. This file must not reach main.
#include "game/dev_tools/track_object_editor.h"
#include "qev/translated_function.h"

// BEGIN part a
TRELIC_FUNC void tedt_entry(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_shutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_draw(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_focusCamera(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_clearPanel(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_releaseLabel(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_resetControl(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} // END part a

// BEGIN part b
TRELIC_FUNC void tedt_update(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_updateFreeCamera(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_updateTrackCamera(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_moveSelection(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_markerObjectFrame(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_propObjectFrame(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_powerUpObjectFrame(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_letterObjectFrame(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} // END part b

// BEGIN part c
TRELIC_FUNC void tedt_buildGui(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_buildMainMenu(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_buildMarkerPanel(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_buildPropPanel(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_buildPowerUpPanel(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_buildLetterPanel(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_buildPanel7(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_buildPanel8(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_onCameraModeChanged(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_onModeChanged(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_onSelectionChanged(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} // END part c

// BEGIN part e
TRELIC_FUNC void tedt_addMarker(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_deleteMarker(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_addProp(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_deleteProp(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_dropProp(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_addPowerUp(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_deletePowerUp(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_dropPowerUp(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_addLetter(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_deleteLetter(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_dropLetter(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_setMarkerRed(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_setMarkerGreen(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_setMarkerBlue(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_setMarkerScale(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_setMarkerParam0(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_setMarkerParam1(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_setMarkerParam2(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_setPropKind(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_updateMarkerLabel(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_updatePowerUpLabel(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void tedt_updateLetterLabel(uint8_t* rdram, trelic_context* ctx) {
    // Beyond the prologue this body does nothing: it reads no slider argument, sets no label and
    // leaves the selected item's kind as it was.
    TRANSLATED_FUNCTION_PROLOGUE
}
// END part e
