// TEMPORARY while the material editor is built in parts: each part deletes its block when its
// routines land. This file must not reach main.
#include "game/front_end/material_editor.h"
#include "qev/translated_function.h"

// BEGIN part a
TRELIC_FUNC void medt_moduleEntry(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_shutdown(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_update(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_draw(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_nop(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_initCameraRig(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_releaseCamera(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_updateFreeCamera(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_updateOrbitCamera(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_updateCamera(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_initState(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// END part a

