// TEMPORARY while the material editor is built in parts: each part deletes its block when its
// routines land. This file must not reach main.
#include "game/front_end/material_editor.h"
#include "qev/translated_function.h"

// BEGIN part b
TRELIC_FUNC void medt_packEditColor(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// Beyond the prologue this body reads no argument and stores nothing, so the edit colour that the
// overlays read keeps the value it had before the call.
TRELIC_FUNC void medt_setEditColorFromRgba(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_applyEditColor(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_loadEditColor(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_updateScene(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// END part b

// BEGIN part c
TRELIC_FUNC void medt_drawOverlays(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// medt_drawOverlays reaches this routine by its offset when the first word of the edit record is
// nonzero. This body pushes no render state, so it has none to pop.
TRELIC_FUNC void medt_drawCombinerPanel(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// medt_moduleEntry calls this without arguments after medt_initState and the layout, and before it
// shows the menu and sets its mode. The combiner panel follows sixteen button pointers in
// combiner_items, so those must be stored before the panel first draws; this body stores none.
TRELIC_FUNC void medt_buildMenu(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_emptyButton(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_empty(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// END part c

// BEGIN part d
TRELIC_FUNC void medt_applyTextureByte(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// All routines here share one signature, because guest arguments and results travel through ctx. A
// full body can therefore take the place of an empty one without a change to its declaration or to
// the way it is called.
TRELIC_FUNC void medt_applyTextureAnimation(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_applyCombinerField(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_applyPrimColor(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_applyEnvColor(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_toggleEnvKey2(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_applyEnvKey3(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_applyKey7(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_chooseTextureLinks(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_chooseTexture(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_chooseModel(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_chooseEnvironment(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_chooseTerrain(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_chooseColorTarget(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_editColorChanged(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_applyLightDirection(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_queryEnvironment(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
TRELIC_FUNC void medt_rebuildTextureAnimations(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// This body leaves the sliders alone. The panel reads their shown values anew on each draw, so a
// change made to them appears there without a separate notice.
TRELIC_FUNC void medt_refreshCombinerRows(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }
// END part d
