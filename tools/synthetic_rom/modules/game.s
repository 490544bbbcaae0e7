# The game module: 5 export slots, code to 0x1F30, then its data to 0x22A0: the
# profiling sections' names and labels, the read-outs' formats and marks, the frame-time
# limits, the debug modes' jump table, the meter's floor, the state table, the frame
# dividers, the film-roll request, the engine parameter records (the graphics manager's
# with two framebuffers and a second callback list of 12, so that fields the set-up
# leaves show), the state words and the frame-rate ring. The values are
# deliberately unusual: frame-time limits of no round size, a ring index of 27 (it wraps
# on the third frame), a film-roll request of 7 in the file. The zero-initialised data to
# 0x2300 is the boot test's stand-in's state; the module keeps none there.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "game"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0x1F30, 0x60

    .ascii  "FRAME\0"                       # 0x1F30: a profiling section's name
    .space  2
    .ascii  "IDLE\0"                        # 0x1F38: a profiling section's name
    .space  3
    .ascii  "UPDATE\0"                      # 0x1F40: a profiling section's name
    .space  1
    .ascii  "DRAW\0"                        # 0x1F48: a profiling section's name
    .space  3
    .ascii  "GFX BEGIN\0"                   # 0x1F50: a profiling section's name
    .space  2
    .ascii  "GFXEND\0"                      # 0x1F5C: a profiling section's name
    .space  1
    .ascii  "SCRN DRAW\0"                   # 0x1F64: a profiling section's name
    .space  2
    .ascii  "STATE DRAW\0"                  # 0x1F70: a profiling section's name
    .space  1
    .ascii  "OVERLAYS\0"                    # 0x1F7C: a profiling section's name
    .space  3
    .ascii  "SNDM\0"                        # 0x1F88: a profiling section's name
    .space  3
    .ascii  "DEV UPDATE\0"                  # 0x1F90: a profiling section's name
    .space  1
    .ascii  "EFFECTS UP\0"                  # 0x1F9C: a profiling section's name
    .space  1
    .ascii  "STATE UPD\0"                   # 0x1FA8: a profiling section's name
    .space  2
    .ascii  "Frm\0"                         # 0x1FB4: a profiler line's label
    .ascii  "Update\0"                      # 0x1FB8: a profiler line's label
    .space  1
    .ascii  "Draw\0"                        # 0x1FC0: a profiler line's label
    .space  3
    .ascii  "GfxEnd\0"                      # 0x1FC8: a profiler line's label
    .space  1
    .ascii  "GfxBegin\0"                    # 0x1FD0: a profiler line's label
    .space  3
    .ascii  "ScrnDraw\0"                    # 0x1FDC: a profiler line's label
    .space  3
    .ascii  "StateDraw\0"                   # 0x1FE8: a profiler line's label
    .space  2
    .ascii  "Overlays\0"                    # 0x1FF4: a profiler line's label
    .space  3
    .ascii  "Effect\0"                      # 0x2000: a profiler line's label
    .space  1
    .ascii  "StUpd\0"                       # 0x2008: a profiler line's label
    .space  2
    .ascii  "Sound\0"                       # 0x2010: a profiler line's label
    .space  2
    .ascii  "DevMenu\0"                     # 0x2018: a profiler line's label
    .space  4
    .ascii  "VOICES %d\0"                   # 0x2024: the emitter list's head line
    .space  6
    .ascii  "%3d:%5d\0"                     # 0x2034: an emitter list line
    .space  8
    .ascii  "=\0"                           # 0x2044: trend mark: unchanged
    .space  2
    .ascii  "+\0"                           # 0x2048: trend mark: rising
    .space  2
    .ascii  "-\0"                           # 0x204C: trend mark: falling
    .space  2
    .ascii  "%5.1f%s\0"                     # 0x2050: the meter's text
    .space  4
    .float  0.09375                         # 0x205C: ceiling of the raw frame time
    .float  0.05078125                      # 0x2060: cap of the frame step
    .float  0.0171875                       # 0x2064: the frame step when the computed one is not positive
debug_modes:
    .rept   15                              # 0x2068: the debug modes' jump table (code words)
    .word   module_entry + 0x1740 + 8 * (. - debug_modes) / 4
    .endr
    .float  0.00390625                      # 0x20A4: the meter's floor
    .float  0.015625                        # 0x20A8: the frame time used below the floor
    .space  4
    .ascii  "cbar", "logo", "intr", "demo", "demo", "race", "batl", "vict", "resu"# 0x20B0: the state table: states 0 to 16
    .ascii  "prof", "tedt", "txtv", "medt", "ufov", "slct", "lev1", "dled"
    # A frame on time ends one field after its divider's count: the race's 1 is 30 frames a second.
    .word   1, 1, 3, 5, 4                   # 0x20F4: the frame dividers
    .word   -1                              # 0x2108: the meter's previous index: none
    .space  20
    .word   7                               # 0x2120: the film-roll request (the entry makes it -1)
    .space  4
parameter_records:
    .word   0, 0                            # 0x2128: key 11 (both written by the set-up)
    .word   0, 0, 0                         # 0x2130: key 1: no framebuffers of its own
    .half   0, 2                            # 0x213C: key 1: depth on, two framebuffers (a third has no place)
    .half   0, 0                            # 0x2140: key 1: the screen size left to the graphics manager
    .half   0, 12                           # 0x2144: key 1: the first callback list's room (written), the second's
    .word   0, 0, 0                         # 0x2148: key 1: the list length (written), no list buffers of its own
    .space  0x21E0 - 0x2154                 # 0x2154: the other records: each module's defaults
    .space  0x40                            # 0x21E0: the state module, the film roll, the section handles, the first-frame word
    .space  120                             # 0x2220: the frame-rate ring, never written
    .word   27                              # 0x2298: the ring's write index
    .word   0                               # 0x229C: to 0x22A0
