# The curve module: 7 export slots and code to 0x6C0; no data.
    .include "engine_module.inc"
    engine_module 7, 0x6C0, 0
