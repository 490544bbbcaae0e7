# The query buffer: 18 export slots, code to 0x620, a capacity of 7 (deliberately
# small) in the initialised data, and the table and shared words in the
# zero-initialised data to 0x670.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QERY"
    .popsection
    .include "engine_module.inc"
    engine_module 18, 0x620, 0x40

    .word   7                       # 0x620: capacity
    .space  12
