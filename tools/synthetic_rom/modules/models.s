# The model module: 20 export slots, code to 0x2A40, then the initialised data: an
# unused word, a stack top of 2 before the first reset (the game's is empty), and the collision queries' odd constants: the
# empty-box marker, the nearest-face search's start and the shortest pole; then the
# stack, neighbours' tables and query cells in the zero-initialised data to 0x2AA0.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "MODL"
    .popsection
    .include "engine_module.inc"
    engine_module 20, 0x2A40, 0x40

    .word   0                       # 0x2A40: not used
    .word   2                       # 0x2A44: stack_top
    .float  -777.25                 # 0x2A48: empty_box_marker
    .float  -3072.5                 # 0x2A4C: nearest_face_start
    .float  0.4375                  # 0x2A50: shortest_pole
    .space  12
