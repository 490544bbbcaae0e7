# The display-object module: 26 export slots, code to 0x2FA0, then its data: the module
# cells (zero at load) to 0x3024 and the pool sizes used when engine parameter 10 gives
# none to 0x3030, deliberately unusual (a capacity of 6, the game's is 100).
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "DOBJ"
    .popsection
    .include "engine_module.inc"
    engine_module 26, 0x2FA0, 0

    .space  0x84                    # 0x2FA0: the module cells
    .word   6                       # 0x3024: default capacity
    .word   7                       # 0x3028: default second count
    .word   9                       # 0x302C: default third count
