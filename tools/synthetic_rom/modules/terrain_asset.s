# The terrain asset type: 3 export slots, code to 0xA70, two constants in the
# initialised data and the two module handles in the zero-initialised data from
# 0xA90. The tops are deliberately unusual heights.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZTR"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0xA70, 0x10

    .float  61.375                  # 0xA70: top of a cell whose chunk has placements
    .float  -3.125                  # 0xA74: top of a cell whose chunk asset is missing
    .space  0x18
