# The audio manager: 17 export slots, code to 0x1300 with the entry at 0xC (the
# module header names it), the frame and DMA counters and the custom reverb's
# parameter list to 0x1420, then the zero-initialised state. The reverb is
# deliberately unusual: three sections of odd lengths and gains, the third with a
# low-pass, in a list with room for eight.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "AMGR"
    .popsection
    .set    noreorder
    .text
    nop
    nop
    nop
    .globl  module_entry
module_entry:
    jr      $ra
    nop

    .globl  export_stubs, export_stubs_end
export_stubs:
    .rept   17
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x1300 - (export_stubs_end - module_entry) - 12

    .bss
    .globl  module_state
module_state:
    .space  0x4370

    .section .rodata
    .data
    .word   0                       # 0x1300: DMA requests of the frame
    .word   0                       # 0x1304: command list index
    .word   0
    .word   0                       # 0x130C: the effect reference
    .word   3, 2400                 # 0x1310: sections, total delay length
    .word   0, 400, 9000, -9000, 0x1800, 0, 0, 0
    .word   480, 1600, 8000, -8000, 0x1200, 0, 0, 0x3000
    .word   1680, 2336, 7000, -7000, 0x1000, 0, 0, 0
    .space  5 * 32                  # room for the other five sections
    .word   0
    .word   0x80000000              # 0x141C: read by no code
