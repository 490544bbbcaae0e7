# The model module: 20 export slots, code to 0x2A40, then the initialised data: a
# default matrix-stack depth of 3 (the game's is 5) and a stack top of 2 before the
# first reset (the game's is empty), then the stack, neighbours' tables and query
# cells in the zero-initialised data to 0x2A90.
    .include "engine_module.inc"
    engine_module 20, 0x2A40, 0x40

    .word   3                       # 0x2A40: default_stack_depth
    .word   2                       # 0x2A44: stack_top
    .space  8
