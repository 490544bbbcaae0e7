# The music module: 37 export slots, code to 0x1000, its four scales (deliberately
# unusual) and the address of the player record, which lies at the start of the
# zero-initialised state, to 0x1030.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "MIDI"
    .popsection
    .include "engine_module.inc"
    engine_module 37, 0x1000, 0x1D0

    .float  20000.0                 # 0x1000: Kplay
    .word   0
    .double 48000000.0              # 0x1008: Ktempo
    .float  50000000.0              # 0x1010: Kbeat
    .float  28000.0                 # 0x1014: Kvol
    .space  8
    .word   module_state            # 0x1020: the player record
    .word   0
    .word   0x80000000              # 0x1028: read by no code
    .word   0
