# The AI handling recorder: 2 export slots, the entry at 0x80 (the module header names
# it), code to 0x7F0, then the image's labels and
# constants (the tables' keys, the thresholds of straight-line and turning samples) to
# 0x868; then the zero-initialised tables and the line's words to 0xB78. The values are
# deliberately unusual but let a test car's samples reach every table.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "airc"
    .popsection
    .set    noreorder
    .text
    .space  0x80
    .globl  module_entry
module_entry:
    jr      $ra
    nop

    .globl  export_stubs, export_stubs_end
export_stubs:
    .rept   2
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x7F0 - 0x80 - (export_stubs_end - module_entry)

    .asciz  "accel"                  # 0x7F0: the throttle curve's label
    .space  0x7FC - 0x7F6
    .asciz  "brake"                  # 0x7FC
    .space  0x808 - 0x802
    .asciz  "turn"                   # 0x808
    .space  0x814 - 0x80D
    .float  -2.5                     # 0x814: the tables' low key
    .float  45.5                     # 0x818: and high key
    .float  0.0625                   # 0x81C: steering limit of straight-line samples
    .float  0.375                    # 0x820: least grip value of straight-line samples
    .float  0.75                     # 0x824: least rate
    .float  0.1875                   # 0x828: least steering of turning samples
    .space  4
    .double 0.3125                   # 0x830: least wheel mean of turning samples
    .float  0.4375                   # 0x838: least grip value of turning samples
    .space  4
    .double 1.25                     # 0x840: least speed of turning samples
    .space  0x868 - 0x848

    .bss
    .globl  module_state
module_state:
    .space  0xB78 - 0x868
