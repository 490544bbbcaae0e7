# The GUI toolkit: 82 export slots, code to 0x6E40, then the read-only constants (the
# slider's two value formats, a curve editor's default names and its title format,
# each deliberately unlike anything the code could hold), the popup word and the blink
# word; the pools and the neighbours' tables in the zero-initialised data to 0x10690.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "ugui"
    .popsection
    .include "engine_module.inc"
    engine_module 82, 0x6E40, 0x10690 - 0x6F20

    .asciz  "<%f"                   # 0x6E40: the slider's float value text
    .asciz  "#%d"                   # 0x6E44: the slider's integer value text
    .asciz  "alpha~x"               # 0x6E48: a curve editor's default first name
    .asciz  "beta=y"                # 0x6E50
    .space  0x6E58 - 0x6E57
    .asciz  "%s vs %s"              # 0x6E58: the curve editor's title
    .space  0x6F00 - 0x6E61
    .half   0                       # 0x6F00: popup active
    .half   0
    .word   0                       # 0x6F04: pointer blink
    .space  0x6F20 - 0x6F08
