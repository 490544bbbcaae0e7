# Track 7's module in the shape of the game's: 2 export slots, code to 0xA4, its image to
# 0xD0 with the track name at 0xB0 in the read-only data; no zero-initialised data.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "tk07"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0x00A4, 0

    # the data starts at the next 16-byte boundary, 0xB0
    .ascii  "VANTOR SEVEN\0\0\0\0"                    # 0xB0: the track name
    .word   0x7A0700C0, 0x7A0700C4, 0x7A0700C8, 0x7A0700CC # 0xC0
