# The attract demo: 3 export slots, code to 0x1DCC (the file's to 0x1DC0, its data being
# 16-byte aligned) with the credits' texts after the routines, then the state menu's texts,
# the 138 credit lines, the three language tables of 44 words, the prompts, the two time
# fields and the credits' flags to 0x2250, and the race's state zero-initialised to 0x2278.
# The values are deliberately unusual: a time limit of 37.25 s and a second field of 12.5,
# headings that name words 6 and 5 and spacers word 11 of their language's table, and a
# last line that is plain text.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "demo"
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
    .rept   3
    jr      $ra
    nop
    .endr
export_stubs_end:
    .space  0x1800 - (export_stubs_end - module_entry)
texts:
credit_heading_a:
    .asciz  "_\x06"
credit_heading_b:
    .asciz  "_\x05"
credit_star:
    .asciz  "*STARRING"
credit_plain_a:
    .asciz  "ALICE"
credit_plain_b:
    .asciz  "BOB KAY"
credit_spacer:
    .asciz  "~\x0B"
credit_the_end:
    .asciz  "THE END"
word_0_0:
    .asciz  "L0W0"
word_0_1:
    .asciz  "L0W1"
word_0_2:
    .asciz  "L0W2"
word_0_3:
    .asciz  "L0W3"
word_1_0:
    .asciz  "L1W0"
word_1_1:
    .asciz  "L1W1"
word_1_2:
    .asciz  "L1W2"
word_1_3:
    .asciz  "L1W3"
word_2_0:
    .asciz  "L2W0"
word_2_1:
    .asciz  "L2W1"
word_2_2:
    .asciz  "L2W2"
word_2_3:
    .asciz  "L2W3"
prompt_0:
    .asciz  "PRESS A"
prompt_1:
    .asciz  "APPUYEZ"
prompt_2:
    .asciz  "DRUCK A"
texts_end:
    .space  0x1DC0 - (texts_end - module_entry)

    .data
    .space  0xC                     # 0x1DC0: the data starts 16-byte aligned
    .asciz  "DEMO 3"                # 0x1DCC: the state menu's page
    .byte   0
    .asciz  "TUNE 4"                # 0x1DD4: its sub-menu
    .byte   0
    .asciz  "LIMIT 7"               # 0x1DDC
    .space  4
    .asciz  "OTHER"                 # 0x1DE8
    .space  2
credit_lines:                       # 0x1DF0: 138 lines, the last at 0x2014
    .word   credit_heading_a, credit_plain_a, credit_plain_b, credit_spacer, credit_star, credit_plain_b
    .word   credit_heading_b, credit_plain_a, credit_spacer, credit_plain_a, credit_heading_a, credit_plain_a
    .word   credit_plain_b, credit_spacer, credit_star, credit_plain_b, credit_heading_b, credit_plain_a
    .word   credit_spacer, credit_plain_a, credit_heading_a, credit_plain_a, credit_plain_b, credit_spacer
    .word   credit_star, credit_plain_b, credit_heading_b, credit_plain_a, credit_spacer, credit_plain_a
    .word   credit_heading_a, credit_plain_a, credit_plain_b, credit_spacer, credit_star, credit_plain_b
    .word   credit_heading_b, credit_plain_a, credit_spacer, credit_plain_a, credit_heading_a, credit_plain_a
    .word   credit_plain_b, credit_spacer, credit_star, credit_plain_b, credit_heading_b, credit_plain_a
    .word   credit_spacer, credit_plain_a, credit_heading_a, credit_plain_a, credit_plain_b, credit_spacer
    .word   credit_star, credit_plain_b, credit_heading_b, credit_plain_a, credit_spacer, credit_plain_a
    .word   credit_heading_a, credit_plain_a, credit_plain_b, credit_spacer, credit_star, credit_plain_b
    .word   credit_heading_b, credit_plain_a, credit_spacer, credit_plain_a, credit_heading_a, credit_plain_a
    .word   credit_plain_b, credit_spacer, credit_star, credit_plain_b, credit_heading_b, credit_plain_a
    .word   credit_spacer, credit_plain_a, credit_heading_a, credit_plain_a, credit_plain_b, credit_spacer
    .word   credit_star, credit_plain_b, credit_heading_b, credit_plain_a, credit_spacer, credit_plain_a
    .word   credit_heading_a, credit_plain_a, credit_plain_b, credit_spacer, credit_star, credit_plain_b
    .word   credit_heading_b, credit_plain_a, credit_spacer, credit_plain_a, credit_heading_a, credit_plain_a
    .word   credit_plain_b, credit_spacer, credit_star, credit_plain_b, credit_heading_b, credit_plain_a
    .word   credit_spacer, credit_plain_a, credit_heading_a, credit_plain_a, credit_plain_b, credit_spacer
    .word   credit_star, credit_plain_b, credit_heading_b, credit_plain_a, credit_spacer, credit_plain_a
    .word   credit_heading_a, credit_plain_a, credit_plain_b, credit_spacer, credit_star, credit_plain_b
    .word   credit_heading_b, credit_plain_a, credit_spacer, credit_plain_a, credit_heading_a, credit_plain_a
    .word   credit_plain_b, credit_spacer, credit_star, credit_plain_b, credit_heading_b, credit_the_end
language_0:                       # the language's 44 words
    .word   word_0_0, word_0_1, word_0_2, word_0_3, word_0_0, word_0_1, word_0_2, word_0_3, word_0_0, word_0_1, word_0_2
    .word   word_0_3, word_0_0, word_0_1, word_0_2, word_0_3, word_0_0, word_0_1, word_0_2, word_0_3, word_0_0, word_0_1
    .word   word_0_2, word_0_3, word_0_0, word_0_1, word_0_2, word_0_3, word_0_0, word_0_1, word_0_2, word_0_3, word_0_0
    .word   word_0_1, word_0_2, word_0_3, word_0_0, word_0_1, word_0_2, word_0_3, word_0_0, word_0_1, word_0_2, word_0_3
language_1:                       # the language's 44 words
    .word   word_1_0, word_1_1, word_1_2, word_1_3, word_1_0, word_1_1, word_1_2, word_1_3, word_1_0, word_1_1, word_1_2
    .word   word_1_3, word_1_0, word_1_1, word_1_2, word_1_3, word_1_0, word_1_1, word_1_2, word_1_3, word_1_0, word_1_1
    .word   word_1_2, word_1_3, word_1_0, word_1_1, word_1_2, word_1_3, word_1_0, word_1_1, word_1_2, word_1_3, word_1_0
    .word   word_1_1, word_1_2, word_1_3, word_1_0, word_1_1, word_1_2, word_1_3, word_1_0, word_1_1, word_1_2, word_1_3
language_2:                       # the language's 44 words
    .word   word_2_0, word_2_1, word_2_2, word_2_3, word_2_0, word_2_1, word_2_2, word_2_3, word_2_0, word_2_1, word_2_2
    .word   word_2_3, word_2_0, word_2_1, word_2_2, word_2_3, word_2_0, word_2_1, word_2_2, word_2_3, word_2_0, word_2_1
    .word   word_2_2, word_2_3, word_2_0, word_2_1, word_2_2, word_2_3, word_2_0, word_2_1, word_2_2, word_2_3, word_2_0
    .word   word_2_1, word_2_2, word_2_3, word_2_0, word_2_1, word_2_2, word_2_3, word_2_0, word_2_1, word_2_2, word_2_3
    .word   prompt_0, prompt_1, prompt_2  # 0x2228: the prompts
    .float  12.5                    # 0x2234: the second time field
    .float  37.25                   # 0x2238: the attract time limit, seconds
    .word   1                       # 0x223C: the credits' song still to start
    .word   0                       # 0x2240: the credits have not ended
    .float  0.0                     # 0x2244: the prompt's blink timer
    .float  0.0                     # 0x2248: the fade
    .space  4                       # to 0x2250

    .bss
    .globl  module_state
module_state:
    .space  0x2278 - 0x2250
