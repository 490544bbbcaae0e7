# The raw data asset type: 4 export slots, code to 0x150, the keep-in-ROM flag in
# the zero-initialised data.
    .include "engine_module.inc"
    engine_module 4, 0x150, 0x10
