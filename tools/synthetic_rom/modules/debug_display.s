# The debug display: the eighteen marks first (0x2C bytes each), its entry at 0x318
# and 11 export slots, code to 0x2D40; then its texts, time units, the ruler's grey,
# the memory viewer's speeds and the debug font, all deliberately odd; the marks, the
# flags and the ten neighbours' tables in the zero-initialised data to 0x3000.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "UDBG"
    .popsection
    .set    noreorder

    .text
module_start:
    .space  0x318
    .globl  module_entry
module_entry:
    jr      $ra
    nop
    .rept   9
    nop
    .endr
    .globl  export_stubs, export_stubs_end
export_stubs:
    .rept   11
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x2D40 - (export_stubs_end - module_start)

    .bss
    .globl  module_state
module_state:
    .space  0x90

    .section .rodata
    .data
data_start:                         # image offset 0x2D40
    .macro  at offset
    .org    \offset - 0x2D40
    .endm
    at 0x2D44
    .asciz  "h%d!"                  # the free heap
    at 0x2D4C
    .asciz  "f<%d"                  # the timing lines: frame, graphics B and A, audio B and A
    at 0x2D54
    .asciz  "g<%d"
    at 0x2D5C
    .asciz  "r<%d"
    at 0x2D64
    .asciz  "a<%d"
    at 0x2D6C
    .asciz  "b<%d"
    at 0x2D74
    .asciz  "%s~%d"                 # a counter's line
    at 0x2D84
    .asciz  "%d/s"                  # its rate
    at 0x2D8C                       # the nine counter names, 8 bytes each
    .asciz  "Kzero"
    at 0x2D94
    .asciz  "Kone"
    at 0x2D9C
    .asciz  "Ktwo"
    at 0x2DA4
    .asciz  "Kthree"
    at 0x2DAC
    .asciz  "Kfour"
    at 0x2DB4
    .asciz  "Kfive"
    at 0x2DBC
    .asciz  "Ksix"
    at 0x2DC4
    .asciz  "Kseven"
    at 0x2DCC
    .asciz  "Keight"
    at 0x2E84
    .asciz  "%s=%.3f"               # a phase of the profile page
    at 0x2E94                       # the seventeen phase names
    .asciz  "p1"
    at 0x2E98
    .asciz  "p2"
    at 0x2E9C
    .asciz  "ph3"
    at 0x2EA4
    .asciz  "ph4"
    at 0x2EAC
    .asciz  "ph5"
    at 0x2EB4
    .asciz  "p6"
    at 0x2EB8
    .asciz  "ph7"
    at 0x2EC0
    .asciz  "p8"
    at 0x2EC4
    .asciz  "ph9"
    at 0x2ECC
    .asciz  "ph10"
    at 0x2ED4
    .asciz  "p11"
    at 0x2ED8
    .asciz  "phase12"
    at 0x2EE4
    .asciz  "ph13"
    at 0x2EEC
    .asciz  "ph14"
    at 0x2EF4
    .asciz  "ph15"
    at 0x2EFC
    .asciz  "phase16"
    at 0x2F08
    .asciz  "ph17"
    at 0x2F10
    .double 1250.0                  # the timing lines' unit for option 1
    .double 62.5                    # their unit otherwise
    .float  0.4375                  # the ruler's grey
    .float  3.5                     # the memory viewer's steps a stick unit
    .float  0.75                    # and its lines
    .word   0
    .word   6                       # 0x2F30: the debug texts' font
    at 0x2F70
