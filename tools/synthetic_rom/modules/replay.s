# The replay: 17 export slots (the last a data address), code to 0x1AC0, then the texts,
# the two frame-time ceilings, the track camera's tuning and the recorder's start values
# to 0x1B78, and the cleared state to 0x1BFC. The values are deliberately uneven, none
# the customary one: the ceilings are not a frame's multiple, a playback count is left
# over, and the first recording starts a fresh entry.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "rply"
    .popsection
    .include "engine_module.inc"
    engine_module 17, 0x1AC0, 0x84
    .asciz  "RPLYCAM"           # 0x1AC0
    .asciz  "TRK RATE"          # 0x1AC8
    .space  3
    .asciz  "LEAD"              # 0x1AD4
    .space  3
    .asciz  "HEIGHT"            # 0x1ADC
    .space  1
    .asciz  "%s_%s.rpy"         # 0x1AE4: the saved file's name
    .space  6
    .asciz  "rsave"             # 0x1AF4
    .space  26
    .asciz  "%s-%s.rpy"         # 0x1B14: the loaded file's name
    .space  6
    .asciz  "rload"             # 0x1B24
    .space  26
    # 0x1B44: ceilings of one and two players, a spare word, lead, height, rate, track
    # distance, the spot and zone lists, the countdown
    .word   0x3E733333, 0x3E451EB8, 0, 0x40F00000, 0x40100000, 0x40600000, 0, 0, 0, 0
    .byte   1, 0, 0, 0          # 0x1B6C: a fresh entry pending
    .byte   0, 0, 0, 0          # 0x1B70: not full
    .word   3                   # 0x1B74: frames of an entry left over
