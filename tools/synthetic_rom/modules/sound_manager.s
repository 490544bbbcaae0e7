# The sound manager: 63 export slots, code to 0x45C0 with the sounds' names after the
# routines, then its tuning constants, the 250-record sound table, the cue player count,
# the volume table by level, the music song, the relocated table pointer and the two
# effect presets to 0x63B0, then the zero-initialised state. The values are
# deliberately unusual: odd divisors and lowest pitches, a stick dead zone that is not
# symmetric, a volume table that is not linear, three polled players, song 7, and
# rates with fractions (the natural pitch takes the whole part only).
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "sndm"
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
    .rept   63
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x3000 - (export_stubs_end - module_entry)
names:
name_plain:
    .asciz  "amb_loop"
name_0:
    .asciz  "S_zero"
name_1:
    .asciz  "V_one"
name_2:
    .asciz  "Vx_two"
name_3:
    .asciz  "S_three"
name_11:
    .asciz  "V_eleven"
name_12:
    .asciz  "menu_move"
name_14:
    .asciz  "menu_back"
name_171:
    .asciz  "menu_ok"
name_175:
    .asciz  "S_special"
name_219:
    .asciz  "menu_side"
name_249:
    .asciz  "S_last"
names_end:
    .space  0x45C0 - (names_end - module_entry)

    .bss
    .globl  module_state
module_state:
    .space  0x6B78 - 0x63B0

    .section .rodata
    .data
    # One sound table record: name, info, rate, aux, 8 unread bytes, noRestart, 3 unread.
    .macro  sound name, info, rate, aux, no_restart
    .word   \name, \info
    .float  \rate, \aux
    .word   0x5A5A5A5A, 0x5A5A5A5A
    .byte   \no_restart, 0x5A, 0x5A, 0x5A
    .endm

    .word   0x80000000              # 0x45C0: read by no code
    .float  0.31                    # 0x45C4: lowest pitch of slot 1
    .float  0.27                    # 0x45C8: lowest pitch of slot 2
    .float  22050.0                 # 0x45CC: rate divisor of slot 3
    .float  16000.0                 # 0x45D0: rate divisor of slot 4
    .float  0.83                    # 0x45D4: volume of slot 4
    .float  0.22                    # 0x45D8: lowest pitch of slot 7
    .float  -0.35                   # 0x45DC: lower stick threshold
    .float  0.45                    # 0x45E0: upper stick threshold
    .float  300.5                   # 0x45E4: priority limit of the release search
    .float  11025.0                 # 0x45E8: rate divisor of allocation
    .float  0.41                    # 0x45EC: lowest pitch of slot 24
    .float  8000.0                  # 0x45F0: rate divisor of slot 24
    .float  0.37                    # 0x45F4: lowest pitch of slot 25
    .float  32000.0                 # 0x45F8: rate divisor of slot 25
    .float  0.19                    # 0x45FC: lowest pitch of slot 34
    .float  0.23                    # 0x4600: lowest pitch of slot 42
    .float  0.1                     # 0x4604: fade-out step
    .float  0.3                     # 0x4608: fade-in step
    .word   0
sound_table:                        # 0x4610
    sound   name_0, 0x100, 22050.75, 0.5, 0          # 0
    sound   name_1, 0x101, 11025.9, 0.75, 0          # 1
    sound   name_2, 0x102, 33075.0, 1.25, 0          # 2
    sound   name_3, 0x103, 16000.5, 1.0, 1          # 3
    .rept   7
    sound   name_plain, 0x77, 16000.0, 1.0, 0
    .endr
    sound   name_11, 0x10b, 11025.0, 1.0, 0          # 11
    sound   name_12, 0x10c, 16000.0, 1.0, 0          # 12
    .rept   1
    sound   name_plain, 0x77, 16000.0, 1.0, 0
    .endr
    sound   name_14, 0x10e, 24000.0, 1.0, 0          # 14
    .rept   156
    sound   name_plain, 0x77, 16000.0, 1.0, 0
    .endr
    sound   name_171, 0x1ab, 8000.0, 1.0, 0          # 171
    .rept   3
    sound   name_plain, 0x77, 16000.0, 1.0, 0
    .endr
    sound   name_175, 0x1af, 11025.0, 1.0, 0          # 175
    .rept   43
    sound   name_plain, 0x77, 16000.0, 1.0, 0
    .endr
    sound   name_219, 0x1db, 32000.0, 1.0, 0          # 219
    .rept   29
    sound   name_plain, 0x77, 16000.0, 1.0, 0
    .endr
    sound   name_249, 0x1f9, 44100.0, 2.5, 0          # 249
    .byte   3, 0, 0, 0              # 0x6168: polled players
    .float  0.0, 0.11, 0.23, 0.36, 0.48, 0.61, 0.74, 0.87, 0.97 # 0x616C: volume by level
    .half   7, 0                    # 0x6190: music song
    .byte   0, 0, 0, 0              # 0x6194: music playing
    .word   sound_table             # 0x6198: the table pointer
preset_a:                           # 0x619C: 1000 + 10 x section + parameter
    .irp    i, 0, 1, 2, 3, 4, 5, 6, 7
    .irp    j, 0, 1, 2, 3, 4, 5, 6, 7
    .word   1000 + 10 * \i + \j
    .endr
    .endr
preset_b:                           # 0x629C: -(2000 + 10 x section + parameter)
    .irp    i, 0, 1, 2, 3, 4, 5, 6, 7
    .irp    j, 0, 1, 2, 3, 4, 5, 6, 7
    .word   -(2000 + 10 * \i + \j)
    .endr
    .endr
    .space  0x63B0 - 0x639C
