# The race module: 5 export slots and code to 0x4620, its texts after the routines' stubs;
# then the data: the profiling names, the time templates, the information panel's formats,
# the countdown texts, the meters' labels, the factors, the text tables by language, the
# track images, the target models, the cue flags armed, and the module's state to 0x4AB4.
# The values are deliberately unusual: a clock cap of 5999.5 s, an intro camera lift of
# 2.5, cue factors from 0.25 to 0.875, image ids of primes, and target scores of 3 to 50.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "race"
    .popsection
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
    .rept   5
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x4000 - (export_stubs_end - module_entry)
texts:
track_0_0:  .asciz "VALE L0"
track_0_1:  .asciz "CREST L0"
track_0_2:  .asciz "DUNE L0"
track_1_0:  .asciz "VALE L1"
track_1_1:  .asciz "CREST L1"
track_1_2:  .asciz "DUNE L1"
track_2_0:  .asciz "VALE L2"
track_2_1:  .asciz "CREST L2"
track_2_2:  .asciz "DUNE L2"
ready_0:    .asciz "READY L0"
ready_1:    .asciz "READY L1"
ready_2:    .asciz "READY L2"
place_text: .asciz "PLACE"
title_a_0:  .asciz "BEST L0"
title_a_1:  .asciz "BEST L1"
title_a_2:  .asciz "BEST L2"
title_b_0:  .asciz "YOURS L0"
title_b_1:  .asciz "YOURS L1"
title_b_2:  .asciz "YOURS L2"
label_0:    .asciz "TRK"
label_1:    .asciz "TIME"
label_2:    .asciz "LBL2"
label_3:    .asciz "LBL3"
label_4:    .asciz "LBL4"
label_5:    .asciz "LBL5"
start_0:    .asciz "GO L0"
start_1:    .asciz "GO L1"
start_2:    .asciz "GO L2"
record_0:   .asciz "RECORD L0"
record_1:   .asciz "RECORD L1"
record_2:   .asciz "RECORD L2"
texts_end:
    .space  0x4620 - (texts_end - module_entry)

    .macro  at offset
    .org    \offset - 0x4620
    .endm

    .data
    .asciz  "PDR"                   # 0x4620: the profiling names
    .asciz  "PDRV2"                 # 0x4624
    at 0x462C
    .asciz  "PINPUT"
    at 0x4634
    .asciz  "PWORLD"
    at 0x463C
    .asciz  "PAFTER"
    at 0x4680
    .asciz  "R%d:%02d.%02d"         # 0x4680: the record time line
    at 0x4694
    .asciz  "T%d:%02d.%02d"         # 0x4694: the player's time line
    at 0x46B8
    .asciz  "%d   m%02d  s%02d"     # 0x46B8: the panel's time row (bytes 5 and 12 are its marks)
    at 0x46CC
    .asciz  "%s:"                   # 0x46CC: the six label rows' formats
    .asciz  "%s>"
    .asciz  "%s="
    .asciz  "%s;"
    .asciz  "%s~"
    .asciz  "%s!"
    .asciz  "<%s"                   # 0x46E4: value row 0
    .asciz  "%s+"                   # 0x46E8: value row 2
    .asciz  "V2"                    # 0x46EC
    .byte   0
    .asciz  "%d#"                   # 0x46F0: value row 3
    .asciz  "%s*"                   # 0x46F4: value row 4
    .asciz  "V4"                    # 0x46F8
    .byte   0
    .asciz  "n%d"                   # 0x46FC: value row 5
    .asciz  "GO"                    # 0x4700: the countdown, last first
    .byte   0
    .asciz  "I"                     # 0x4704
    .space  2
    .asciz  "II"                    # 0x4708
    .byte   0
    .asciz  "III"                   # 0x470C
    .asciz  "MDRV"                  # 0x4710: the meters' labels
    at 0x4718
    .asciz  "MINPUT"
    at 0x4724
    .asciz  "MWORLD"
    at 0x4730
    .asciz  "MAFTER"
    at 0x4740
    .asciz  "MDRV2"
    at 0x474C
    .asciz  "RACE7"                 # 0x474C: the developer menu's panel
    at 0x4754
    .float  0.8125                  # 0x4754: the playback's music above level 6
    at 0x476C
    .float  5999.5                  # 0x476C: raceClock's cap
    .float  0.75                    # 0x4770: the start cue
    .float  2.5                     # 0x4774: the intro camera's lift
    .float  0.625                   # 0x4778: the ready cue
    .float  0.875                   # 0x477C: countdown first
    .float  0.5625                  # 0x4780: countdown second
    .float  0.4375                  # 0x4784: countdown third
    at 0x47C8
    .float  0.25, 0.3125, 0.375, 0.40625, 0.5, 0.53125   # 0x47C8: the intro cues
    .word   module_entry + 0x3C00, module_entry + 0x3C40, module_entry + 0x3C80, module_entry + 0x3CC0  # 0x47E0: the
    .word   module_entry + 0x3D00, module_entry + 0x3D40, module_entry + 0x3D80, module_entry + 0x3DC0  # announcer's cases
    at 0x4800
    .word   track_0_0, track_0_1, track_0_2, track_1_0, track_1_1, track_1_2, track_2_0, track_2_1, track_2_2
    .word   ready_0, ready_1, ready_2   # 0x4824
    at 0x4860
    .float  0.0                     # 0x4860: the phase timer
    .word   1, 0, 0, 1, 1, 1, 1, 1, 1    # 0x4864: the cue flags (the ready cue is armed when the race goes live)
    .word   1                       # 0x4888: the place cues' flag, also language 0's place 0
    .rept   23                      # the place texts of the three languages
    .word   place_text
    .endr
    at 0x48EC
    .word   title_a_0, title_a_1, title_a_2   # 0x48EC
    .word   title_b_0, title_b_1, title_b_2   # 0x48F8
    .word   label_0, label_0, label_0, label_1, label_1, label_1   # 0x4904: label rows by language
    .word   label_2, label_2, label_2, label_3, label_3, label_3
    .word   label_4, label_4, label_4, label_5, label_5, label_5
    .hword  41, 43, 47, 53, 59, 61  # 0x494C: first track images
    .hword  67, 71, 73, 79, 83, 89  # 0x4958: second track images
    .word   301, 3, 278, 50, 415, 25, 302, 11, 303, 13   # 0x4964: target models and scores
    .word   start_0, start_1, start_2   # 0x498C
    at 0x49A8
    .word   record_0, record_1, record_2   # 0x49A8
    .word   7, 11, 13, 17           # 0x49B4: value row 3's table
    .space  8                       # 0x49C4: hit bytes
    .word   0                       # 0x49CC: not awarded
    at 0x4AB4

    .bss
    .globl  module_state
module_state:
