# The car spark module: 5 export slots, code to 0x440, its sound countdown (deliberately
# unusual) at 0x440, then the record block's address in the zero-initialised data to
# 0x458.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "spar"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0x440, 0x8

    .text
    .word   3                       # 0x440: spark starts left before the next sound
    .space  0x450 - 0x444
