# The graphics manager: 38 export slots, code to 0x2260, initialised data to 0x22C0
# and zero-initialised data to 0x262C. The data holds deliberately odd values.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "GMGR"
    .popsection
    .include "engine_module.inc"
    engine_module 38, 0x2260, 0x36C

    .word   0x8037A5A0              # depth buffer (replaced at load unless there is no depth buffer)
    .word   0x00000007              # show-depth flag (cleared at load)
    .word   0x0000A1A1, 0x0000B2B2, 0x0000C3C3   # reply messages (only their addresses matter)
    .word   0
    # The built-in display list: a pipe sync, two-cycle mode, a render mode, the
    # primitive and environment colours, and its end.
    .word   0xE7000000, 0x00000000
    .word   0xE3000A01, 0x00100000
    .word   0xE200001C, 0x0C192078
    .word   0xFA000000, 0x11223344
    .word   0xFB000000, 0x55667788
    .word   0xDF000000, 0x00000000
    .word   0xDF000000, 0x00000000
    .word   0xDF000000, 0x00000000
    .word   0xDF000000, 0x00000000
