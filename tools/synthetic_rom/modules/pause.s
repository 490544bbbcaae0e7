# The pause menu: 6 export slots and code to 0x5330, then its texts, pages, lists and items,
# menu sets, text tables by language and handler table to 0x5E30, and its state
# zero-initialised to 0x5E78. Pages, lists and items fill the room the pages leave between
# them; each text is its table's letter and the language's digit (the tables' comments name
# the letters; items are 'I' and their index). The values are deliberately unusual: layouts at (97, 143) and (131, 171), blink
# bounds of -0.75 and -0.5 with reloads 0.625 and 0.875, label rows 2 and 6, and cue 246
# armed at load.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "paus"
    .popsection
    .include "engine_module.inc"
    engine_module 6, 0x5330, 0x48

    .org    0x5338 - 0x5330
    .asciz  "%s%d"   # 0x5338: counter line: label and number
    .org    0x5340 - 0x5330
    .asciz  "%d"   # 0x5340: counter number
    .org    0x5344 - 0x5330
    .asciz  "VALUE COLUMN"   # 0x5344: reference text of the options' value column
    .org    0x5358 - 0x5330
    .asciz  "%s+"   # 0x5358: idle line with progress changed
    .asciz  "%s"   # 0x535C: idle line
    .org    0x5360 - 0x5330
    .asciz  "1%s"
    .asciz  "2%s"
    .asciz  "3%s"
    .org    0x5370 - 0x5330
    .double -0.75   # 0x5370: notice page blink: lower bound
    .float  0.625   # 0x5378: notice page blink: reload
    .asciz  "I0"
    .asciz  "I1"
    .asciz  "I2"
    .asciz  "I3"
    .asciz  "I4"
    .asciz  "I5"
    .asciz  "I6"
    .org    0x5394 - 0x5330
    .half   0   # 0x5394: item 0
    .half   0
    .half   0
    .org    0x539C - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x53A8: item 1
    .half   1
    .half   4
    .org    0x53B0 - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .half   0   # 0x53BC: item 0
    .half   2
    .half   0
    .org    0x53C4 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x53D0: item 1
    .half   1
    .half   0
    .org    0x53D8 - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .asciz  "A0"
    .asciz  "A1"
    .asciz  "A2"
    .asciz  "B0"
    .asciz  "B1"
    .asciz  "B2"
    .asciz  "C0"
    .asciz  "C1"
    .asciz  "C2"
    .asciz  "D0"
    .asciz  "D1"
    .asciz  "D2"
    .asciz  "E0"
    .asciz  "E1"
    .asciz  "E2"
    .asciz  "F0"
    .asciz  "F1"
    .asciz  "F2"
    .asciz  "G0"
    .asciz  "G1"
    .asciz  "G2"
    .asciz  "H0"
    .asciz  "H1"
    .asciz  "H2"
    .asciz  "J0"
    .org    0x5430 - 0x5330
    .double -0.5   # 0x5430: three-line page blink: lower bound
    .float  0.875   # 0x5438: three-line page blink: reload
    .asciz  "J1"
    .asciz  "J2"
    .asciz  "K0"
    .asciz  "K1"
    .asciz  "K2"
    .asciz  "L0"
    .asciz  "L1"
    .asciz  "L2"
    .asciz  "M0"
    .asciz  "M1"
    .asciz  "M2"
    .asciz  "N0"
    .asciz  "N1"
    .asciz  "N2"
    .asciz  "O0"
    .asciz  "O1"
    .asciz  "O2"
    .asciz  "P0"
    .asciz  "P1"
    .asciz  "P2"
    .asciz  "Q0"
    .asciz  "Q1"
    .asciz  "Q2"
    .asciz  "R0"
    .asciz  "R1"
    .asciz  "R2"
    .asciz  "S0"
    .asciz  "S1"
    .asciz  "S2"
    .asciz  "T0"
    .asciz  "T1"
    .asciz  "T2"
    .asciz  "U0"
    .asciz  "U1"
    .asciz  "U2"
    .asciz  "V0"
    .asciz  "V1"
    .asciz  "V2"
    .asciz  "W0"
    .asciz  "W1"
    .half   1   # 0x54B4: race pause page
    .org    0x54B8 - 0x5330
    .word   0   # 0x54B8: parent
    .word   module_entry + 0x54D8   # 0x54BC: lists
    .word   module_entry + 0x5BD0   # 0x54C0: layout
    .half   1   # 0x54C4: update handler
    .half   2   # 0x54C6: draw handler
    .half   0   # 0x54C8: enter handler
    .half   0   # 0x54CA: leave handler
    .org    0x54D0 - 0x5330
    .word   0   # 0x54D0: line spacing
    .word   1   # 0x54D4: entered: the menu module draws the page's items
    .half   4   # 0x54D8: list 0: items
    .org    0x54DC - 0x5330
    .half   0   # 0x54DC: cursor
    .org    0x54E0 - 0x5330
    .word   module_entry + 0x54E4   # 0x54E0: items
    .half   0   # 0x54E4: item 0
    .half   1
    .half   3
    .org    0x54EC - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x54F8: item 1
    .half   1
    .half   6
    .org    0x5500 - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .half   0   # 0x550C: item 2
    .half   1
    .half   13
    .org    0x5514 - 0x5330
    .word   module_entry + 0x5382
    .word   module_entry + 0x5382
    .word   module_entry + 0x5382
    .half   0   # 0x5520: item 3
    .half   1
    .half   4
    .org    0x5528 - 0x5330
    .word   module_entry + 0x5385
    .word   module_entry + 0x5385
    .word   module_entry + 0x5385
    .asciz  "W2"
    .asciz  "X0"
    .asciz  "X1"
    .asciz  "X2"
    .asciz  "Y0"
    .asciz  "Y1"
    .asciz  "Y2"
    .asciz  "Z0"
    .half   1   # 0x554C: battle pause page
    .org    0x5550 - 0x5330
    .word   0   # 0x5550: parent
    .word   module_entry + 0x5570   # 0x5554: lists
    .word   module_entry + 0x5BD0   # 0x5558: layout
    .half   1   # 0x555C: update handler
    .half   2   # 0x555E: draw handler
    .half   0   # 0x5560: enter handler
    .half   0   # 0x5562: leave handler
    .org    0x5568 - 0x5330
    .word   0   # 0x5568: line spacing
    .word   1   # 0x556C: entered: the menu module draws the page's items
    .half   3   # 0x5570: list 0: items
    .org    0x5574 - 0x5330
    .half   0   # 0x5574: cursor
    .org    0x5578 - 0x5330
    .word   module_entry + 0x557C   # 0x5578: items
    .half   0   # 0x557C: item 0
    .half   1
    .half   3
    .org    0x5584 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x5590: item 1
    .half   1
    .half   6
    .org    0x5598 - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .half   0   # 0x55A4: item 2
    .half   1
    .half   4
    .org    0x55AC - 0x5330
    .word   module_entry + 0x5382
    .word   module_entry + 0x5382
    .word   module_entry + 0x5382
    .asciz  "Z1"
    .org    0x55BC - 0x5330
    .half   1   # 0x55BC: page D
    .org    0x55C0 - 0x5330
    .word   0   # 0x55C0: parent
    .word   module_entry + 0x55E0   # 0x55C4: lists
    .word   module_entry + 0x5BD0   # 0x55C8: layout
    .half   1   # 0x55CC: update handler
    .half   2   # 0x55CE: draw handler
    .half   0   # 0x55D0: enter handler
    .half   0   # 0x55D2: leave handler
    .org    0x55D8 - 0x5330
    .word   0   # 0x55D8: line spacing
    .word   1   # 0x55DC: entered: the menu module draws the page's items
    .half   2   # 0x55E0: list 0: items
    .org    0x55E4 - 0x5330
    .half   0   # 0x55E4: cursor
    .org    0x55E8 - 0x5330
    .word   module_entry + 0x55EC   # 0x55E8: items
    .half   0   # 0x55EC: item 0
    .half   1
    .half   0
    .org    0x55F4 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x5600: item 1
    .half   1
    .half   4
    .org    0x5608 - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .asciz  "Z2"
    .org    0x5618 - 0x5330
    .half   1   # 0x5618: page A
    .org    0x561C - 0x5330
    .word   0   # 0x561C: parent
    .word   module_entry + 0x563C   # 0x5620: lists
    .word   module_entry + 0x5BD0   # 0x5624: layout
    .half   1   # 0x5628: update handler
    .half   2   # 0x562A: draw handler
    .half   0   # 0x562C: enter handler
    .half   0   # 0x562E: leave handler
    .org    0x5634 - 0x5330
    .word   0   # 0x5634: line spacing
    .word   1   # 0x5638: entered: the menu module draws the page's items
    .half   2   # 0x563C: list 0: items
    .org    0x5640 - 0x5330
    .half   0   # 0x5640: cursor
    .org    0x5644 - 0x5330
    .word   module_entry + 0x5648   # 0x5644: items
    .half   0   # 0x5648: item 0
    .half   1
    .half   0
    .org    0x5650 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x565C: item 1
    .half   1
    .half   4
    .org    0x5664 - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .asciz  "a0"
    .org    0x5674 - 0x5330
    .half   1   # 0x5674: page C
    .org    0x5678 - 0x5330
    .word   0   # 0x5678: parent
    .word   module_entry + 0x5758   # 0x567C: lists
    .word   module_entry + 0x5BD0   # 0x5680: layout
    .half   1   # 0x5684: update handler
    .half   2   # 0x5686: draw handler
    .half   0   # 0x5688: enter handler
    .half   0   # 0x568A: leave handler
    .org    0x5690 - 0x5330
    .word   0   # 0x5690: line spacing
    .word   1   # 0x5694: entered: the menu module draws the page's items
    .half   7   # 0x5698: list 0: items
    .org    0x569C - 0x5330
    .half   0   # 0x569C: cursor
    .org    0x56A0 - 0x5330
    .word   module_entry + 0x56A4   # 0x56A0: items
    .half   1   # 0x56A4: item 0
    .half   1
    .half   16
    .org    0x56AC - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   1   # 0x56B8: item 1
    .half   1
    .half   17
    .org    0x56C0 - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .half   1   # 0x56CC: item 2
    .half   1
    .half   18
    .org    0x56D4 - 0x5330
    .word   module_entry + 0x5382
    .word   module_entry + 0x5382
    .word   module_entry + 0x5382
    .half   1   # 0x56E0: item 3
    .half   1
    .half   19
    .org    0x56E8 - 0x5330
    .word   module_entry + 0x5385
    .word   module_entry + 0x5385
    .word   module_entry + 0x5385
    .half   1   # 0x56F4: item 4
    .half   1
    .half   23
    .org    0x56FC - 0x5330
    .word   module_entry + 0x5388
    .word   module_entry + 0x5388
    .word   module_entry + 0x5388
    .half   1   # 0x5708: item 5
    .half   1
    .half   22
    .org    0x5710 - 0x5330
    .word   module_entry + 0x538B
    .word   module_entry + 0x538B
    .word   module_entry + 0x538B
    .half   1   # 0x571C: item 6
    .half   1
    .half   20
    .org    0x5724 - 0x5330
    .word   module_entry + 0x538E
    .word   module_entry + 0x538E
    .word   module_entry + 0x538E
    .org    0x5734 - 0x5330
    .half   1   # 0x5734: options page
    .org    0x5738 - 0x5330
    .word   0   # 0x5738: parent
    .word   module_entry + 0x5698   # 0x573C: lists
    .word   module_entry + 0x5BD4   # 0x5740: layout
    .half   1   # 0x5744: update handler
    .half   15   # 0x5746: draw handler
    .half   0   # 0x5748: enter handler
    .half   0   # 0x574A: leave handler
    .org    0x5750 - 0x5330
    .word   0   # 0x5750: line spacing
    .word   1   # 0x5754: entered: the menu module draws the page's items
    .half   2   # 0x5758: list 0: items
    .org    0x575C - 0x5330
    .half   0   # 0x575C: cursor
    .org    0x5760 - 0x5330
    .word   module_entry + 0x5764   # 0x5760: items
    .half   0   # 0x5764: item 0
    .half   1
    .half   0
    .org    0x576C - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x5778: item 1
    .half   1
    .half   4
    .org    0x5780 - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .org    0x57A4 - 0x5330
    .half   2   # 0x57A4: settings page
    .org    0x57A8 - 0x5330
    .word   0   # 0x57A8: parent
    .word   module_entry + 0x5894   # 0x57AC: lists
    .word   module_entry + 0x5BD0   # 0x57B0: layout
    .half   1   # 0x57B4: update handler
    .half   2   # 0x57B6: draw handler
    .half   0   # 0x57B8: enter handler
    .half   0   # 0x57BA: leave handler
    .org    0x57C0 - 0x5330
    .word   0   # 0x57C0: line spacing
    .word   1   # 0x57C4: entered: the menu module draws the page's items
    .word   module_entry + 0x59B1   # 0x57C8: on/off row 0, on: 'e'
    .word   module_entry + 0x59BA   # 0x57CC: on/off row 0, off: 'f'
    .word   module_entry + 0x5A1B   # 0x57D0: on/off row 1, on: 'g'
    .word   module_entry + 0x5A24   # 0x57D4: on/off row 1, off: 'h'
    .word   module_entry + 0x5A2D   # 0x57D8: on/off row 2, on: 'j'
    .word   module_entry + 0x5A8E   # 0x57DC: on/off row 2, off: 'k'
    .word   module_entry + 0x5A97   # 0x57E0: on/off row 3, on: 'm'
    .word   module_entry + 0x5AE4   # 0x57E4: on/off row 3, off: 'n'
    .word   module_entry + 0x59B4
    .word   module_entry + 0x59BD
    .word   module_entry + 0x5A1E
    .word   module_entry + 0x5A27
    .word   module_entry + 0x5A88
    .word   module_entry + 0x5A91
    .word   module_entry + 0x5A9A
    .word   module_entry + 0x5B2C
    .word   module_entry + 0x59B7
    .word   module_entry + 0x5A18
    .word   module_entry + 0x5A21
    .word   module_entry + 0x5A2A
    .word   module_entry + 0x5A8B
    .word   module_entry + 0x5A94
    .word   module_entry + 0x5A9D
    .word   module_entry + 0x5B2F
    .word   module_entry + 0x5B32   # 0x5828: three-way value 0: 'o'
    .word   module_entry + 0x5B3B   # 0x582C: three-way value 1: 'p'
    .word   module_entry + 0x5B44   # 0x5830: three-way value 2: 'q'
    .word   module_entry + 0x5B35
    .word   module_entry + 0x5B3E
    .word   module_entry + 0x5B47
    .word   module_entry + 0x5B38
    .word   module_entry + 0x5B41
    .word   module_entry + 0x5B4A
    .word   module_entry + 0x5B4D   # 0x584C: section label 0: 'r'
    .word   module_entry + 0x58AC   # 0x5850: section label 1: 's'
    .word   module_entry + 0x5B50
    .word   module_entry + 0x58AF
    .word   module_entry + 0x5B53
    .word   module_entry + 0x58B2
    .word   module_entry + 0x53E4   # 0x5864: SUB: 'A'
    .word   module_entry + 0x53E7
    .word   module_entry + 0x53EA
    .word   module_entry + 0x53ED   # 0x5870: OPT: 'B'
    .word   module_entry + 0x53F0
    .word   module_entry + 0x53F3
    .word   module_entry + 0x53F6   # 0x587C: PR: 'C'
    .word   module_entry + 0x53F9
    .word   module_entry + 0x53FC
    .word   module_entry + 0x53FF   # 0x5888: CNT: 'D'
    .word   module_entry + 0x5402
    .word   module_entry + 0x5405
    .half   2   # 0x5894: list 0: items
    .org    0x5898 - 0x5330
    .half   0   # 0x5898: cursor
    .org    0x589C - 0x5330
    .word   module_entry + 0x5394   # 0x589C: items
    .half   2   # 0x58A0: list 1: items
    .org    0x58A4 - 0x5330
    .half   0   # 0x58A4: cursor
    .org    0x58A8 - 0x5330
    .word   module_entry + 0x53BC   # 0x58A8: items
    .asciz  "s0"
    .asciz  "s1"
    .asciz  "s2"
    .org    0x58E0 - 0x5330
    .half   1   # 0x58E0: page 58E0
    .org    0x58E4 - 0x5330
    .word   0   # 0x58E4: parent
    .word   module_entry + 0x5904   # 0x58E8: lists
    .word   module_entry + 0x5BD0   # 0x58EC: layout
    .half   1   # 0x58F0: update handler
    .half   2   # 0x58F2: draw handler
    .half   0   # 0x58F4: enter handler
    .half   0   # 0x58F6: leave handler
    .org    0x58FC - 0x5330
    .word   0   # 0x58FC: line spacing
    .word   1   # 0x5900: entered: the menu module draws the page's items
    .half   2   # 0x5904: list 0: items
    .org    0x5908 - 0x5330
    .half   0   # 0x5908: cursor
    .org    0x590C - 0x5330
    .word   module_entry + 0x5910   # 0x590C: items
    .half   0   # 0x5910: item 0
    .half   1
    .half   0
    .org    0x5918 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x5924: item 1
    .half   1
    .half   4
    .org    0x592C - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .asciz  "a1"
    .asciz  "a2"
    .asciz  "b0"
    .asciz  "b1"
    .asciz  "b2"
    .asciz  "c0"
    .asciz  "c1"
    .asciz  "c2"
    .half   1   # 0x5950: page E
    .org    0x5954 - 0x5330
    .word   0   # 0x5954: parent
    .word   module_entry + 0x5974   # 0x5958: lists
    .word   module_entry + 0x5BD0   # 0x595C: layout
    .half   1   # 0x5960: update handler
    .half   2   # 0x5962: draw handler
    .half   0   # 0x5964: enter handler
    .half   0   # 0x5966: leave handler
    .org    0x596C - 0x5330
    .word   0   # 0x596C: line spacing
    .word   1   # 0x5970: entered: the menu module draws the page's items
    .half   2   # 0x5974: list 0: items
    .org    0x5978 - 0x5330
    .half   0   # 0x5978: cursor
    .org    0x597C - 0x5330
    .word   module_entry + 0x5980   # 0x597C: items
    .half   0   # 0x5980: item 0
    .half   1
    .half   0
    .org    0x5988 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x5994: item 1
    .half   1
    .half   4
    .org    0x599C - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .asciz  "d0"
    .asciz  "d1"
    .asciz  "d2"
    .asciz  "e0"
    .asciz  "e1"
    .asciz  "e2"
    .asciz  "f0"
    .asciz  "f1"
    .half   1   # 0x59C0: two-item page
    .org    0x59C4 - 0x5330
    .word   0   # 0x59C4: parent
    .word   module_entry + 0x59E4   # 0x59C8: lists
    .word   module_entry + 0x5BD0   # 0x59CC: layout
    .half   39   # 0x59D0: update handler
    .half   2   # 0x59D2: draw handler
    .half   0   # 0x59D4: enter handler
    .half   0   # 0x59D6: leave handler
    .org    0x59DC - 0x5330
    .word   0   # 0x59DC: line spacing
    .word   1   # 0x59E0: entered: the menu module draws the page's items
    .half   2   # 0x59E4: list 0: items
    .org    0x59E8 - 0x5330
    .half   0   # 0x59E8: cursor
    .org    0x59EC - 0x5330
    .word   module_entry + 0x59F0   # 0x59EC: items
    .half   0   # 0x59F0: item 0
    .half   1
    .half   4
    .org    0x59F8 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x5A04: item 1
    .half   1
    .half   6
    .org    0x5A0C - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .asciz  "f2"
    .asciz  "g0"
    .asciz  "g1"
    .asciz  "g2"
    .asciz  "h0"
    .asciz  "h1"
    .asciz  "h2"
    .asciz  "j0"
    .half   1   # 0x5A30: result page
    .org    0x5A34 - 0x5330
    .word   0   # 0x5A34: parent
    .word   module_entry + 0x5A54   # 0x5A38: lists
    .word   module_entry + 0x5BD0   # 0x5A3C: layout
    .half   1   # 0x5A40: update handler
    .half   2   # 0x5A42: draw handler
    .half   0   # 0x5A44: enter handler
    .half   0   # 0x5A46: leave handler
    .org    0x5A4C - 0x5330
    .word   0   # 0x5A4C: line spacing
    .word   1   # 0x5A50: entered: the menu module draws the page's items
    .half   2   # 0x5A54: list 0: items
    .org    0x5A58 - 0x5330
    .half   0   # 0x5A58: cursor
    .org    0x5A5C - 0x5330
    .word   module_entry + 0x5A60   # 0x5A5C: items
    .half   0   # 0x5A60: item 0
    .half   1
    .half   0
    .org    0x5A68 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x5A74: item 1
    .half   1
    .half   4
    .org    0x5A7C - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .asciz  "j1"
    .asciz  "j2"
    .asciz  "k0"
    .asciz  "k1"
    .asciz  "k2"
    .asciz  "m0"
    .asciz  "m1"
    .asciz  "m2"
    .half   1   # 0x5AA0: counter page
    .org    0x5AA4 - 0x5330
    .word   0   # 0x5AA4: parent
    .word   module_entry + 0x5AC4   # 0x5AA8: lists
    .word   module_entry + 0x5BD0   # 0x5AAC: layout
    .half   36   # 0x5AB0: update handler
    .half   40   # 0x5AB2: draw handler
    .half   0   # 0x5AB4: enter handler
    .half   0   # 0x5AB6: leave handler
    .org    0x5ABC - 0x5330
    .word   0   # 0x5ABC: line spacing
    .word   1   # 0x5AC0: entered: the menu module draws the page's items
    .half   1   # 0x5AC4: list 0: items
    .org    0x5AC8 - 0x5330
    .half   0   # 0x5AC8: cursor
    .org    0x5ACC - 0x5330
    .word   module_entry + 0x5AD0   # 0x5ACC: items
    .half   0   # 0x5AD0: item 0
    .half   1
    .half   5
    .org    0x5AD8 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .asciz  "n0"
    .org    0x5AE8 - 0x5330
    .half   1   # 0x5AE8: notice page
    .org    0x5AEC - 0x5330
    .word   0   # 0x5AEC: parent
    .word   module_entry + 0x5B0C   # 0x5AF0: lists
    .word   module_entry + 0x5BD0   # 0x5AF4: layout
    .half   36   # 0x5AF8: update handler
    .half   2   # 0x5AFA: draw handler
    .half   0   # 0x5AFC: enter handler
    .half   0   # 0x5AFE: leave handler
    .org    0x5B04 - 0x5330
    .word   0   # 0x5B04: line spacing
    .word   1   # 0x5B08: entered: the menu module draws the page's items
    .half   1   # 0x5B0C: list 0: items
    .org    0x5B10 - 0x5330
    .half   0   # 0x5B10: cursor
    .org    0x5B14 - 0x5330
    .word   module_entry + 0x5B18   # 0x5B14: items
    .half   0   # 0x5B18: item 0
    .half   1
    .half   3
    .org    0x5B20 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .asciz  "n1"
    .asciz  "n2"
    .asciz  "o0"
    .asciz  "o1"
    .asciz  "o2"
    .asciz  "p0"
    .asciz  "p1"
    .asciz  "p2"
    .asciz  "q0"
    .asciz  "q1"
    .asciz  "q2"
    .asciz  "r0"
    .asciz  "r1"
    .asciz  "r2"
    .org    0x5B58 - 0x5330
    .half   1   # 0x5B58: save page
    .org    0x5B5C - 0x5330
    .word   0   # 0x5B5C: parent
    .word   module_entry + 0x5B7C   # 0x5B60: lists
    .word   module_entry + 0x5BD0   # 0x5B64: layout
    .half   31   # 0x5B68: update handler
    .half   32   # 0x5B6A: draw handler
    .half   0   # 0x5B6C: enter handler
    .half   0   # 0x5B6E: leave handler
    .org    0x5B74 - 0x5330
    .word   3   # 0x5B74: line spacing
    .word   0   # 0x5B78: entered: 0 until the page's first update shows its items
    .half   2   # 0x5B7C: list 0: items
    .org    0x5B80 - 0x5330
    .half   0   # 0x5B80: cursor
    .org    0x5B84 - 0x5330
    .word   module_entry + 0x5B88   # 0x5B84: items
    .half   0   # 0x5B88: item 0
    .half   1
    .half   30
    .org    0x5B90 - 0x5330
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .word   module_entry + 0x537C
    .half   0   # 0x5B9C: item 1
    .half   1
    .half   34
    .org    0x5BA4 - 0x5330
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .word   module_entry + 0x537F
    .org    0x5BC0 - 0x5330
    .word   module_entry + 0x54B4   # 0x5BC0: first page of set record 0x5BB0
    .word   module_entry + 0x554C   # 0x5BC4: first page of set record 0x5BB4
    .word   module_entry + 0x5B58   # 0x5BC8: first page of set record 0x5BB8
    .word   module_entry + 0x5A30   # 0x5BCC: first page of set record 0x5BBC
    .half   97   # 0x5BD0: layout: x
    .half   143   # 0x5BD2: layout: y
    .half   131   # 0x5BD4: options layout: x
    .half   171   # 0x5BD6: options layout: y
    .org    0x5BEC - 0x5330
    .word   module_entry + 0x5BB0   # 0x5BEC: menu 0
    .word   module_entry + 0x5BB4   # 0x5BF0: menu 1
    .word   module_entry + 0x5BB8   # 0x5BF4: menu 2
    .word   module_entry + 0x5BB0   # 0x5BF8: menu 3
    .word   module_entry + 0x5BB0   # 0x5BFC: menu 4
    .word   module_entry + 0x5BB0   # 0x5C00: menu 5
    .word   module_entry + 0x5BB8   # 0x5C04: menu 6: the save page, as the results open it
    .word   module_entry + 0x5BBC   # 0x5C08: menu 7
    .word   module_entry + 0x5408   # 0x5C0C: PAU: 'E'
    .word   module_entry + 0x540B
    .word   module_entry + 0x540E
    .word   module_entry + 0x5411   # 0x5C18: T59: 'F'
    .word   module_entry + 0x5414
    .word   module_entry + 0x5417
    .word   module_entry + 0x541A   # 0x5C24: T58: 'G'
    .word   module_entry + 0x541D
    .word   module_entry + 0x5420
    .word   module_entry + 0x5423   # 0x5C30: NOT: 'H'
    .word   module_entry + 0x5426
    .word   module_entry + 0x5429
    .word   module_entry + 0x542C   # 0x5C3C: RA: 'J'
    .word   module_entry + 0x543C
    .word   module_entry + 0x543F
    .word   module_entry + 0x5442   # 0x5C48: RB: 'K'
    .word   module_entry + 0x5445
    .word   module_entry + 0x5448
    .word   module_entry + 0x544B   # 0x5C54: RC: 'L'
    .word   module_entry + 0x544E
    .word   module_entry + 0x5451
    .word   module_entry + 0x5454   # 0x5C60: IDL: 'M'
    .word   module_entry + 0x5457
    .word   module_entry + 0x545A
    .word   module_entry + 0x545D   # 0x5C6C: IDC: 'N'
    .word   module_entry + 0x5460
    .word   module_entry + 0x5463
    .word   module_entry + 0x5466   # 0x5C78: AN1: 'O'
    .word   module_entry + 0x5469
    .word   module_entry + 0x546C
    .word   module_entry + 0x546F   # 0x5C84: AN2: 'P'
    .word   module_entry + 0x5472
    .word   module_entry + 0x5475
    .word   module_entry + 0x5478   # 0x5C90: RF1: 'Q'
    .word   module_entry + 0x547B
    .word   module_entry + 0x547E
    .word   module_entry + 0x5481   # 0x5C9C: RF2: 'R'
    .word   module_entry + 0x5484
    .word   module_entry + 0x5487
    .word   module_entry + 0x548A   # 0x5CA8: NF1: 'S'
    .word   module_entry + 0x548D
    .word   module_entry + 0x5490
    .word   module_entry + 0x5493   # 0x5CB4: NF2: 'T'
    .word   module_entry + 0x5496
    .word   module_entry + 0x5499
    .word   module_entry + 0x549C   # 0x5CC0: NF3: 'U'
    .word   module_entry + 0x549F
    .word   module_entry + 0x54A2
    .word   module_entry + 0x54A5   # 0x5CCC: FL2: 'V'
    .word   module_entry + 0x54A8
    .word   module_entry + 0x54AB
    .word   module_entry + 0x54AE   # 0x5CD8: AB1: 'W'
    .word   module_entry + 0x54B1
    .word   module_entry + 0x5534
    .word   module_entry + 0x5537   # 0x5CE4: FA1: 'X'
    .word   module_entry + 0x553A
    .word   module_entry + 0x553D
    .word   module_entry + 0x5540   # 0x5CF0: SAV: 'Y'
    .word   module_entry + 0x5543
    .word   module_entry + 0x5546
    .word   module_entry + 0x5549   # 0x5CFC: LA: 'Z'
    .word   module_entry + 0x55B8
    .word   module_entry + 0x5614
    .word   module_entry + 0x5670   # 0x5D08: LB: 'a'
    .word   module_entry + 0x5938
    .word   module_entry + 0x593B
    .word   module_entry + 0x593E   # 0x5D14: LC: 'b'
    .word   module_entry + 0x5941
    .word   module_entry + 0x5944
    .word   module_entry + 0x5947   # 0x5D20: PKT: 'c'
    .word   module_entry + 0x594A
    .word   module_entry + 0x594D
    .org    0x5D30 - 0x5330
    .word   0   # 0x5D30: car count
    .word   0   # 0x5D34: close request
    .float  0.5   # 0x5D38: close delay
    .word   0   # 0x5D3C: restart cue
    .word   0   # 0x5D40: random cue
    .word   1   # 0x5D44: cue 246 armed at load
    .word   module_entry + 0xC6C   # 0x5D48: handler 0
    .word   module_entry + 0x544   # 0x5D4C: handler 1
    .word   module_entry + 0xEEC   # 0x5D50: handler 2
    .word   module_entry + 0xC74   # 0x5D54: handler 3
    .word   module_entry + 0xDA8   # 0x5D58: handler 4
    .word   module_entry + 0x48C   # 0x5D5C: handler 5
    .word   module_entry + 0xD40   # 0x5D60: handler 6
    .word   module_entry + 0xDB8   # 0x5D64: handler 7
    .word   module_entry + 0xCB0   # 0x5D68: handler 8
    .word   module_entry + 0xCE0   # 0x5D6C: handler 9
    .word   module_entry + 0xD10   # 0x5D70: handler 10
    .word   module_entry + 0x2600   # 0x5D74: handler 11
    .word   module_entry + 0x264C   # 0x5D78: handler 12
    .word   module_entry + 0x20F0   # 0x5D7C: handler 13
    .word   module_entry + 0x21BC   # 0x5D80: handler 14
    .word   module_entry + 0x197C   # 0x5D84: handler 15
    .word   module_entry + 0x2268   # 0x5D88: handler 16
    .word   module_entry + 0x22B0   # 0x5D8C: handler 17
    .word   module_entry + 0x22F8   # 0x5D90: handler 18
    .word   module_entry + 0x2340   # 0x5D94: handler 19
    .word   module_entry + 0x2380   # 0x5D98: handler 20
    .word   module_entry + 0x23A4   # 0x5D9C: handler 21
    .word   module_entry + 0x23C8   # 0x5DA0: handler 22
    .word   module_entry + 0x244C   # 0x5DA4: handler 23
    .word   module_entry + 0x2470   # 0x5DA8: handler 24
    .word   module_entry + 0x2548   # 0x5DAC: handler 25
    .word   module_entry + 0x2550   # 0x5DB0: handler 26
    .word   module_entry + 0x25B4   # 0x5DB4: handler 27
    .word   module_entry + 0x2630   # 0x5DB8: handler 28
    .word   module_entry + 0x26A8   # 0x5DBC: handler 29
    .word   module_entry + 0x2904   # 0x5DC0: handler 30
    .word   module_entry + 0x2914   # 0x5DC4: handler 31
    .word   module_entry + 0x2D78   # 0x5DC8: handler 32
    .word   module_entry + 0x3E6C   # 0x5DCC: handler 33
    .word   module_entry + 0x4150   # 0x5DD0: handler 34
    .word   module_entry + 0x4160   # 0x5DD4: handler 35
    .word   module_entry + 0x41A0   # 0x5DD8: handler 36
    .word   module_entry + 0x423C   # 0x5DDC: handler 37
    .word   module_entry + 0x4574   # 0x5DE0: handler 38
    .word   module_entry + 0x750   # 0x5DE4: handler 39
    .word   module_entry + 0x98C   # 0x5DE8: handler 40
    .word   module_entry + 0xC6C   # 0x5DEC: handler 41
    .word   module_entry + 0xC6C   # 0x5DF0: handler 42
    .half   0   # 0x5DF4: on/off latch
    .org    0x5DFC - 0x5330
    .word   module_entry + 0x59A8   # 0x5DFC: HNT: 'd'
    .word   module_entry + 0x59AB
    .word   module_entry + 0x59AE
    .float  0.25   # 0x5E08: notice page blink timer
    .word   2   # 0x5E0C: label row 0
    .word   6   # 0x5E10: label row 1
    .word   0   # 0x5E14: step latch
    .org    0x5E24 - 0x5330
    .float  0.0   # 0x5E24: pak message timer
    .float  0.125   # 0x5E28: three-line blink timer
    .org    0x5E30 - 0x5330
