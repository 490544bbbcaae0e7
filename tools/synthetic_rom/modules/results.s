# The results: 11 export slots, code to 0x6FE0 with the pages' texts after the routines,
# then the image's formats, thresholds, factors, text tables, class and points tables, the
# name entry's characters and the cue words to 0x7610, and the results' state
# zero-initialised to 0x7758. The values are deliberately unusual: time formats whose
# separators sit at bytes 5 and 12 with letters of their own, count thresholds 37, 45, 52
# and 61, points 13, 9, 6, 4, 3, 2, 1, 0, row factors 1.25, 1.375 and 1.125, and texts named
# by their table and language. The bands lie where the pages' texts leave them room: along
# the panel's top and bottom edges (y 185 and 22, as the race's intro panel has them), above
# the name entry's grid and below its commands.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "resu"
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
    .rept   11
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x5000 - (export_stubs_end - module_entry)
texts:
class_0_0:
    .asciz  "C0L0"
class_0_1:
    .asciz  "C1L0"
class_0_2:
    .asciz  "C2L0"
class_0_3:
    .asciz  "C3L0"
class_1_0:
    .asciz  "C0L1"
class_1_1:
    .asciz  "C1L1"
class_1_2:
    .asciz  "C2L1"
class_1_3:
    .asciz  "C3L1"
class_2_0:
    .asciz  "C0L2"
class_2_1:
    .asciz  "C1L2"
class_2_2:
    .asciz  "C2L2"
class_2_3:
    .asciz  "C3L2"
standings_right_0:
    .asciz  "SR0"
standings_right_1:
    .asciz  "SR1"
standings_right_2:
    .asciz  "SR2"
standings_title_0:
    .asciz  "ST0"
standings_title_1:
    .asciz  "ST1"
standings_title_2:
    .asciz  "ST2"
rank_second_0:
    .asciz  "RS0"
rank_second_1:
    .asciz  "RS1"
rank_second_2:
    .asciz  "RS2"
series_second_0:
    .asciz  "SS0"
series_second_1:
    .asciz  "SS1"
series_second_2:
    .asciz  "SS2"
summary_title_0:
    .asciz  "SU0"
summary_title_1:
    .asciz  "SU1"
summary_title_2:
    .asciz  "SU2"
race_time_label_0:
    .asciz  "RT0"
race_time_label_1:
    .asciz  "RT1"
race_time_label_2:
    .asciz  "RT2"
record_label_0:
    .asciz  "RC0"
record_label_1:
    .asciz  "RC1"
record_label_2:
    .asciz  "RC2"
count_label_0:
    .asciz  "CT0"
count_label_1:
    .asciz  "CT1"
count_label_2:
    .asciz  "CT2"
bonus_label_0:
    .asciz  "BN0"
bonus_label_1:
    .asciz  "BN1"
bonus_label_2:
    .asciz  "BN2"
records_title_0:
    .asciz  "BEST TIMES OF TRACK BT0"
records_title_1:
    .asciz  "BEST TIMES OF TRACK BT1"
records_title_2:
    .asciz  "BEST TIMES OF TRACK BT2"
series_right_0:
    .asciz  "SX0"
series_right_1:
    .asciz  "SX1"
series_right_2:
    .asciz  "SX2"
command_0_0:
    .asciz  "K0L0"
command_0_1:
    .asciz  "K1L0"
command_0_2:
    .asciz  "K2L0"
command_1_0:
    .asciz  "K0L1"
command_1_1:
    .asciz  "K1L1"
command_1_2:
    .asciz  "K2L1"
command_2_0:
    .asciz  "K0L2"
command_2_1:
    .asciz  "K1L2"
command_2_2:
    .asciz  "K2L2"
mark_0:
    .asciz  "MK0"
mark_1:
    .asciz  "MK1"
mark_2:
    .asciz  "MK2"
no_rank_0:
    .asciz  "NR0"
no_rank_1:
    .asciz  "NR1"
no_rank_2:
    .asciz  "NR2"
rank_a_0:
    .asciz  "RA0"
rank_a_1:
    .asciz  "RA1"
rank_a_2:
    .asciz  "RA2"
rank_b_0:
    .asciz  "RB0"
rank_b_1:
    .asciz  "RB1"
rank_b_2:
    .asciz  "RB2"
full_count_0:
    .asciz  "FC0"
full_count_1:
    .asciz  "FC1"
full_count_2:
    .asciz  "FC2"
rank_word_0_0:
    .asciz  "P0L0"
rank_word_0_1:
    .asciz  "P1L0"
rank_word_0_2:
    .asciz  "P2L0"
rank_word_0_3:
    .asciz  "P3L0"
rank_word_0_4:
    .asciz  "P4L0"
rank_word_0_5:
    .asciz  "P5L0"
rank_word_0_6:
    .asciz  "P6L0"
rank_word_0_7:
    .asciz  "P7L0"
rank_word_1_0:
    .asciz  "P0L1"
rank_word_1_1:
    .asciz  "P1L1"
rank_word_1_2:
    .asciz  "P2L1"
rank_word_1_3:
    .asciz  "P3L1"
rank_word_1_4:
    .asciz  "P4L1"
rank_word_1_5:
    .asciz  "P5L1"
rank_word_1_6:
    .asciz  "P6L1"
rank_word_1_7:
    .asciz  "P7L1"
rank_word_2_0:
    .asciz  "P0L2"
rank_word_2_1:
    .asciz  "P1L2"
rank_word_2_2:
    .asciz  "P2L2"
rank_word_2_3:
    .asciz  "P3L2"
rank_word_2_4:
    .asciz  "P4L2"
rank_word_2_5:
    .asciz  "P5L2"
rank_word_2_6:
    .asciz  "P6L2"
rank_word_2_7:
    .asciz  "P7L2"
entry_title_0:
    .asciz  "NE0"
entry_title_1:
    .asciz  "NE1"
entry_title_2:
    .asciz  "NE2"
finale_a_0:
    .asciz  "FA0"
finale_a_1:
    .asciz  "FA1"
finale_a_2:
    .asciz  "FA2"
finale_b_0:
    .asciz  "FB0"
finale_b_1:
    .asciz  "FB1"
finale_b_2:
    .asciz  "FB2"
finale_c_0:
    .asciz  "FD0"
finale_c_1:
    .asciz  "FD1"
finale_c_2:
    .asciz  "FD2"
timed_car_0_0:
    .asciz  "CAR0L0"
timed_car_0_1:
    .asciz  "CAR1L0"
timed_car_1_0:
    .asciz  "CAR0L1"
timed_car_1_1:
    .asciz  "CAR1L1"
timed_car_2_0:
    .asciz  "CAR0L2"
timed_car_2_1:
    .asciz  "CAR1L2"
records_second_0:
    .asciz  "BS0"
records_second_1:
    .asciz  "BS1"
records_second_2:
    .asciz  "BS2"
flags_match_0:
    .asciz  "FM0"
flags_match_1:
    .asciz  "FM1"
flags_match_2:
    .asciz  "FM2"
flags_differ_0:
    .asciz  "FX0"
flags_differ_1:
    .asciz  "FX1"
flags_differ_2:
    .asciz  "FX2"
table_title_0:
    .asciz  "TT0"
table_title_1:
    .asciz  "TT1"
table_title_2:
    .asciz  "TT2"
series_title_0:
    .asciz  "TS0"
series_title_1:
    .asciz  "TS1"
series_title_2:
    .asciz  "TS2"
texts_end:
    .space  0x6FE0 - (texts_end - module_entry)

    .data
data_start:
    .space  8
    # 0x6FE8
    .asciz  "%c"
    .space  1
    .asciz  "%s<"
    .asciz  "%s_"
    .asciz  "%s>"
    .asciz  "%s+%s"
    .space  2
    # 0x7000
    .asciz  "%2d  m%02d  s%02d"
    .space  2
    .asciz  "%d.%s"
    .space  2
    .asciz  "%d)%s"
    .space  2
    # 0x7024
    .asciz  "%2d  :%02d  .%02d"
    .space  2
    .asciz  "%2d  h%02d  k%02d"
    .space  2
    .asciz  "#%d"
    .asciz  "*%d"
    .asciz  "=%s"
    .asciz  "!%s"
    .asciz  "%s/%s"
    .space  2
    .space  52
    # 0x7098
    .asciz  "%2d  -%02d  ~%02d"
    .space  2
    .asciz  "%d<%s"
    .space  2
    .asciz  "%d{%s"
    .space  2
    .asciz  "%d.%s"
    .space  2
    .asciz  "%d}%s"
    .space  2
    .asciz  "(%s"
    .asciz  "@%s"
    .space  4
    .space  48
    # 0x7108
    .asciz  "%2d  =%02d  +%02d"
    .space  2
    .asciz  "%s&%s"
    .space  2
    .asciz  "^%s"
    .asciz  "`%s"
    .asciz  "%d<%s"
    .space  2
    .asciz  "%d{%s"
    .space  2
    .asciz  "%dp"
    .asciz  "%d.%s"
    .space  2
    .asciz  "%d}%s"
    .space  2
    .asciz  "%d:"
    # 0x7154
    .asciz  "%s|%s"
    .space  2
    .asciz  "$%s"
    .asciz  "%d.%s"
    .space  6
    .asciz  "%d)%s"
    .space  2
    .asciz  "%dP"
    .asciz  "%d,%s"
    .space  6
    .asciz  "%d;%s"
    .space  2
    .asciz  "%dQ"
    .asciz  "%d*%s"
    .space  6
    .asciz  "%d#%s"
    .space  2
    .asciz  "%dR"
    .space  156
    # 0x7244
    .float  0.625
    .float  -41.5, 0.3, 0.7
    .float  42.5, 0.35, 0.75
    .float  43.5, 0.4, 0.8
    .float  -44.5, 0.45, 0.85
    # 0x7278
    .double 1.75
    .float  0.125, 0.0625, 0.375
    .space  4
    # 0x7290
    .double 1.25
    .double 1.375
    .double 1.125
    .float  599.5, 37.5
    .space  48
    # 0x72E0
    .word   class_0_0, class_0_1, class_0_2, class_0_3
    .word   class_1_0, class_1_1, class_1_2, class_1_3
    .word   class_2_0, class_2_1, class_2_2, class_2_3
    # 0x7310
    .word   185, 22
    .byte   0
    .space  3
    .word   0, 0, 0, 0
    .word   0
    # 0x7330
    .word   standings_right_0, standings_right_1, standings_right_2
    .word   standings_title_0, standings_title_1, standings_title_2
    .word   rank_second_0, rank_second_1, rank_second_2
    .word   series_second_0, series_second_1, series_second_2
    .space  24
    # 0x7378
    .word   summary_title_0, summary_title_1, summary_title_2
    .word   race_time_label_0, race_time_label_1, race_time_label_2
    .word   record_label_0, record_label_1, record_label_2
    .word   count_label_0, count_label_1, count_label_2
    .word   bonus_label_0, bonus_label_1, bonus_label_2
    .word   records_title_0, records_title_1, records_title_2
    .word   series_right_0, series_right_1, series_right_2
    .word   command_0_0, command_0_1, command_0_2, command_1_0, command_1_1, command_1_2, command_2_0, command_2_1, command_2_2
    .word   mark_0, mark_1, mark_2
    .word   no_rank_0, no_rank_1, no_rank_2
    .word   rank_a_0, rank_a_1, rank_a_2
    .word   rank_b_0, rank_b_1, rank_b_2
    .word   full_count_0, full_count_1, full_count_2
    .word   rank_word_0_0, rank_word_0_1, rank_word_0_2, rank_word_0_3, rank_word_0_4, rank_word_0_5, rank_word_0_6, rank_word_0_7, rank_word_1_0, rank_word_1_1, rank_word_1_2, rank_word_1_3, rank_word_1_4, rank_word_1_5, rank_word_1_6, rank_word_1_7, rank_word_2_0, rank_word_2_1, rank_word_2_2, rank_word_2_3, rank_word_2_4, rank_word_2_5, rank_word_2_6, rank_word_2_7
    .word   entry_title_0, entry_title_1, entry_title_2
    .word   finale_a_0, finale_a_1, finale_a_2
    .word   finale_b_0, finale_b_1, finale_b_2
    .word   finale_c_0, finale_c_1, finale_c_2
    .word   timed_car_0_0, timed_car_0_1, timed_car_1_0, timed_car_1_1, timed_car_2_0, timed_car_2_1
    .word   records_second_0, records_second_1, records_second_2
    .word   flags_match_0, flags_match_1, flags_match_2
    .word   flags_differ_0, flags_differ_1, flags_differ_2
    .word   37, 45, 52, 61
    .word   3, 10, 17, 24, 31, 38
    .word   103, 110, 117, 124, 131, 138
    .word   203, 210, 217, 224, 231, 238
    .word   303, 310, 317, 324, 331, 338
    .half   13, 9, 6, 4, 3, 2, 1, 0
    .ascii  "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.!?"
    .space  4
    # 0x75A4
    .word   1, 1, 1, 1, 1, 1, 1, 1
    .float  0.0, 0.0, 0.0, 0.0
    .float  0.0, 0.0
    .space  4
    .float  0.0, 0.0
    .word   0
    .word   table_title_0, table_title_1, table_title_2
    .word   series_title_0, series_title_1, series_title_2
    .space  12

    .bss
    .globl  module_state
module_state:
    .space  0x7758 - 0x7610
