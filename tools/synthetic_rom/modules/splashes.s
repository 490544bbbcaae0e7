# The splash module: 4 export slots, code to 0x8F0 with the entry at 0x63C (the game's
# place of it), its constants (deliberately unusual) from 0x8F0 to 0x960, then the
# droplet table and the five splashes in the zero-initialised data to 0xCB0.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "spla"
    .popsection
    .set    noreorder

    .text
    .space  0x63C
    .globl  module_entry
module_entry:
    jr      $ra
    nop
    .globl  export_stubs, export_stubs_end
export_stubs:
    .rept   4
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x8F0 - (export_stubs_end - module_entry) - 0x63C

    .float  0.3125                  # 0x8F0 K8F0: a droplet's x and y size factor
    .float  3.1415927               # 0x8F4 K8F4: the ring's angle factor
    .float  1.5707964               # 0x8F8 K8F8: the arc factor
    .space  0x900 - 0x8FC
    .double 0.1875                  # 0x900 K900: least time between two rings
    .float  0.75                    # 0x908 K908: the ring size's random part
    .float  1.25                    # 0x90C K90C: its fixed part
    .float  0.875                   # 0x910
    .float  1.125                   # 0x914
    .float  0.625                   # 0x918
    .float  1.375                   # 0x91C
    .float  1.5                     # 0x920
    .float  1.75                    # 0x924
    .float  0.375                   # 0x928
    .float  1.25                    # 0x92C
    .float  0.8125                  # 0x930
    .float  0.6875                  # 0x934
    .float  1.0625                  # 0x938
    .float  1.8125                  # 0x93C
    .float  0.9375                  # 0x940
    .float  2.25                    # 0x944
    .space  0x960 - 0x948

    .bss
    .globl  module_state
module_state:
    .space  0xCB0 - 0x960
