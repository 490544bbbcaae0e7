// TEMPORARY while the track object editor is built in parts: each part deletes its block when
// its routines land. This file must not reach main.
#include "game/dev_tools/track_object_editor.h"
#include "qev/translated_function.h"

// BEGIN part d
TRELIC_FUNC void tedt_loadFile(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void tedt_readMarkers(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void tedt_readProps(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void tedt_readPowerUps(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void tedt_readLetters(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void tedt_saveFile(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void tedt_writeMarkers(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void tedt_writeProps(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void tedt_writePowerUps(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void tedt_writeLetters(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// END part d
