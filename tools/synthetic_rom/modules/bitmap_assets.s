# The bitmap asset module: 3 export slots and code to 0x4A0; it keeps no state, so
# its data is a token word.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "QZBT"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x4A0, 0x10

    .word   0
    .space  12
