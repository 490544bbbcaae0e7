# The billboard module: 9 export slots, code to 0x1FB0, its constants (deliberately
# unusual) from 0x1FB0 to 0x2000, then the pool's block addresses, its size, the
# neighbours' table words and the attached channels in the zero-initialised data to 0x2060.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "BILL"
    .popsection
    .include "engine_module.inc"
    engine_module 9, 0x1FB0, 0x60

    .text
    .float  0.0625                  # 0x1FB0: the texture rotation's factor to an angle
    .space  0x1FF4 - 0x1FB4
    .float  1234.5                  # 0x1FF4: the default drawing distance
    .space  0x2000 - 0x1FF8
