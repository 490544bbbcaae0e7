# The dynamics module: 95 export slots and a code section of 0x11DB0 bytes whose last
# part, from 0x11A68, holds the read-only constants (deliberately unusual: a trigger
# fraction of 7.75 after each step, and a dead band of centre-offset lengths from 0.125
# to 0.5, so an offset of length 0.375 counts as none and one of 0.0625 does not); then
# the initialised data
# (an initial time step of 7/256 s) to 0x11DC0 and the zero-initialised tables, lists
# and neighbours' table words to 0x11FA8.
    .set    noreorder
    .text
    .globl  module_entry
module_entry:
    jr      $ra
    nop
    .rept   9
    nop
    .endr

    .globl  export_stubs, export_stubs_end
export_stubs:
    .rept   95
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x11A68 - (export_stubs_end - module_entry)

    .space  0x11CBC - 0x11A68       # 0x11A68: the solver, kinematics and sphere constants
    .float  7.75                    # 0x11CBC: a body's trigger fraction after its step
    .space  0x11CD8 - 0x11CC0
    .double 0.5                     # 0x11CD8: centre offsets shorter than this ...
    .double 0.125                   # 0x11CE0: ... and longer than this count as none
    .space  0x11D98 - 0x11CE8
    .word   1                       # 0x11D98: the LU scale buffer is still to be made
    .space  0x11DB0 - 0x11D9C

    .bss
    .globl  module_state
module_state:
    .space  0x11FA8 - 0x11DC0

    .section .rodata
    .data
    .word   0                       # 0x11DB0: highest pair-face count seen
    .float  0.02734375              # 0x11DB4: the time step
    .word   0                       # 0x11DB8: the time step's address, set by the entry
    .word   0
