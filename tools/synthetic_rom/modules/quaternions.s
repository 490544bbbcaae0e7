# The quaternion module: 8 export slots, code to 0xCC0, its three constants
# (deliberately unusual) to 0xCD0, then the module tables, the basis flag and the
# basis matrix in the zero-initialised data to 0xD20.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QUAT"
    .popsection
    .include "engine_module.inc"
    engine_module 8, 0xCC0, 0x50

    .float  0.75                    # 0xCC0: added to the first angle
    .float  0.25                    # 0xCC4: subtracted from the third
    .float  3.5                     # 0xCC8: gain of the renormalising term
    .space  4
