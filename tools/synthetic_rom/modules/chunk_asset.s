# The terrain chunk asset type: 3 export slots, code to 0xC20, the placement and
# piece tops (deliberately unusual) in the initialised data, the light module's
# handle in the zero-initialised data from 0xC40.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZCT"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0xC20, 0x10

    .float  17.875                  # 0xC20: placement top
    .float  4.0625                  # 0xC24: piece top
    .space  0x18
