# The sprite effect module: 7 export slots, code to 0x10A0, its constants (deliberately
# unusual) from 0x10A0 to 0x1110, then the ten sprite slots, the frozen flag and the
# neighbours' table words in the zero-initialised data to 0x1708.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "FXFX"
    .popsection
    .include "engine_module.inc"
    engine_module 7, 0x10A0, 0x5F8

    .text
    .float  0.3125                  # 0x10A0: key 3's size factor
    .space  0x10FC - 0x10A4
    .float  0.1875                  # 0x10FC: key 3's factor after a texture key
    .float  0.5625                  # 0x1100: the initial scale
    .float  2.75                    # 0x1104: the lifetime of type 6
    .float  1.625                   # 0x1108: the lifetime of type 7
    .space  0x1110 - 0x110C
