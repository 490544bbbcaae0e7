# The bubble module: 3 export slots, code to 0x8F0, its constants (deliberately unusual)
# from 0x8F0 to 0x920, then the pool's and the emitters' counts and addresses in the
# zero-initialised data to 0x938.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "bubl"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x8F0, 0x18

    .text
    .float  0.625                   # 0x8F0: share of the lifetime after which a bubble fades
    .float  0.4375                  # 0x8F4: a new bubble's matrix scale
    .space  0x900 - 0x8F8
    .float  0.0, 0.6, 0.8           # 0x900: the reference axis of the side vectors
    .space  0x920 - 0x90C
