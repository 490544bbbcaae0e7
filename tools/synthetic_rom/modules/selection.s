# The front end's selection module: four export slots and code to 0x1B470, then its data to
# 0x21B60 (texts, pages with their menu entries and items, the handler table, default records,
# constants) and its state zero-initialised to 0x21EA0. The code names pages by their offsets,
# so every page stands at its own; entries, items and texts fill the room below the pages.
# Item texts are the item's label and the text variant's digit; on the title and mode pages
# text variant 0 reads the label alone, in the menu font (font 0) with 5 pixels between lines;
# the new-save page, where a fresh save starts, goes back to the title page, its parent. The handler table holds the
# routines the fixture's pages use; the rest are empty handlers. Values are deliberately
# unusual: the cameras' attribute 47.5, preview rate floor 0.375 over 96.0, cue volume 0.8125,
# four different angle factors, and every cue armed at load.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "slct"
    .popsection
    .include "engine_module.inc"
    engine_module 4, 0x1B470, 0x340
    .org    0x1B480 - 0x1B470
    .asciz  "ONE PLAYER"
    .org    0x1B48B - 0x1B470
    .asciz  "ONE PLAYER 1"
    .org    0x1B498 - 0x1B470
    .asciz  "ONE PLAYER 2"
    .org    0x1B4A5 - 0x1B470
    .asciz  "TWO PLAYERS"
    .org    0x1B4B1 - 0x1B470
    .asciz  "TWO PLAYERS 1"
    .org    0x1B4BF - 0x1B470
    .asciz  "TWO PLAYERS 2"
    .org    0x1B4CD - 0x1B470
    .asciz  "THREE PLAYERS"
    .org    0x1B4DB - 0x1B470
    .asciz  "THREE PLAYERS 1"
    .org    0x1B4EB - 0x1B470
    .asciz  "THREE PLAYERS 2"
    .org    0x1B4FB - 0x1B470
    .asciz  "TWO PADS"
    .org    0x1B504 - 0x1B470
    .asciz  "TWO PADS 1"
    .org    0x1B50F - 0x1B470
    .asciz  "TWO PADS 2"
    .org    0x1B51A - 0x1B470
    .asciz  "OPTIONS"
    .org    0x1B522 - 0x1B470
    .asciz  "OPTIONS 1"
    .org    0x1B52C - 0x1B470
    .asciz  "OPTIONS 2"
    .org    0x1B538 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   121   # handler slct_nextIntroStep
    .half   0
    .word   module_entry + 0x1B54C
    .word   module_entry + 0x1B557
    .word   module_entry + 0x1B562
    .org    0x1B54C - 0x1B470
    .asciz  "SEQUENCE 0"
    .org    0x1B557 - 0x1B470
    .asciz  "SEQUENCE 1"
    .org    0x1B562 - 0x1B470
    .asciz  "SEQUENCE 2"
    .org    0x1B570 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B538   # items
    .org    0x1B57C - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1B580 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   13   # handler slct_openPage1FCF0
    .half   0
    .word   module_entry + 0x1B5BC
    .word   module_entry + 0x1B5C1
    .word   module_entry + 0x1B5C8
    .half   0   # item: kind
    .half   1   # state
    .half   42   # handler slct_openPage1FF2C
    .half   0
    .word   module_entry + 0x1B5CF
    .word   module_entry + 0x1B5DA
    .word   module_entry + 0x1B5E7
    .half   0   # item: kind
    .half   2   # state
    .half   43   # handler slct_openPage1FD74
    .half   0
    .word   module_entry + 0x1B5F4
    .word   module_entry + 0x1B5FB
    .word   module_entry + 0x1B604
    .org    0x1B5BC - 0x1B470
    .asciz  "RACE"
    .org    0x1B5C1 - 0x1B470
    .asciz  "RACE 1"
    .org    0x1B5C8 - 0x1B470
    .asciz  "RACE 2"
    .org    0x1B5CF - 0x1B470
    .asciz  "TIME TRIAL"
    .org    0x1B5DA - 0x1B470
    .asciz  "TIME TRIAL 1"
    .org    0x1B5E7 - 0x1B470
    .asciz  "TIME TRIAL 2"
    .org    0x1B5F4 - 0x1B470
    .asciz  "LOCKED"
    .org    0x1B5FB - 0x1B470
    .asciz  "LOCKED 1"
    .org    0x1B604 - 0x1B470
    .asciz  "LOCKED 2"
    .org    0x1B610 - 0x1B470
    .half   3   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B580   # items
    .org    0x1B61C - 0x1B470
    .half   160   # position x
    .half   130   # y
    .org    0x1B620 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   14   # handler slct_openSetupPage
    .half   0
    .word   module_entry + 0x1B648
    .word   module_entry + 0x1B650
    .word   module_entry + 0x1B658
    .half   0   # item: kind
    .half   0   # state
    .half   44   # handler slct_openPage1FE04
    .half   0
    .word   module_entry + 0x1B660
    .word   module_entry + 0x1B669
    .word   module_entry + 0x1B672
    .org    0x1B648 - 0x1B470
    .asciz  "SETUP 0"
    .org    0x1B650 - 0x1B470
    .asciz  "SETUP 1"
    .org    0x1B658 - 0x1B470
    .asciz  "SETUP 2"
    .org    0x1B660 - 0x1B470
    .asciz  "HIDDEN 0"
    .org    0x1B669 - 0x1B470
    .asciz  "HIDDEN 1"
    .org    0x1B672 - 0x1B470
    .asciz  "HIDDEN 2"
    .org    0x1B67C - 0x1B470
    .half   2   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B620   # items
    .org    0x1B688 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1B68C - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   15   # handler slct_startRace
    .half   0
    .word   module_entry + 0x1B6A0
    .word   module_entry + 0x1B6A5
    .word   module_entry + 0x1B6AA
    .org    0x1B6A0 - 0x1B470
    .asciz  "GO 0"
    .org    0x1B6A5 - 0x1B470
    .asciz  "GO 1"
    .org    0x1B6AA - 0x1B470
    .asciz  "GO 2"
    .org    0x1B6B0 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B68C   # items
    .org    0x1B6BC - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1B6C0 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   14   # handler slct_openSetupPage
    .half   0
    .word   module_entry + 0x1B6D4
    .word   module_entry + 0x1B6DB
    .word   module_entry + 0x1B6E2
    .org    0x1B6D4 - 0x1B470
    .asciz  "NEXT 0"
    .org    0x1B6DB - 0x1B470
    .asciz  "NEXT 1"
    .org    0x1B6E2 - 0x1B470
    .asciz  "NEXT 2"
    .org    0x1B6EC - 0x1B470
    .half   4   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x21874   # items: the four of scene 9
    .org    0x1B6F8 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1B6FC - 0x1B470
    .half   1   # item: kind
    .half   1   # state
    .half   17   # handler slct_volumeRow80025D10
    .half   0
    .word   module_entry + 0x1B760
    .word   module_entry + 0x1B768
    .word   module_entry + 0x1B770
    .half   1   # item: kind
    .half   1   # state
    .half   18   # handler slct_volumeRow80025D0C
    .half   0
    .word   module_entry + 0x1B778
    .word   module_entry + 0x1B782
    .word   module_entry + 0x1B78C
    .half   1   # item: kind
    .half   1   # state
    .half   19   # handler slct_volumeRow80025D08
    .half   0
    .word   module_entry + 0x1B796
    .word   module_entry + 0x1B79E
    .word   module_entry + 0x1B7A6
    .half   1   # item: kind
    .half   1   # state
    .half   20   # handler slct_rowByte80025E6B
    .half   0
    .word   module_entry + 0x1B7AE
    .word   module_entry + 0x1B7B9
    .word   module_entry + 0x1B7C4
    .half   1   # item: kind
    .half   1   # state
    .half   21   # handler slct_rowToggle80025E6C
    .half   0
    .word   module_entry + 0x1B7CF
    .word   module_entry + 0x1B7DA
    .word   module_entry + 0x1B7E5
    .org    0x1B760 - 0x1B470
    .asciz  "VOICE 0"
    .org    0x1B768 - 0x1B470
    .asciz  "VOICE 1"
    .org    0x1B770 - 0x1B470
    .asciz  "VOICE 2"
    .org    0x1B778 - 0x1B470
    .asciz  "EFFECTS 0"
    .org    0x1B782 - 0x1B470
    .asciz  "EFFECTS 1"
    .org    0x1B78C - 0x1B470
    .asciz  "EFFECTS 2"
    .org    0x1B796 - 0x1B470
    .asciz  "MUSIC 0"
    .org    0x1B79E - 0x1B470
    .asciz  "MUSIC 1"
    .org    0x1B7A6 - 0x1B470
    .asciz  "MUSIC 2"
    .org    0x1B7AE - 0x1B470
    .asciz  "OPTION B 0"
    .org    0x1B7B9 - 0x1B470
    .asciz  "OPTION B 1"
    .org    0x1B7C4 - 0x1B470
    .asciz  "OPTION B 2"
    .org    0x1B7CF - 0x1B470
    .asciz  "OPTION C 0"
    .org    0x1B7DA - 0x1B470
    .asciz  "OPTION C 1"
    .org    0x1B7E5 - 0x1B470
    .asciz  "OPTION C 2"
    .org    0x1B7F0 - 0x1B470
    .half   5   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B6FC   # items
    .org    0x1B7FC - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1B800 - 0x1B470
    .half   1   # item: kind
    .half   1   # state
    .half   22   # handler slct_rowWord8002CD78
    .half   0
    .word   module_entry + 0x1B878
    .word   module_entry + 0x1B882
    .word   module_entry + 0x1B88C
    .half   1   # item: kind
    .half   1   # state
    .half   23   # handler slct_rowWord8002CD80
    .half   0
    .word   module_entry + 0x1B896
    .word   module_entry + 0x1B8A0
    .word   module_entry + 0x1B8AA
    .half   1   # item: kind
    .half   1   # state
    .half   24   # handler slct_rowWord8002CD8C
    .half   0
    .word   module_entry + 0x1B8B4
    .word   module_entry + 0x1B8BE
    .word   module_entry + 0x1B8C8
    .half   1   # item: kind
    .half   1   # state
    .half   25   # handler slct_rowWord8002CD90
    .half   0
    .word   module_entry + 0x1B8D2
    .word   module_entry + 0x1B8DC
    .word   module_entry + 0x1B8E6
    .half   1   # item: kind
    .half   1   # state
    .half   26   # handler slct_rowByte8002CC96
    .half   0
    .word   module_entry + 0x1B8F0
    .word   module_entry + 0x1B8FB
    .word   module_entry + 0x1B906
    .half   1   # item: kind
    .half   1   # state
    .half   27   # handler slct_stepThreeWayOption
    .half   0
    .word   module_entry + 0x1B911
    .word   module_entry + 0x1B91D
    .word   module_entry + 0x1B929
    .org    0x1B878 - 0x1B470
    .asciz  "CHEAT 4 0"
    .org    0x1B882 - 0x1B470
    .asciz  "CHEAT 4 1"
    .org    0x1B88C - 0x1B470
    .asciz  "CHEAT 4 2"
    .org    0x1B896 - 0x1B470
    .asciz  "CHEAT 5 0"
    .org    0x1B8A0 - 0x1B470
    .asciz  "CHEAT 5 1"
    .org    0x1B8AA - 0x1B470
    .asciz  "CHEAT 5 2"
    .org    0x1B8B4 - 0x1B470
    .asciz  "CHEAT 6 0"
    .org    0x1B8BE - 0x1B470
    .asciz  "CHEAT 6 1"
    .org    0x1B8C8 - 0x1B470
    .asciz  "CHEAT 6 2"
    .org    0x1B8D2 - 0x1B470
    .asciz  "CHEAT 7 0"
    .org    0x1B8DC - 0x1B470
    .asciz  "CHEAT 7 1"
    .org    0x1B8E6 - 0x1B470
    .asciz  "CHEAT 7 2"
    .org    0x1B8F0 - 0x1B470
    .asciz  "CHEAT 11 0"
    .org    0x1B8FB - 0x1B470
    .asciz  "CHEAT 11 1"
    .org    0x1B906 - 0x1B470
    .asciz  "CHEAT 11 2"
    .org    0x1B911 - 0x1B470
    .asciz  "THREE WAY 0"
    .org    0x1B91D - 0x1B470
    .asciz  "THREE WAY 1"
    .org    0x1B929 - 0x1B470
    .asciz  "THREE WAY 2"
    .org    0x1B938 - 0x1B470
    .half   6   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B800   # items
    .org    0x1B944 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1B948 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   47   # handler slct_clearPlayerFlag
    .half   0
    .word   module_entry + 0x1B95C
    .word   module_entry + 0x1B962
    .word   module_entry + 0x1B968
    .org    0x1B95C - 0x1B470
    .asciz  "CAR 0"
    .org    0x1B962 - 0x1B470
    .asciz  "CAR 1"
    .org    0x1B968 - 0x1B470
    .asciz  "CAR 2"
    .org    0x1B970 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B948   # items
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B948   # items
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B948   # items
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B948   # items
    .org    0x1B9A0 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .half   160   # position x
    .half   110   # y
    .half   160   # position x
    .half   70   # y
    .half   160   # position x
    .half   30   # y
    .org    0x1B9B0 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   47   # handler slct_clearPlayerFlag
    .half   0
    .word   module_entry + 0x1B9C4
    .word   module_entry + 0x1B9CC
    .word   module_entry + 0x1B9D4
    .org    0x1B9C4 - 0x1B470
    .asciz  "READY 0"
    .org    0x1B9CC - 0x1B470
    .asciz  "READY 1"
    .org    0x1B9D4 - 0x1B470
    .asciz  "READY 2"
    .org    0x1B9DC - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B9B0   # items
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B9B0   # items
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B9B0   # items
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1B9B0   # items
    .org    0x1BA0C - 0x1B470
    .half   160   # position x
    .half   150   # y
    .half   160   # position x
    .half   110   # y
    .half   160   # position x
    .half   70   # y
    .half   160   # position x
    .half   30   # y
    .org    0x1BA1C - 0x1B470
    .org    0x1BA30 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BA44
    .word   module_entry + 0x1BA4B
    .word   module_entry + 0x1BA52
    .org    0x1BA44 - 0x1B470
    .asciz  "MARK 0"
    .org    0x1BA4B - 0x1B470
    .asciz  "MARK 1"
    .org    0x1BA52 - 0x1B470
    .asciz  "MARK 2"
    .org    0x1BA5C - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BA70
    .word   module_entry + 0x1BA7D
    .word   module_entry + 0x1BA8A
    .org    0x1BA70 - 0x1B470
    .asciz  "CAR CHOICE 0"
    .org    0x1BA7D - 0x1B470
    .asciz  "CAR CHOICE 1"
    .org    0x1BA8A - 0x1B470
    .asciz  "CAR CHOICE 2"
    .org    0x1BA98 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BAAC
    .word   module_entry + 0x1BAB5
    .word   module_entry + 0x1BABE
    .org    0x1BAAC - 0x1B470
    .asciz  "P1F5B4 0"
    .org    0x1BAB5 - 0x1B470
    .asciz  "P1F5B4 1"
    .org    0x1BABE - 0x1B470
    .asciz  "P1F5B4 2"
    .org    0x1BAC8 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BA98   # items
    .org    0x1BAD4 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BAD8 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BAEC
    .word   module_entry + 0x1BAF5
    .word   module_entry + 0x1BAFE
    .org    0x1BAEC - 0x1B470
    .asciz  "P1F728 0"
    .org    0x1BAF5 - 0x1B470
    .asciz  "P1F728 1"
    .org    0x1BAFE - 0x1B470
    .asciz  "P1F728 2"
    .org    0x1BB08 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BAD8   # items
    .org    0x1BB14 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BB18 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BB2C
    .word   module_entry + 0x1BB35
    .word   module_entry + 0x1BB3E
    .org    0x1BB2C - 0x1B470
    .asciz  "P1F904 0"
    .org    0x1BB35 - 0x1B470
    .asciz  "P1F904 1"
    .org    0x1BB3E - 0x1B470
    .asciz  "P1F904 2"
    .org    0x1BB48 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BB18   # items
    .org    0x1BB54 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BB58 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BB6C
    .word   module_entry + 0x1BB75
    .word   module_entry + 0x1BB7E
    .org    0x1BB6C - 0x1B470
    .asciz  "PLAYOU 0"
    .org    0x1BB75 - 0x1B470
    .asciz  "PLAYOU 1"
    .org    0x1BB7E - 0x1B470
    .asciz  "PLAYOU 2"
    .org    0x1BB88 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BB58   # items
    .org    0x1BB94 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BB98 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BBAC
    .word   module_entry + 0x1BBB5
    .word   module_entry + 0x1BBBE
    .org    0x1BBAC - 0x1B470
    .asciz  "P1FC38 0"
    .org    0x1BBB5 - 0x1B470
    .asciz  "P1FC38 1"
    .org    0x1BBBE - 0x1B470
    .asciz  "P1FC38 2"
    .org    0x1BBC8 - 0x1B470
    .half   4   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C100   # items
    .org    0x1BBD4 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BBD8 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BBEC
    .word   module_entry + 0x1BBF5
    .word   module_entry + 0x1BBFE
    .org    0x1BBEC - 0x1B470
    .asciz  "P1FC80 0"
    .org    0x1BBF5 - 0x1B470
    .asciz  "P1FC80 1"
    .org    0x1BBFE - 0x1B470
    .asciz  "P1FC80 2"
    .org    0x1BC08 - 0x1B470
    .half   3   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1FCA4   # items
    .org    0x1BC14 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BC18 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BC2C
    .word   module_entry + 0x1BC35
    .word   module_entry + 0x1BC3E
    .org    0x1BC2C - 0x1B470
    .asciz  "P1FE04 0"
    .org    0x1BC35 - 0x1B470
    .asciz  "P1FE04 1"
    .org    0x1BC3E - 0x1B470
    .asciz  "P1FE04 2"
    .org    0x1BC48 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BC18   # items
    .org    0x1BC54 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BC58 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BC6C
    .word   module_entry + 0x1BC75
    .word   module_entry + 0x1BC7E
    .org    0x1BC6C - 0x1B470
    .asciz  "P1FE60 0"
    .org    0x1BC75 - 0x1B470
    .asciz  "P1FE60 1"
    .org    0x1BC7E - 0x1B470
    .asciz  "P1FE60 2"
    .org    0x1BC88 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BC58   # items
    .org    0x1BC94 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BC98 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BCAC
    .word   module_entry + 0x1BCB5
    .word   module_entry + 0x1BCBE
    .org    0x1BCAC - 0x1B470
    .asciz  "P1FF2C 0"
    .org    0x1BCB5 - 0x1B470
    .asciz  "P1FF2C 1"
    .org    0x1BCBE - 0x1B470
    .asciz  "P1FF2C 2"
    .org    0x1BCC8 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BC98   # items
    .org    0x1BCD4 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BCD8 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BCEC
    .word   module_entry + 0x1BCF5
    .word   module_entry + 0x1BCFE
    .org    0x1BCEC - 0x1B470
    .asciz  "P1FF9C 0"
    .org    0x1BCF5 - 0x1B470
    .asciz  "P1FF9C 1"
    .org    0x1BCFE - 0x1B470
    .asciz  "P1FF9C 2"
    .org    0x1BD08 - 0x1B470
    .half   3   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C160   # items
    .org    0x1BD14 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BD18 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BD2C
    .word   module_entry + 0x1BD35
    .word   module_entry + 0x1BD3E
    .org    0x1BD2C - 0x1B470
    .asciz  "P20074 0"
    .org    0x1BD35 - 0x1B470
    .asciz  "P20074 1"
    .org    0x1BD3E - 0x1B470
    .asciz  "P20074 2"
    .org    0x1BD48 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BD18   # items
    .org    0x1BD54 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BD58 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BD6C
    .word   module_entry + 0x1BD75
    .word   module_entry + 0x1BD7E
    .org    0x1BD6C - 0x1B470
    .asciz  "P20104 0"
    .org    0x1BD75 - 0x1B470
    .asciz  "P20104 1"
    .org    0x1BD7E - 0x1B470
    .asciz  "P20104 2"
    .org    0x1BD88 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BD58   # items
    .org    0x1BD94 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BD98 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BDAC
    .word   module_entry + 0x1BDB5
    .word   module_entry + 0x1BDBE
    .org    0x1BDAC - 0x1B470
    .asciz  "P20160 0"
    .org    0x1BDB5 - 0x1B470
    .asciz  "P20160 1"
    .org    0x1BDBE - 0x1B470
    .asciz  "P20160 2"
    .org    0x1BDC8 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BD98   # items
    .org    0x1BDD4 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BDD8 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BDEC
    .word   module_entry + 0x1BDF5
    .word   module_entry + 0x1BDFE
    .org    0x1BDEC - 0x1B470
    .asciz  "P201BC 0"
    .org    0x1BDF5 - 0x1B470
    .asciz  "P201BC 1"
    .org    0x1BDFE - 0x1B470
    .asciz  "P201BC 2"
    .org    0x1BE08 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BDD8   # items
    .org    0x1BE14 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BE18 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BE2C
    .word   module_entry + 0x1BE35
    .word   module_entry + 0x1BE3E
    .org    0x1BE2C - 0x1B470
    .asciz  "P20218 0"
    .org    0x1BE35 - 0x1B470
    .asciz  "P20218 1"
    .org    0x1BE3E - 0x1B470
    .asciz  "P20218 2"
    .org    0x1BE48 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BE18   # items
    .org    0x1BE54 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BE58 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1BE6C
    .word   module_entry + 0x1BE75
    .word   module_entry + 0x1BE7E
    .org    0x1BE6C - 0x1B470
    .asciz  "PSPLAS 0"
    .org    0x1BE75 - 0x1B470
    .asciz  "PSPLAS 1"
    .org    0x1BE7E - 0x1B470
    .asciz  "PSPLAS 2"
    .org    0x1BE88 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BE58   # items
    .org    0x1BE94 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1BE98 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   1   # handler slct_backToParentPage
    .half   0
    .word   module_entry + 0x1BEAC
    .word   module_entry + 0x1BEB5
    .word   module_entry + 0x1BEC0
    .org    0x1BEAC - 0x1B470
    .asciz  "CONTINUE"
    .org    0x1BEB5 - 0x1B470
    .asciz  "CONTINUE 1"
    .org    0x1BEC0 - 0x1B470
    .asciz  "CONTINUE 2"
    .org    0x1BECC - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BE98   # items
    .org    0x1BED8 - 0x1B470
    .half   160   # position x
    .half   130   # y
    .org    0x1BEDC - 0x1B470
    .asciz  "ALPHA"
    .org    0x1BEE2 - 0x1B470
    .asciz  "BRAVO"
    .org    0x1BEE8 - 0x1B470
    .asciz  "CHARLIE"
    .org    0x1BEF0 - 0x1B470
    .asciz  "DELTA"
    .org    0x1BEF6 - 0x1B470
    .asciz  "ECHO"
    .org    0x1BEFB - 0x1B470
    .asciz  "FOXTROTTER"
    .org    0x1BF06 - 0x1B470
    .asciz  "GOLF"
    .org    0x1BF0B - 0x1B470
    .asciz  "HOTEL"
    .org    0x1BF11 - 0x1B470
    .asciz  "INDIA"
    .org    0x1BF17 - 0x1B470
    .asciz  "JULIET"
    .org    0x1BF1E - 0x1B470
    .asciz  "KILO"
    .org    0x1BF23 - 0x1B470
    .asciz  "LIMA"
    .org    0x1BF28 - 0x1B470
    .asciz  "MIKE"
    .org    0x1BF2D - 0x1B470
    .asciz  "NOVEMBER"
    .org    0x1BF36 - 0x1B470
    .asciz  "OSCAR"
    .org    0x1BF3C - 0x1B470
    .asciz  "PAPA"
    .org    0x1BF41 - 0x1B470
    .asciz  "QUEBEC"
    .org    0x1BF48 - 0x1B470
    .asciz  "ROMEO"
    .org    0x1BF4E - 0x1B470
    .asciz  "SIERRA"
    .org    0x1BF55 - 0x1B470
    .asciz  "TANGO"
    .org    0x1BF5B - 0x1B470
    .asciz  "UNIFORM"
    .org    0x1BF63 - 0x1B470
    .asciz  "VICTOR"
    .org    0x1BF6A - 0x1B470
    .asciz  "WHISKEY"
    .org    0x1BF72 - 0x1B470
    .asciz  "XRAY"
    .org    0x1BF77 - 0x1B470
    .asciz  "YANKEE"
    .org    0x1BF7E - 0x1B470
    .asciz  "ZULU"
    .org    0x1BF83 - 0x1B470
    .asciz  "AMBER"
    .org    0x1BF89 - 0x1B470
    .asciz  "BASALT"
    .org    0x1BF90 - 0x1B470
    .asciz  "CEDAR"
    .org    0x1BF96 - 0x1B470
    .asciz  "DUNE"
    .org    0x1BF9B - 0x1B470
    .asciz  "MODE TITLE 0"
    .org    0x1BFA8 - 0x1B470
    .asciz  "MODE TITLE 1"
    .org    0x1BFB5 - 0x1B470
    .asciz  "MODE TITLE 2"
    .org    0x1C000 - 0x1B470
    .asciz  "MAIN SCENE A"
    .org    0x1C010 - 0x1B470
    .asciz  "MAIN SCENE B"
    .org    0x1C020 - 0x1B470
    .asciz  "MAIN SCENE C"
    .org    0x1C030 - 0x1B470
    .asciz  "MAIN SCENE D"
    .org    0x1C040 - 0x1B470
    .asciz  "TWO CARS"
    .org    0x1C050 - 0x1B470
    .asciz  "THREE CARS"
    .org    0x1C060 - 0x1B470
    .asciz  "FOUR CARS"
    .org    0x1C070 - 0x1B470
    .asciz  "CAR"
    .org    0x1C080 - 0x1B470
    .asciz  "PLAYER ONE 0"
    .org    0x1C090 - 0x1B470
    .asciz  "PLAYER TWO 0"
    .org    0x1C0A0 - 0x1B470
    .asciz  "PLAYER ONE 1"
    .org    0x1C0B0 - 0x1B470
    .asciz  "PLAYER TWO 1"
    .org    0x1C0C0 - 0x1B470
    .asciz  "PLAYER ONE 2"
    .org    0x1C0D0 - 0x1B470
    .asciz  "PLAYER TWO 2"
    .org    0x1C0E0 - 0x1B470
    .asciz  "OK 0"
    .org    0x1C0E8 - 0x1B470
    .asciz  "OK 1"
    .org    0x1C0F0 - 0x1B470
    .asciz  "OK 2"
    .org    0x1C100 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C000
    .word   module_entry + 0x1C000
    .word   module_entry + 0x1C000
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C010
    .word   module_entry + 0x1C010
    .word   module_entry + 0x1C010
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C020
    .word   module_entry + 0x1C020
    .word   module_entry + 0x1C020
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C030
    .word   module_entry + 0x1C030
    .word   module_entry + 0x1C030
    .org    0x1C160 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C040
    .word   module_entry + 0x1C040
    .word   module_entry + 0x1C040
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C050
    .word   module_entry + 0x1C050
    .word   module_entry + 0x1C050
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C060
    .word   module_entry + 0x1C060
    .word   module_entry + 0x1C060
    .org    0x1C1A0 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .half   96   # entry 1 x
    .half   120   # y
    .half   224   # entry 2 x
    .half   132   # y
    .org    0x1C1B0 - 0x1B470
    .half   1   # item: kind
    .half   1   # state
    .half   88   # handler slct_stepPlayerCar
    .half   0
    .word   module_entry + 0x1C070
    .word   module_entry + 0x1C070
    .word   module_entry + 0x1C070
    .half   1   # item: kind
    .half   1   # state
    .half   88   # handler slct_stepPlayerCar
    .half   0
    .word   module_entry + 0x1C070
    .word   module_entry + 0x1C070
    .word   module_entry + 0x1C070
    .org    0x1C1D8 - 0x1B470
    .asciz  "CAR NOTE 0"
    .org    0x1C1E4 - 0x1B470
    .asciz  "CAR NOTE 1"
    .org    0x1C1F0 - 0x1B470
    .asciz  "CAR NOTE 2"
    .org    0x1C400 - 0x1B470
    .half   1   # the track selection page: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1C424   # entries
    .word   module_entry + 0x1C430   # positions
    .half   110   # update slct_updateTrackSelect
    .half   107   # draw slct_drawTrackTurntable
    .half   109   # enter slct_enterTrackSelect
    .half   111   # leave slct_leaveTrackSelect
    .word   1   # font
    .word   0   # text height
    .word   1   # drawn
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C434   # items
    .half   97   # position x
    .half   53   # y
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler empty
    .half   0
    .word   module_entry + 0x1C448
    .word   module_entry + 0x1C450
    .word   module_entry + 0x1C458
    .org    0x1C448 - 0x1B470
    .asciz  "TRACK0"
    .org    0x1C450 - 0x1B470
    .asciz  "TRACK1"
    .org    0x1C458 - 0x1B470
    .asciz  "TRACK2"
    .org    0x1C480 - 0x1B470
    .half   1   # the loop sound page: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1C4A4   # entries
    .word   module_entry + 0x1C4B0   # positions
    .half   117   # update slct_updateMenuLoopSounds
    .half   0   # draw
    .half   0   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height
    .word   1   # drawn
    .half   3   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C4B4   # items
    .half   120   # position x
    .half   90   # y
    .half   0   # item: kind
    .half   1   # state
    .half   9   # handler slct_chooseTwoPlayers
    .half   0
    .word   module_entry + 0x1C448
    .word   module_entry + 0x1C448
    .word   module_entry + 0x1C448
    .half   0   # item: kind
    .half   1   # state
    .half   11   # handler 
    .half   0
    .word   module_entry + 0x1C450
    .word   module_entry + 0x1C450
    .word   module_entry + 0x1C450
    .half   0   # item: kind
    .half   1   # state
    .half   14   # handler slct_openSetupPage
    .half   0
    .word   module_entry + 0x1C458
    .word   module_entry + 0x1C458
    .word   module_entry + 0x1C458
    .org    0x1C800 - 0x1B470
    .half   0   # page arena: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   0   # entries
    .word   0   # positions
    .half   115   # update slct_updateArenaSelect
    .half   112   # draw slct_drawArenaSelect
    .half   113   # enter slct_enterArenaSelect
    .half   114   # leave slct_leaveArenaSelect
    .word   1   # font
    .word   0   # text height
    .word   0   # drawn
    .org    0x1C824 - 0x1B470
    .half   1   # page records: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1C86C   # entries
    .word   module_entry + 0x1C878   # positions
    .half   127   # update slct_updateRecords
    .half   126   # draw slct_drawRecords
    .half   102   # enter slct_enterRecords
    .half   103   # leave slct_leaveRecords
    .word   1   # font
    .word   0   # text height
    .word   1   # drawn
    .org    0x1C848 - 0x1B470
    .half   2   # page one picture: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1C87C   # entries
    .word   module_entry + 0x1C894   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   108   # draw slct_drawPageSprite
    .half   101   # enter slct_enterPicturePage
    .half   105   # leave slct_emptyHandler82FC
    .word   1   # font
    .word   0   # text height
    .word   1   # drawn
    .org    0x1C86C - 0x1B470
    .half   1   # records entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C8A0   # items
    .org    0x1C878 - 0x1B470
    .half   57   # records arrows x
    .half   -33   # y
    .org    0x1C87C - 0x1B470
    .half   10   # one-picture entry 0: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C8A0   # items
    .half   3   # one-picture entry 1: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C8A0   # items
    .org    0x1C894 - 0x1B470
    .half   40   # one-picture position x
    .half   150   # y
    .half   40
    .half   120
    .org    0x1C8A0 - 0x1B470
    .half   0   # one-picture item 0: kind
    .half   1   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .half   0   # one-picture item 1: kind
    .half   1   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .half   0   # one-picture item 2: kind
    .half   1   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .half   0   # one-picture item 3: kind
    .half   1   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .half   0   # one-picture item 4: kind
    .half   2   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .half   0   # one-picture item 5: kind
    .half   1   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .half   0   # one-picture item 6: kind
    .half   1   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .half   0   # one-picture item 7: kind
    .half   1   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .half   0   # one-picture item 8: kind
    .half   1   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .half   0   # one-picture item 9: kind
    .half   0   # state
    .half   0   # handler
    .half   0
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .word   module_entry + 0x1C968
    .org    0x1C968 - 0x1B470
    .asciz  "PICITEM"
    .org    0x1C970 - 0x1B470
    .asciz  "AR0 V0"
    .org    0x1C978 - 0x1B470
    .asciz  "AR1 V0"
    .org    0x1C980 - 0x1B470
    .asciz  "AR2 V0"
    .org    0x1C988 - 0x1B470
    .asciz  "AR3 V0"
    .org    0x1C990 - 0x1B470
    .asciz  "AR4 V0"
    .org    0x1C998 - 0x1B470
    .asciz  "AR5 V0"
    .org    0x1C9A0 - 0x1B470
    .asciz  "AR6 V0"
    .org    0x1C9A8 - 0x1B470
    .asciz  "AR7 V0"
    .org    0x1C9B0 - 0x1B470
    .asciz  "AR8 V0"
    .org    0x1C9B8 - 0x1B470
    .asciz  "AR0 V1"
    .org    0x1C9C0 - 0x1B470
    .asciz  "AR1 V1"
    .org    0x1C9C8 - 0x1B470
    .asciz  "AR2 V1"
    .org    0x1C9D0 - 0x1B470
    .asciz  "AR3 V1"
    .org    0x1C9D8 - 0x1B470
    .asciz  "AR4 V1"
    .org    0x1C9E0 - 0x1B470
    .asciz  "AR5 V1"
    .org    0x1C9E8 - 0x1B470
    .asciz  "AR6 V1"
    .org    0x1C9F0 - 0x1B470
    .asciz  "AR7 V1"
    .org    0x1C9F8 - 0x1B470
    .asciz  "AR8 V1"
    .org    0x1CA00 - 0x1B470
    .asciz  "AR0 V2"
    .org    0x1CA08 - 0x1B470
    .asciz  "AR1 V2"
    .org    0x1CA10 - 0x1B470
    .asciz  "AR2 V2"
    .org    0x1CA18 - 0x1B470
    .asciz  "AR3 V2"
    .org    0x1CA20 - 0x1B470
    .asciz  "AR4 V2"
    .org    0x1CA28 - 0x1B470
    .asciz  "AR5 V2"
    .org    0x1CA30 - 0x1B470
    .asciz  "AR6 V2"
    .org    0x1CA38 - 0x1B470
    .asciz  "AR7 V2"
    .org    0x1CA40 - 0x1B470
    .asciz  "AR8 V2"
    .org    0x1CA48 - 0x1B470
    .asciz  "LAY0 V0"
    .org    0x1CA50 - 0x1B470
    .asciz  "LAY1 V0"
    .org    0x1CA58 - 0x1B470
    .asciz  "LAY2 V0"
    .org    0x1CA60 - 0x1B470
    .asciz  "LAY3 V0"
    .org    0x1CA68 - 0x1B470
    .asciz  "LAY0 V1"
    .org    0x1CA70 - 0x1B470
    .asciz  "LAY1 V1"
    .org    0x1CA78 - 0x1B470
    .asciz  "LAY2 V1"
    .org    0x1CA80 - 0x1B470
    .asciz  "LAY3 V1"
    .org    0x1CA88 - 0x1B470
    .asciz  "LAY0 V2"
    .org    0x1CA90 - 0x1B470
    .asciz  "LAY1 V2"
    .org    0x1CA98 - 0x1B470
    .asciz  "LAY2 V2"
    .org    0x1CAA0 - 0x1B470
    .asciz  "LAY3 V2"
    .org    0x1D000 - 0x1B470
    .half   0   # page name entry: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   0   # entries
    .word   0   # positions
    .half   125   # update slct_updateNameEntry
    .half   122   # draw slct_drawNameEntry
    .half   123   # enter slct_enterNameEntry
    .half   124   # leave slct_leaveNameEntry
    .word   1   # font
    .word   0   # text height
    .word   0   # drawn
    .org    0x1D024 - 0x1B470
    .half   1   # page backdrop: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1D0A0   # entries
    .word   module_entry + 0x1D0AC   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   108   # draw slct_drawPageSprite
    .half   128   # enter slct_enterBackdropPage
    .half   129   # leave slct_leaveBackdropPage
    .word   1   # font
    .word   0   # text height
    .word   1   # drawn
    .org    0x1D048 - 0x1B470
    .half   0   # page picture: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   0   # entries
    .word   0   # positions
    .half   0   # update
    .half   130   # draw slct_drawPicturePage
    .half   131   # enter slct_enterPicturePage13A88
    .half   132   # leave slct_leavePicturePage
    .word   1   # font
    .word   0   # text height
    .word   0   # drawn
    .org    0x1D0A0 - 0x1B470
    .half   2   # backdrop page entry: items
    .half   0
    .half   1   # current item
    .half   0
    .word   module_entry + 0x1D0B0   # items
    .org    0x1D0AC - 0x1B470
    .half   48   # backdrop page position x
    .half   150   # y
    .org    0x1D0B0 - 0x1B470
    .half   0   # backdrop item 0: kind
    .half   1   # state
    .half   8   # handler
    .half   0
    .word   module_entry + 0x1D1E0
    .word   module_entry + 0x1D1E0
    .word   module_entry + 0x1D1E0
    .half   0   # backdrop item 1: kind
    .half   1   # state
    .half   9   # handler
    .half   0
    .word   module_entry + 0x1D1E8
    .word   module_entry + 0x1D1E8
    .word   module_entry + 0x1D1E8
    .org    0x1D100 - 0x1B470
    .asciz  "PIC0 V0"
    .org    0x1D108 - 0x1B470
    .asciz  "PIC0 V1"
    .org    0x1D110 - 0x1B470
    .asciz  "PIC0 V2"
    .org    0x1D118 - 0x1B470
    .asciz  "PIC1 V0"
    .org    0x1D120 - 0x1B470
    .asciz  "PIC1 V1"
    .org    0x1D128 - 0x1B470
    .asciz  "PIC1 V2"
    .org    0x1D130 - 0x1B470
    .asciz  "PIC2 V0"
    .org    0x1D138 - 0x1B470
    .asciz  "PIC2 V1"
    .org    0x1D140 - 0x1B470
    .asciz  "PIC2 V2"
    .org    0x1D148 - 0x1B470
    .asciz  "PIC4 V0"
    .org    0x1D150 - 0x1B470
    .asciz  "PIC4 V1"
    .org    0x1D158 - 0x1B470
    .asciz  "PIC4 V2"
    .org    0x1D160 - 0x1B470
    .asciz  "PIC5 V0"
    .org    0x1D168 - 0x1B470
    .asciz  "PIC5 V1"
    .org    0x1D170 - 0x1B470
    .asciz  "PIC5 V2"
    .org    0x1D178 - 0x1B470
    .asciz  "DEL0"
    .org    0x1D180 - 0x1B470
    .asciz  "SPC0"
    .org    0x1D188 - 0x1B470
    .asciz  "END0"
    .org    0x1D190 - 0x1B470
    .asciz  "DEL1"
    .org    0x1D198 - 0x1B470
    .asciz  "SPC1"
    .org    0x1D1A0 - 0x1B470
    .asciz  "END1"
    .org    0x1D1A8 - 0x1B470
    .asciz  "DEL2"
    .org    0x1D1B0 - 0x1B470
    .asciz  "SPC2"
    .org    0x1D1B8 - 0x1B470
    .asciz  "END2"
    .org    0x1D1E0 - 0x1B470
    .asciz  "BD ONE"
    .org    0x1D1E8 - 0x1B470
    .asciz  "BD TWO"
    .org    0x1D400 - 0x1B470
    .asciz  "PRESS START"   # splash prompt, variant 0
    .org    0x1D40C - 0x1B470
    .asciz  "PRESS START 1"   # variant 1
    .org    0x1D41C - 0x1B470
    .asciz  "PRESS START 2"   # variant 2
    .org    0x1D800 - 0x1B470
    .half   9   # options page entry: items
    .half   0
    .half   3   # current item
    .half   0
    .word   module_entry + 0x1D81C   # items
    .org    0x1D80C - 0x1B470
    .half   72   # options page anchor x
    .half   196   # y
    .org    0x1D81C - 0x1B470
    .half   1   # options item 0: kind
    .half   1   # state
    .half   17   # handler slct_volumeRow80025D10
    .half   0
    .word   module_entry + 0x1D8D0
    .word   module_entry + 0x1D8D0
    .word   module_entry + 0x1D8D0
    .half   1   # options item 1: kind
    .half   1   # state
    .half   18   # handler slct_volumeRow80025D0C
    .half   0
    .word   module_entry + 0x1D8D5
    .word   module_entry + 0x1D8D5
    .word   module_entry + 0x1D8D5
    .half   1   # options item 2: kind
    .half   1   # state
    .half   19   # handler slct_volumeRow80025D08
    .half   0
    .word   module_entry + 0x1D8DA
    .word   module_entry + 0x1D8DA
    .word   module_entry + 0x1D8DA
    .half   1   # options item 3: kind
    .half   1   # state
    .half   82   # handler slct_toggleSetting178
    .half   0
    .word   module_entry + 0x1D8DF
    .word   module_entry + 0x1D8DF
    .word   module_entry + 0x1D8DF
    .half   1   # options item 4: kind
    .half   1   # state
    .half   21   # handler slct_rowToggle80025E6C
    .half   0
    .word   module_entry + 0x1D8E4
    .word   module_entry + 0x1D8E4
    .word   module_entry + 0x1D8E4
    .half   1   # options item 5: kind
    .half   1   # state
    .half   20   # handler slct_rowByte80025E6B
    .half   0
    .word   module_entry + 0x1D8E9
    .word   module_entry + 0x1D8E9
    .word   module_entry + 0x1D8E9
    .half   1   # options item 6: kind
    .half   1   # state
    .half   83   # handler slct_toggleSetting179
    .half   0
    .word   module_entry + 0x1D8EE
    .word   module_entry + 0x1D8EE
    .word   module_entry + 0x1D8EE
    .half   0   # options item 7: kind
    .half   1   # state
    .half   39   # handler slct_openLayoutChoicePage
    .half   0
    .word   module_entry + 0x1D8F3
    .word   module_entry + 0x1D8F3
    .word   module_entry + 0x1D8F3
    .half   0   # options item 8: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1D8F8
    .word   module_entry + 0x1D8F8
    .word   module_entry + 0x1D8F8
    .org    0x1D8D0 - 0x1B470
    .asciz  "ROW0"
    .org    0x1D8D5 - 0x1B470
    .asciz  "ROW1"
    .org    0x1D8DA - 0x1B470
    .asciz  "ROW2"
    .org    0x1D8DF - 0x1B470
    .asciz  "ROW3"
    .org    0x1D8E4 - 0x1B470
    .asciz  "ROW4"
    .org    0x1D8E9 - 0x1B470
    .asciz  "ROW5"
    .org    0x1D8EE - 0x1B470
    .asciz  "ROW6"
    .org    0x1D8F3 - 0x1B470
    .asciz  "ROW7"
    .org    0x1D8F8 - 0x1B470
    .asciz  "ROW8"
    .org    0x1D8FD - 0x1B470
    .asciz  "R3N0"
    .org    0x1D902 - 0x1B470
    .asciz  "R3Z0"
    .org    0x1D907 - 0x1B470
    .asciz  "R4N0"
    .org    0x1D90C - 0x1B470
    .asciz  "R4Z0"
    .org    0x1D911 - 0x1B470
    .asciz  "R5N0"
    .org    0x1D916 - 0x1B470
    .asciz  "R5Z0"
    .org    0x1D91B - 0x1B470
    .asciz  "R6N0"
    .org    0x1D920 - 0x1B470
    .asciz  "R6Z0"
    .org    0x1D925 - 0x1B470
    .asciz  "T0V0"
    .org    0x1D92A - 0x1B470
    .asciz  "T1V0"
    .org    0x1D92F - 0x1B470
    .asciz  "T2V0"
    .org    0x1D934 - 0x1B470
    .asciz  "FIX0"
    .org    0x1D939 - 0x1B470
    .asciz  "LABEL00"
    .org    0x1D941 - 0x1B470
    .asciz  "LABEL10"
    .org    0x1D949 - 0x1B470
    .asciz  "LABEL20"
    .org    0x1D951 - 0x1B470
    .asciz  "R3N1"
    .org    0x1D956 - 0x1B470
    .asciz  "R3Z1"
    .org    0x1D95B - 0x1B470
    .asciz  "R4N1"
    .org    0x1D960 - 0x1B470
    .asciz  "R4Z1"
    .org    0x1D965 - 0x1B470
    .asciz  "R5N1"
    .org    0x1D96A - 0x1B470
    .asciz  "R5Z1"
    .org    0x1D96F - 0x1B470
    .asciz  "R6N1"
    .org    0x1D974 - 0x1B470
    .asciz  "R6Z1"
    .org    0x1D979 - 0x1B470
    .asciz  "T0V1"
    .org    0x1D97E - 0x1B470
    .asciz  "T1V1"
    .org    0x1D983 - 0x1B470
    .asciz  "T2V1"
    .org    0x1D988 - 0x1B470
    .asciz  "FIX1"
    .org    0x1D98D - 0x1B470
    .asciz  "LABEL01"
    .org    0x1D995 - 0x1B470
    .asciz  "LABEL11"
    .org    0x1D99D - 0x1B470
    .asciz  "LABEL21"
    .org    0x1D9A5 - 0x1B470
    .asciz  "R3N2"
    .org    0x1D9AA - 0x1B470
    .asciz  "R3Z2"
    .org    0x1D9AF - 0x1B470
    .asciz  "R4N2"
    .org    0x1D9B4 - 0x1B470
    .asciz  "R4Z2"
    .org    0x1D9B9 - 0x1B470
    .asciz  "R5N2"
    .org    0x1D9BE - 0x1B470
    .asciz  "R5Z2"
    .org    0x1D9C3 - 0x1B470
    .asciz  "R6N2"
    .org    0x1D9C8 - 0x1B470
    .asciz  "R6Z2"
    .org    0x1D9CD - 0x1B470
    .asciz  "T0V2"
    .org    0x1D9D2 - 0x1B470
    .asciz  "T1V2"
    .org    0x1D9D7 - 0x1B470
    .asciz  "T2V2"
    .org    0x1D9DC - 0x1B470
    .asciz  "FIX2"
    .org    0x1D9E1 - 0x1B470
    .asciz  "LABEL02"
    .org    0x1D9E9 - 0x1B470
    .asciz  "LABEL12"
    .org    0x1D9F1 - 0x1B470
    .asciz  "LABEL22"
    .org    0x1ECB8 - 0x1B470
    .asciz  "N%s"   # 0x1ECB8: default record name format
    .org    0x1ECBC - 0x1B470
    .asciz  "T%s"   # 0x1ECBC: the mode page title format
    .org    0x1ECC0 - 0x1B470
    .asciz  "VALUES"   # 0x1ECC0: its width puts the values right of the anchor
    .org    0x1ECD4 - 0x1B470
    .asciz  "ONH"   # 0x1ECD4: the options toggle row on, highlighted
    .org    0x1ECD8 - 0x1B470
    .asciz  "OFH"   # 0x1ECD8: the options toggle row off, highlighted
    .org    0x1ECDC - 0x1B470
    .asciz  "ON"   # 0x1ECDC: the options toggle row on
    .org    0x1ECE0 - 0x1B470
    .asciz  "OF"   # 0x1ECE0: the options toggle row off
    .org    0x1ECE4 - 0x1B470
    .asciz  "K%c"   # 0x1ECE4: one grid character
    .org    0x1ECE8 - 0x1B470
    .asciz  "D%s"   # 0x1ECE8: the delete key label
    .org    0x1ECEC - 0x1B470
    .asciz  "S%s"   # 0x1ECEC: the space key label
    .org    0x1ECF0 - 0x1B470
    .asciz  "E%s"   # 0x1ECF0: the end key label
    .org    0x1ECF4 - 0x1B470
    .asciz  "%s"   # 0x1ECF4: the stored name into the edit buffer
    .org    0x1ECF8 - 0x1B470
    .asciz  "%s"   # 0x1ECF8: the edit buffer back
    .org    0x1ECFC - 0x1B470
    .asciz  "%02d : %02d . %02d"   # 0x1ECFC: a record time (20 bytes)
    .byte   0
    .org    0x1ED10 - 0x1B470
    .asciz  "%d. %s"   # 0x1ED10: a records line, text variants 0 and 1
    .org    0x1ED18 - 0x1B470
    .asciz  "%d) %s"   # 0x1ED18: the same, text variant 2
    .org    0x1EF40 - 0x1B470
    .asciz  "A%s"   # 0x1EF40: picture page line format
    .org    0x1EF44 - 0x1B470
    .asciz  "B%s"   # 0x1EF44: picture page line format
    .org    0x1EF48 - 0x1B470
    .asciz  "C%s"   # 0x1EF48: picture page line format
    .org    0x1EF4C - 0x1B470
    .asciz  "D%s"   # 0x1EF4C: picture page line format
    .org    0x1EF50 - 0x1B470
    .asciz  "MID"   # 0x1EF50: picture page line 3 text
    .org    0x1EF54 - 0x1B470
    .asciz  "E%s"   # 0x1EF54: picture page line format
    .org    0x1EF58 - 0x1B470
    .asciz  "F%s"   # 0x1EF58: picture page line format
    .org    0x1F09C - 0x1B470
    .asciz  ">!"
    .org    0x1F0A0 - 0x1B470
    .asciz  ">"
    .org    0x1F0A4 - 0x1B470
    .asciz  "WW"
    .org    0x1F0A8 - 0x1B470
    .asciz  "<!"
    .org    0x1F0AC - 0x1B470
    .asciz  "<"
    .org    0x1F0F4 - 0x1B470
    .float  47.5   # 0x1F0F4: the cameras attribute 9
    .org    0x1F10C - 0x1B470
    .float  0.75   # 0x1F10C: car selection camera x, one player
    .float  -1.5   # 0x1F110: several players
    .org    0x1F114 - 0x1B470
    .float  1.25   # 0x1F114: players page camera x, one player
    .float  -2.5   # 0x1F118: several players
    .org    0x1F11C - 0x1B470
    .float  0.025   # 0x1F11C: the main scene car turn factor
    .org    0x1F120 - 0x1B470
    .float  0.375   # 0x1F120: lowest preview rate
    .float  96.0   # 0x1F124: preview rate divisor
    .org    0x1F128 - 0x1B470
    .double 12.5, 180.0   # 0x1F128: the front scene fog range
    .double 0.25, 0.5, 0.75   # 0x1F138: its colour
    .float  0.375   # 0x1F150: front car height
    .float  0.01   # 0x1F154: its z turn factor
    .float  0.03   # 0x1F158: its x turn factor
    .float  -7.25   # 0x1F15C: car-choice pivot height, several players
    .float  0.0, 0.0
    .float  0.625   # 0x1F168: car-choice camera z offset
    .float  0.0174532925   # 0x1F16C: car-choice turn factor
    .float  -0.5   # 0x1F170: car-choice camera x, several players
    .float  0.25   # 0x1F174: one player
    .org    0x1F178 - 0x1B470
    .float  0.0137   # 0x1F178: the track turntable draw turn factor
    .float  0.0219   # 0x1F17C: its enter turn factor
    .org    0x1F180 - 0x1B470
    .float  0.02   # 0x1F180: line-up turn factor
    .org    0x1F188 - 0x1B470
    .double 1.75   # 0x1F188: the highlighted arena name's line height factor
    .float  0.31, 0.45, 0.7   # 0x1F190: arena right: stick threshold, repeat delay, period
    .float  -0.37, 0.55, 0.9   # left
    .float  0.41, 0.35, 0.6   # up
    .float  -0.29, 0.25, 0.5   # down
    .org    0x1F1F0 - 0x1B470
    .float  -0.3, 0.25, 0.5   # 0x1F1F0: name entry left: stick threshold, repeat delay, period
    .float  0.35, 0.3, 0.6   # right
    .float  0.4, 0.2, 0.45   # up
    .float  -0.45, 0.35, 0.7   # down
    .org    0x1F220 - 0x1B470
    .float  0.015   # 0x1F220: eight-car turn factor
    .float  -7.75   # 0x1F224: players scene pivot height, two players
    .float  0.0, 0.0
    .float  0.875   # 0x1F230: players scene camera z offset
    .float  0.0125   # 0x1F234: players scene turn factor
    .float  -0.75   # 0x1F238: players scene camera x, two players
    .float  0.5   # 0x1F23C: one player
    .org    0x1F470 - 0x1B470
    .double 2.2   # 0x1F470: camera x shift
    .double 1.7   # 0x1F478: camera y shift, taken away
    .double 0.3   # 0x1F480: camera z shift, inner sum
    .double -2.9   # 0x1F488: camera z shift, outer sum
    .double 4.1   # 0x1F490: camera height shift
    .double 52.25   # 0x1F498: the placed camera attribute 9
    .double 15.5   # 0x1F4A0: camera z angle offset
    .double 0.0174   # 0x1F4A8: its factor
    .double -7.3   # 0x1F4B0: camera x angle offset
    .double 0.0123   # 0x1F4B8: its factor
    .float  0.0175   # 0x1F4C0: scene 2 car turn factor
    .float  41.5   # 0x1F4C4: camera attribute 9 on leaving scene 2
    .org    0x1F4C8 - 0x1B470
    .float  0.8125   # 0x1F4C8: cue volume
    .org    0x1F4E0 - 0x1B470
    .float  0.0375   # 0x1F4E0: scene 9 car turn factor
    .org    0x1F4E4 - 0x1B470
    .float  0.0174532925   # 0x1F4E4: turn yaw factor
    .float  0.034906585   # turn pitch factor
    .float  0.00872664625   # aim yaw factor
    .float  0.0523598776   # aim pitch factor
    .org    0x1F5B4 - 0x1B470
    .half   1   # page 1f5b4: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BAC8   # entries
    .word   module_entry + 0x1BAD4   # positions
    .half   73   # update slct_updateCarMenuCue6
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1F728 - 0x1B470
    .half   1   # page 1f728: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BB08   # entries
    .word   module_entry + 0x1BB14   # positions
    .half   77   # update slct_updateCarMenuCue10
    .half   0   # draw
    .half   64   # enter slct_enterFrontScene
    .half   65   # leave slct_leaveFrontScene
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1F770 - 0x1B470
    .half   1   # page title sequence (the intro): entries
    .half   0
    .word   0   # parent
    .word   module_entry + 0x1B570   # entries
    .word   module_entry + 0x1B57C   # positions
    .half   118   # update slct_updateIntroSequence
    .half   116   # draw slct_drawIntroSequence
    .half   119   # enter slct_enterIntroSequence
    .half   120   # leave slct_leaveIntroSequence
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1F794 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   8   # handler slct_chooseOnePlayer
    .half   0
    .word   module_entry + 0x1B480
    .word   module_entry + 0x1B48B
    .word   module_entry + 0x1B498
    .half   0   # item: kind
    .half   1   # state
    .half   9   # handler slct_chooseTwoPlayers
    .half   0
    .word   module_entry + 0x1B4A5
    .word   module_entry + 0x1B4B1
    .word   module_entry + 0x1B4BF
    .half   0   # item: kind
    .half   1   # state
    .half   11   # handler slct_chooseThreePlayers
    .half   0
    .word   module_entry + 0x1B4CD
    .word   module_entry + 0x1B4DB
    .word   module_entry + 0x1B4EB
    .half   0   # item: kind
    .half   1   # state
    .half   10   # handler slct_openTwoControllerPage
    .half   0
    .word   module_entry + 0x1B4FB
    .word   module_entry + 0x1B504
    .word   module_entry + 0x1B50F
    .half   0   # item: kind
    .half   1   # state
    .half   35   # handler slct_switchToPage1F994
    .half   0
    .word   module_entry + 0x1B51A
    .word   module_entry + 0x1B522
    .word   module_entry + 0x1B52C
    .org    0x1F7F8 - 0x1B470
    .half   5   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1F794   # items
    .org    0x1F804 - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1F808 - 0x1B470
    .half   1   # page main (title): entries
    .half   0
    .word   0   # parent
    .word   module_entry + 0x1F7F8   # entries
    .word   module_entry + 0x1F804   # positions
    .half   2   # update slct_updateTitlePage
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   0   # font
    .word   5   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1F904 - 0x1B470
    .half   1   # page 1f904: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1D800   # entries
    .word   module_entry + 0x1D80C   # positions, the anchor
    .half   3   # update slct_updateMenuForPlayer0
    .half   90   # draw slct_drawOptionsPage
    .half   7   # enter
    .half   89   # leave slct_leaveOptionsPage
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1F94C - 0x1B470
    .half   1   # page layout choice: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BB88   # entries
    .word   module_entry + 0x1BB94   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   104   # enter slct_enterLayoutChoicePage
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1F994 - 0x1B470
    .half   1   # page sound: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1B7F0   # entries
    .word   module_entry + 0x1B7FC   # positions
    .half   4   # update slct_runMenuPage
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FB58 - 0x1B470
    .half   1   # page cheat: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1B938   # entries
    .word   module_entry + 0x1B944   # positions
    .half   4   # update slct_runMenuPage
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FBB4 - 0x1B470
    .half   1   # page mode: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1B610   # entries
    .word   module_entry + 0x1B61C   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   0   # font
    .word   5   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FC38 - 0x1B470
    .half   1   # page 1fc38: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BBC8   # entries
    .word   module_entry + 0x1BBD4   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   71   # enter slct_enterMainScene
    .half   72   # leave slct_leaveMainScene
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FC80 - 0x1B470
    .half   1   # page 1fc80: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BC08   # entries
    .word   module_entry + 0x1BC14   # positions
    .half   78   # update slct_updateShowroomMenu
    .half   0   # draw
    .half   80   # enter slct_enterScene11
    .half   81   # leave slct_leaveScene11
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FCA4 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C040
    .word   module_entry + 0x1C040
    .word   module_entry + 0x1C040
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C050
    .word   module_entry + 0x1C050
    .word   module_entry + 0x1C050
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1C060
    .word   module_entry + 0x1C060
    .word   module_entry + 0x1C060
    .org    0x1FCF0 - 0x1B470
    .half   1   # page 1fcf0: entries
    .half   0
    .word   module_entry + 0x1FBB4   # parent
    .word   module_entry + 0x1B67C   # entries
    .word   module_entry + 0x1B688   # positions
    .half   4   # update slct_runMenuPage
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FD74 - 0x1B470
    .half   1   # page 1fd74: entries
    .half   0
    .word   module_entry + 0x1FBB4   # parent
    .word   module_entry + 0x1B6EC   # entries
    .word   module_entry + 0x1B6F8   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   97   # enter slct_enterScene9
    .half   98   # leave slct_leaveScene9
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FDBC - 0x1B470
    .half   1   # page setup: entries
    .half   0
    .word   module_entry + 0x1FCF0   # parent
    .word   module_entry + 0x1B6B0   # entries
    .word   module_entry + 0x1B6BC   # positions
    .half   4   # update slct_runMenuPage
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FE04 - 0x1B470
    .half   1   # page 1fe04: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BC48   # entries
    .word   module_entry + 0x1BC54   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FE48 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C1B0   # items
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C1B0   # items
    .org    0x1FE60 - 0x1B470
    .half   2   # page 1fe60: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1FE48   # entries
    .word   module_entry + 0x1C1A0   # positions
    .half   59   # update slct_updateCarSelectPage
    .half   60   # draw slct_drawCarSelectOverlay
    .half   61   # enter slct_enterCarChoiceScene
    .half   62   # leave slct_leaveCarSelect
    .word   1   # font
    .word   3   # text height: centres the confirmation texts
    .word   1   # drawn
    .org    0x1FEB8 - 0x1B470
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BA30   # items
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1BA30   # items
    .org    0x1FED0 - 0x1B470
    .half   4   # page 1fed0: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1B9DC   # entries
    .word   module_entry + 0x1BA0C   # positions
    .half   5   # update slct_runPlayersMenuPage
    .half   0   # draw
    .half   69   # enter slct_enterPlayerCarsScene
    .half   70   # leave slct_leavePlayerCarsScene
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FF2C - 0x1B470
    .half   1   # page 1ff2c: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BCC8   # entries
    .word   module_entry + 0x1BCD4   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FF9C - 0x1B470
    .half   1   # page 1ff9c: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BD08   # entries
    .word   module_entry + 0x1BD14   # positions
    .half   68   # update slct_updateCarCountPage
    .half   0   # draw
    .half   66   # enter slct_enterCarLineupScene
    .half   67   # leave slct_leaveCarLineupScene
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FFE4 - 0x1B470
    .half   4   # page multiplayer: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1B970   # entries
    .word   module_entry + 0x1B9A0   # positions
    .half   5   # update slct_runPlayersMenuPage
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x20038 - 0x1B470
    .word   1447, 1452, 1449, 1455, 1450, 1458   # 0x20038: splash icon textures by frame
    .org    0x20074 - 0x1B470
    .half   1   # page 20074: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BD48   # entries
    .word   module_entry + 0x1BD54   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x20104 - 0x1B470
    .half   1   # page 20104: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BD88   # entries
    .word   module_entry + 0x1BD94   # positions
    .half   92   # update slct_updateScene2
    .half   93   # draw slct_drawScene2
    .half   91   # enter slct_enterScene2
    .half   94   # leave slct_leaveScene2
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x20160 - 0x1B470
    .half   1   # page 20160: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BDC8   # entries
    .word   module_entry + 0x1BDD4   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   95   # enter slct_enterScene8
    .half   96   # leave slct_leaveScene8
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x201BC - 0x1B470
    .half   1   # page 201bc: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BE08   # entries
    .word   module_entry + 0x1BE14   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x20218 - 0x1B470
    .half   1   # page 20218: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BE48   # entries
    .word   module_entry + 0x1BE54   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x20260 - 0x1B470
    .half   1   # page splash: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BE88   # entries
    .word   module_entry + 0x1BE94   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   136   # draw slct_drawSplashPage
    .half   135   # enter slct_enterSplashPage
    .half   137   # leave slct_leaveSplashPage
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x20284 - 0x1B470
    .word   0   # 0x20284: cameras
    .word   0   # 0x20284: cameras
    .word   0   # 0x20284: cameras
    .word   0   # 0x20284: cameras
    .word   0   # 0x20294: start page word
    .org    0x202E4 - 0x1B470
    .half   1   # page new save: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1BECC   # entries
    .word   module_entry + 0x1BED8   # positions
    .half   3   # update slct_updateMenuForPlayer0
    .half   0   # draw
    .half   7   # enter
    .half   0   # leave
    .word   0   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x20308 - 0x1B470
    .word   module_entry + 0x1D8FD, module_entry + 0x1D902   # row 3, variant 0: on, off
    .word   module_entry + 0x1D907, module_entry + 0x1D90C   # row 4, variant 0: on, off
    .word   module_entry + 0x1D911, module_entry + 0x1D916   # row 5, variant 0: on, off
    .word   module_entry + 0x1D91B, module_entry + 0x1D920   # row 6, variant 0: on, off
    .word   module_entry + 0x1D951, module_entry + 0x1D956   # row 3, variant 1: on, off
    .word   module_entry + 0x1D95B, module_entry + 0x1D960   # row 4, variant 1: on, off
    .word   module_entry + 0x1D965, module_entry + 0x1D96A   # row 5, variant 1: on, off
    .word   module_entry + 0x1D96F, module_entry + 0x1D974   # row 6, variant 1: on, off
    .word   module_entry + 0x1D9A5, module_entry + 0x1D9AA   # row 3, variant 2: on, off
    .word   module_entry + 0x1D9AF, module_entry + 0x1D9B4   # row 4, variant 2: on, off
    .word   module_entry + 0x1D9B9, module_entry + 0x1D9BE   # row 5, variant 2: on, off
    .word   module_entry + 0x1D9C3, module_entry + 0x1D9C8   # row 6, variant 2: on, off
    .org    0x20368 - 0x1B470
    .word   module_entry + 0x1D925, module_entry + 0x1D92A, module_entry + 0x1D92F   # row 5 by value, variant 0
    .word   module_entry + 0x1D979, module_entry + 0x1D97E, module_entry + 0x1D983   # row 5 by value, variant 1
    .word   module_entry + 0x1D9CD, module_entry + 0x1D9D2, module_entry + 0x1D9D7   # row 5 by value, variant 2
    .org    0x2038C - 0x1B470
    .word   module_entry + 0x1D934   # the fixed row, variant 0
    .word   module_entry + 0x1D988   # the fixed row, variant 1
    .word   module_entry + 0x1D9DC   # the fixed row, variant 2
    .org    0x20398 - 0x1B470
    .word   module_entry + 0x1D939, module_entry + 0x1D941, module_entry + 0x1D949   # labels, variant 0
    .word   module_entry + 0x1D98D, module_entry + 0x1D995, module_entry + 0x1D99D   # labels, variant 1
    .word   module_entry + 0x1D9E1, module_entry + 0x1D9E9, module_entry + 0x1D9F1   # labels, variant 2
    .org    0x203BC - 0x1B470
    .word   module_entry + 0x1D400   # 0x203BC: splash prompt, variant 0
    .word   module_entry + 0x1D40C   # variant 1
    .word   module_entry + 0x1D41C   # variant 2
    .org    0x203E0 - 0x1B470
    .word   module_entry + 0x1C970   # arena name 0, variant 0
    .word   module_entry + 0x1C978   # arena name 1, variant 0
    .word   module_entry + 0x1C980   # arena name 2, variant 0
    .word   module_entry + 0x1C988   # arena name 3, variant 0
    .word   module_entry + 0x1C990   # arena name 4, variant 0
    .word   module_entry + 0x1C998   # arena name 5, variant 0
    .word   module_entry + 0x1C9A0   # arena name 6, variant 0
    .word   module_entry + 0x1C9A8   # arena name 7, variant 0
    .word   module_entry + 0x1C9B0   # arena name 8, variant 0
    .word   module_entry + 0x1C9B8   # arena name 0, variant 1
    .word   module_entry + 0x1C9C0   # arena name 1, variant 1
    .word   module_entry + 0x1C9C8   # arena name 2, variant 1
    .word   module_entry + 0x1C9D0   # arena name 3, variant 1
    .word   module_entry + 0x1C9D8   # arena name 4, variant 1
    .word   module_entry + 0x1C9E0   # arena name 5, variant 1
    .word   module_entry + 0x1C9E8   # arena name 6, variant 1
    .word   module_entry + 0x1C9F0   # arena name 7, variant 1
    .word   module_entry + 0x1C9F8   # arena name 8, variant 1
    .word   module_entry + 0x1CA00   # arena name 0, variant 2
    .word   module_entry + 0x1CA08   # arena name 1, variant 2
    .word   module_entry + 0x1CA10   # arena name 2, variant 2
    .word   module_entry + 0x1CA18   # arena name 3, variant 2
    .word   module_entry + 0x1CA20   # arena name 4, variant 2
    .word   module_entry + 0x1CA28   # arena name 5, variant 2
    .word   module_entry + 0x1CA30   # arena name 6, variant 2
    .word   module_entry + 0x1CA38   # arena name 7, variant 2
    .word   module_entry + 0x1CA40   # arena name 8, variant 2
    .org    0x20458 - 0x1B470
    .word   module_entry + 0x1BEDC   # default name 0
    .word   module_entry + 0x1BEE2   # default name 1
    .word   module_entry + 0x1BEE8   # default name 2
    .word   module_entry + 0x1BEF0   # default name 3
    .word   module_entry + 0x1BEF6   # default name 4
    .word   module_entry + 0x1BEFB   # default name 5
    .word   module_entry + 0x1BF06   # default name 6
    .word   module_entry + 0x1BF0B   # default name 7
    .word   module_entry + 0x1BF11   # default name 8
    .word   module_entry + 0x1BF17   # default name 9
    .word   module_entry + 0x1BF1E   # default name 10
    .word   module_entry + 0x1BF23   # default name 11
    .word   module_entry + 0x1BF28   # default name 12
    .word   module_entry + 0x1BF2D   # default name 13
    .word   module_entry + 0x1BF36   # default name 14
    .word   module_entry + 0x1BF3C   # default name 15
    .word   module_entry + 0x1BF41   # default name 16
    .word   module_entry + 0x1BF48   # default name 17
    .word   module_entry + 0x1BF4E   # default name 18
    .word   module_entry + 0x1BF55   # default name 19
    .word   module_entry + 0x1BF5B   # default name 20
    .word   module_entry + 0x1BF63   # default name 21
    .word   module_entry + 0x1BF6A   # default name 22
    .word   module_entry + 0x1BF72   # default name 23
    .word   module_entry + 0x1BF77   # default name 24
    .word   module_entry + 0x1BF7E   # default name 25
    .word   module_entry + 0x1BF83   # default name 26
    .word   module_entry + 0x1BF89   # default name 27
    .word   module_entry + 0x1BF90   # default name 28
    .word   module_entry + 0x1BF96   # default name 29
    .org    0x204D0 - 0x1B470
    .word   module_entry + 0x1CA48   # layout choice 0, variant 0
    .word   module_entry + 0x1CA50   # layout choice 1, variant 0
    .word   module_entry + 0x1CA58   # layout choice 2, variant 0
    .word   module_entry + 0x1CA60   # layout choice 3, variant 0
    .word   module_entry + 0x1CA68   # layout choice 0, variant 1
    .word   module_entry + 0x1CA70   # layout choice 1, variant 1
    .word   module_entry + 0x1CA78   # layout choice 2, variant 1
    .word   module_entry + 0x1CA80   # layout choice 3, variant 1
    .word   module_entry + 0x1CA88   # layout choice 0, variant 2
    .word   module_entry + 0x1CA90   # layout choice 1, variant 2
    .word   module_entry + 0x1CA98   # layout choice 2, variant 2
    .word   module_entry + 0x1CAA0   # layout choice 3, variant 2
    .org    0x20524 - 0x1B470
    .word   module_entry + 0x1D100   # picture page text table 0, variant 0
    .word   module_entry + 0x1D108   # picture page text table 0, variant 1
    .word   module_entry + 0x1D110   # picture page text table 0, variant 2
    .word   module_entry + 0x1D118   # picture page text table 1, variant 0
    .word   module_entry + 0x1D120   # picture page text table 1, variant 1
    .word   module_entry + 0x1D128   # picture page text table 1, variant 2
    .word   module_entry + 0x1D130   # picture page text table 2, variant 0
    .word   module_entry + 0x1D138   # picture page text table 2, variant 1
    .word   module_entry + 0x1D140   # picture page text table 2, variant 2
    .word   module_entry + 0x1D148   # picture page text table 3, variant 0
    .word   module_entry + 0x1D150   # picture page text table 3, variant 1
    .word   module_entry + 0x1D158   # picture page text table 3, variant 2
    .word   module_entry + 0x1D160   # picture page text table 4, variant 0
    .word   module_entry + 0x1D168   # picture page text table 4, variant 1
    .word   module_entry + 0x1D170   # picture page text table 4, variant 2
    .org    0x20704 - 0x1B470
    .word   module_entry + 0x1C080   # two-player label A, variant 0
    .word   module_entry + 0x1C090   # label B
    .word   0, 0
    .word   module_entry + 0x1C0A0   # two-player label A, variant 1
    .word   module_entry + 0x1C0B0   # label B
    .word   0, 0
    .word   module_entry + 0x1C0C0   # two-player label A, variant 2
    .word   module_entry + 0x1C0D0   # label B
    .word   0, 0
    .word   module_entry + 0x1C0E0   # confirm text, variant 0
    .word   module_entry + 0x1C0E8   # confirm text, variant 1
    .word   module_entry + 0x1C0F0   # confirm text, variant 2
    .org    0x207C4 - 0x1B470
    .word   module_entry + 0x1BF9B   # title text, variant 0
    .word   module_entry + 0x1BFA8   # title text, variant 1
    .word   module_entry + 0x1BFB5   # title text, variant 2
    .org    0x207D0 - 0x1B470
    .word   module_entry + 0x1C1D8   # car note, variant 0
    .word   module_entry + 0x1C1E4   # car note, variant 1
    .word   module_entry + 0x1C1F0   # car note, variant 2
    .org    0x20830 - 0x1B470
    .word   module_entry + 0x1D178   # name key 40 label, variant 0
    .word   module_entry + 0x1D180   # name key 41 label, variant 0
    .word   module_entry + 0x1D188   # name key 42 label, variant 0
    .word   module_entry + 0x1D190   # name key 40 label, variant 1
    .word   module_entry + 0x1D198   # name key 41 label, variant 1
    .word   module_entry + 0x1D1A0   # name key 42 label, variant 1
    .word   module_entry + 0x1D1A8   # name key 40 label, variant 2
    .word   module_entry + 0x1D1B0   # name key 41 label, variant 2
    .word   module_entry + 0x1D1B8   # name key 42 label, variant 2
    .org    0x20D10 - 0x1B470
    .half   141, 152, 163, 174, 185, 196, 207, 218, 229, 240   # 0x20D10: QZBT ids of the intro pictures
    .org    0x20D24 - 0x1B470
    .half   40, 47, 42, 49, 44, 51   # 0x20D24: full-screen track pictures
    .org    0x20D3C - 0x1B470
    .half   60, 67, 62, 69, 64, 71   # 0x20D3C: first further pictures
    .org    0x20D48 - 0x1B470
    .half   80, 87, 82, 89, 84   # 0x20D48: second further pictures of tracks 0..4
    .half   25   # 0x20D52: track 5's, and entry 0 of the car variant table (never a car's), past the variants
    .org    0x20D54 - 0x1B470
    .half   3, 7, 11, 15, 19, 2, 6, 10, 14, 18, 1, 5   # 0x20D54: default variants of cars 1..12
    .org    0x20D6C - 0x1B470
    .half   120, 127, 122, 129, 124, 131, 126, 133, 128   # 0x20D6C: arena pictures
    .org    0x20D94 - 0x1B470
    .word   -1   # 0x20D94: preview voice
    .word   0   # 0x20D98: preview sound
    .org    0x20D9C - 0x1B470
    .word   300, 307, 302, 309, 304, 311   # 0x20D9C: track models
    .org    0x20DB4 - 0x1B470
    .half   35   # 0x20DB4: badge bitmap
    .half   36   # badge bitmap
    .org    0x20DB8 - 0x1B470
    .ascii  "QWERTYUIOPASDFGHJKLZXCVBNM0123456789.-!?"   # 0x20DB8: the name grid
    .org    0x20DE4 - 0x1B470
    .word   1   # 0x20DE4: start held shortcut
    .org    0x20DE8 - 0x1B470
    .byte   0   # 0x20DE8: fade state
    .org    0x20DEC - 0x1B470
    .half   0   # 0x20DEC: fade alpha
    .org    0x20DF0 - 0x1B470
    .half   0   # 0x20DF0: current player
    .org    0x20DF4 - 0x1B470
    .word   4   # 0x20DF4: arena index
    .org    0x20DF8 - 0x1B470
    .half   -1   # 0x20DF8: page sprite
    .org    0x20DFC - 0x1B470
    .half   0   # 0x20DFC: clear mode
    .org    0x20E04 - 0x1B470
    .word   3   # 0x20E04: record track
    .org    0x20E08 - 0x1B470
    .word   2   # 0x20E08: picture index
    .word   0   # 0x20E0C: previous picture index
    .float  30.25   # 0x20E10: turntable angle
    .org    0x20E20 - 0x1B470
    .float  0.0   # 0x20E20: camera yaw
    .org    0x20E2C - 0x1B470
    .word   -1   # 0x20E2C: title sprite
    .word   -1   # title sprite
    .org    0x20E48 - 0x1B470
    .half   0   # 0x20E48: the options toggle
    .org    0x20E64 - 0x1B470
    .word   1   # 0x20E64: the front scene sets the music up first
    .org    0x20E68 - 0x1B470
    .word   1   # 0x20E68: cue words 0..10, all armed
    .word   1
    .word   1
    .word   1
    .word   1
    .word   1
    .word   1
    .word   1
    .word   1
    .word   1
    .word   1
    .org    0x20E94 - 0x1B470
    .word   10   # car 1 ratings
    .word   95
    .word   40
    .word   17   # car 2 ratings
    .word   89
    .word   43
    .word   24   # car 3 ratings
    .word   83
    .word   46
    .word   31   # car 4 ratings
    .word   77
    .word   49
    .word   38   # car 5 ratings
    .word   71
    .word   52
    .word   45   # car 6 ratings
    .word   65
    .word   55
    .word   52   # car 7 ratings
    .word   59
    .word   58
    .word   59   # car 8 ratings
    .word   53
    .word   61
    .word   66   # car 9 ratings
    .word   47
    .word   64
    .word   73   # car 10 ratings
    .word   41
    .word   67
    .word   80   # car 11 ratings
    .word   35
    .word   70
    .org    0x20F18 - 0x1B470
    .word   module_entry + 0x17C8   # handler 0
    .word   module_entry + 0x2D84   # handler 1
    .word   module_entry + 0x2254   # handler 2
    .word   module_entry + 0x1D04   # handler 3
    .word   module_entry + 0x1FB0   # handler 4
    .word   module_entry + 0x2994   # handler 5
    .word   module_entry + 0x1BF4   # handler 6
    .word   module_entry + 0x17E0   # handler 7
    .word   module_entry + 0x2FE4   # handler 8
    .word   module_entry + 0x3050   # handler 9
    .word   module_entry + 0x30E4   # handler 10
    .word   module_entry + 0x3BAC   # handler 11
    .word   module_entry + 0x319C   # handler 12
    .word   module_entry + 0x3938   # handler 13
    .word   module_entry + 0x39B0   # handler 14
    .word   module_entry + 0x2F30   # handler 15
    .word   module_entry + 0x2F80   # handler 16
    .word   module_entry + 0x3C2C   # handler 17
    .word   module_entry + 0x3CA8   # handler 18
    .word   module_entry + 0x3D24   # handler 19
    .word   module_entry + 0x3E28   # handler 20
    .word   module_entry + 0x3E54   # handler 21
    .word   module_entry + 0x4678   # handler 22
    .word   module_entry + 0x46A4   # handler 23
    .word   module_entry + 0x46D0   # handler 24
    .word   module_entry + 0x46FC   # handler 25
    .word   module_entry + 0x47AC   # handler 26
    .word   module_entry + 0xBFD0   # handler 27
    .word   module_entry + 0xCAB8   # handler 28
    .word   module_entry + 0xCAE8   # handler 29
    .word   module_entry + 0x37F4   # handler 30
    .word   module_entry + 0x382C   # handler 31
    .word   module_entry + 0x3868   # handler 32
    .word   module_entry + 0x38A4   # handler 33
    .word   module_entry + 0x3A9C   # handler 34
    .word   module_entry + 0x3284   # handler 35
    .word   module_entry + 0x32EC   # handler 36
    .word   module_entry + 0x31E8   # handler 37
    .word   module_entry + 0x3220   # handler 38
    .word   module_entry + 0x3254   # handler 39
    .word   module_entry + 0x32BC   # handler 40
    .word   module_entry + 0x38E0   # handler 41
    .word   module_entry + 0x390C   # handler 42
    .word   module_entry + 0x3A38   # handler 43
    .word   module_entry + 0x3A64   # handler 44
    .word   module_entry + 0x17D0   # handler 45
    .word   module_entry + 0x17D8   # handler 46
    .word   module_entry + 0xD25C   # handler 47
    .word   module_entry + 0x4888   # handler 48
    .word   module_entry + 0x48D8   # handler 49
    .word   module_entry + 0x15AA0   # handler 50
    .word   module_entry + 0x1378C   # handler 51
    .word   module_entry + 0x13E1C   # handler 52
    .word   module_entry + 0x159FC   # handler 53
    .word   module_entry + 0x13FA4   # handler 54
    .word   module_entry + 0x13FAC   # handler 55
    .word   module_entry + 0x13FB4   # handler 56
    .word   module_entry + 0x13FBC   # handler 57
    .word   module_entry + 0x14CEC   # handler 58
    .word   module_entry + 0x2588   # handler 59 slct_updateCarSelectPage
    .word   module_entry + 0x5140   # handler 60 slct_drawCarSelectOverlay
    .word   module_entry + 0x5644   # handler 61 slct_enterCarChoiceScene
    .word   module_entry + 0x5CB0   # handler 62 slct_leaveCarSelect
    .word   module_entry + 0x5F48   # handler 63 slct_stepCarVariant
    .word   module_entry + 0x4C24   # handler 64 slct_enterFrontScene
    .word   module_entry + 0x5078   # handler 65 slct_leaveFrontScene
    .word   module_entry + 0x7AF8   # handler 66 slct_enterCarLineupScene
    .word   module_entry + 0x80D0   # handler 67 slct_leaveCarLineupScene
    .word   module_entry + 0x81B4   # handler 68 slct_updateCarCountPage
    .word   module_entry + 0xCBEC   # handler 69 slct_enterPlayerCarsScene
    .word   module_entry + 0xD134   # handler 70 slct_leavePlayerCarsScene
    .word   module_entry + 0x3338   # handler 71 slct_enterMainScene
    .word   module_entry + 0x372C   # handler 72 slct_leaveMainScene
    .word   module_entry + 0xB070   # handler 73 slct_updateCarMenuCue6
    .word   module_entry + 0xB13C   # handler 74 slct_emptyHandlerB13C
    .word   module_entry + 0xB458   # handler 75 slct_updateCarMenuCue5
    .word   module_entry + 0xB52C   # handler 76 slct_emptyHandlerB52C
    .word   module_entry + 0xB534   # handler 77 slct_updateCarMenuCue10
    .word   module_entry + 0xB608   # handler 78 slct_updateShowroomMenu
    .word   module_entry + 0xB724   # handler 79 slct_holdCamera
    .word   module_entry + 0xC454   # handler 80 slct_enterScene11
    .word   module_entry + 0xC96C   # handler 81 slct_leaveScene11
    .word   module_entry + 0x3DA0   # handler 82 slct_toggleSetting178
    .word   module_entry + 0x3DE0   # handler 83 slct_toggleSetting179
    .word   module_entry + 0x3E04   # handler 84 slct_toggleSetting17A
    .word   module_entry + 0x3E78   # handler 85 slct_stepTextVariant
    .word   module_entry + 0x4B2C   # handler 86 slct_stepPlayerCount
    .word   module_entry + 0x60D4   # handler 87 slct_togglePlayerOption
    .word   module_entry + 0x5E38   # handler 88 slct_stepPlayerCar
    .word   module_entry + 0x8304   # handler 89 slct_leaveOptionsPage
    .word   module_entry + 0x705C   # handler 90 slct_drawOptionsPage
    .word   module_entry + 0x155A0   # handler 91 slct_enterScene2
    .word   module_entry + 0x14CF4   # handler 92 slct_updateScene2
    .word   module_entry + 0x15040   # handler 93 slct_drawScene2
    .word   module_entry + 0x158DC   # handler 94 slct_leaveScene2
    .word   module_entry + 0x16100   # handler 95 slct_enterScene8
    .word   module_entry + 0x16180   # handler 96 slct_leaveScene8
    .word   module_entry + 0x16200   # handler 97 slct_enterScene9
    .word   module_entry + 0x16280   # handler 98 slct_leaveScene9
    .word   module_entry + 0x146C8   # handler 99 slct_drawBracket
    .word   module_entry + 0x13E48   # handler 100 slct_drawSceneMessage
    .word   module_entry + 0x78D4   # handler 101 slct_enterPicturePage
    .word   module_entry + 0xB74C   # handler 102 slct_enterRecords
    .word   module_entry + 0xBEC8   # handler 103 slct_leaveRecords
    .word   module_entry + 0xD280   # handler 104 slct_enterLayoutChoicePage
    .word   module_entry + 0x82FC   # handler 105 slct_emptyHandler82FC
    .word   module_entry + 0xB600   # handler 106 slct_emptyHandlerB600
    .word   module_entry + 0x611C   # handler 107 slct_drawTrackTurntable
    .word   module_entry + 0x626C   # handler 108 slct_drawPageSprite
    .word   module_entry + 0x62F8   # handler 109 slct_enterTrackSelect
    .word   module_entry + 0x6924   # handler 110 slct_updateTrackSelect
    .word   module_entry + 0x6DC4   # handler 111 slct_leaveTrackSelect
    .word   module_entry + 0x83DC   # handler 112 slct_drawArenaSelect
    .word   module_entry + 0x884C   # handler 113 slct_enterArenaSelect
    .word   module_entry + 0x8B24   # handler 114 slct_leaveArenaSelect
    .word   module_entry + 0x8BEC   # handler 115 slct_updateArenaSelect
    .word   module_entry + 0x92F0   # handler 116 slct_drawIntroSequence
    .word   module_entry + 0x6F80   # handler 117 slct_updateMenuLoopSounds
    .word   module_entry + 0x99A0   # handler 118 slct_updateIntroSequence
    .word   module_entry + 0x9C94   # handler 119 slct_enterIntroSequence
    .word   module_entry + 0x9EA4   # handler 120 slct_leaveIntroSequence
    .word   module_entry + 0x9FC8   # handler 121 slct_nextIntroStep
    .word   module_entry + 0xA104   # handler 122 slct_drawNameEntry
    .word   module_entry + 0xA5E0   # handler 123 slct_enterNameEntry
    .word   module_entry + 0xA778   # handler 124 slct_leaveNameEntry
    .word   module_entry + 0xA820   # handler 125 slct_updateNameEntry
    .word   module_entry + 0xBB14   # handler 126 slct_drawRecords
    .word   module_entry + 0xBFFC   # handler 127 slct_updateRecords
    .word   module_entry + 0xE180   # handler 128 slct_enterBackdropPage
    .word   module_entry + 0xE200   # handler 129 slct_leaveBackdropPage
    .word   module_entry + 0x137D0   # handler 130 slct_drawPicturePage
    .word   module_entry + 0x13A88   # handler 131 slct_enterPicturePage13A88
    .word   module_entry + 0x13DE0   # handler 132 slct_leavePicturePage
    .word   module_entry + 0x1A244   # handler 133 slct_drawSplashOverlay
    .word   module_entry + 0x1A400   # handler 134 slct_openSplashPage
    .word   module_entry + 0x1A480   # handler 135 slct_enterSplashPage
    .word   module_entry + 0x1A500   # handler 136 slct_drawSplashPage
    .word   module_entry + 0x1A580   # handler 137 slct_leaveSplashPage
    .word   module_entry + 0x1A800   # handler 138 slct_enterBootPage
    .word   module_entry + 0x1A880   # handler 139 slct_chooseTextVariant
    .word   module_entry + 0x1A900   # handler 140 slct_pickTextVariant1
    .word   module_entry + 0x1A980   # handler 141 slct_pickTextVariant2
    .word   module_entry + 0x17C8   # handler 142
    .word   module_entry + 0x17C8   # handler 143
    .word   module_entry + 0x17C8   # handler 144
    .word   module_entry + 0x17C8   # handler 145
    .word   module_entry + 0x17C8   # handler 146
    .word   module_entry + 0x17C8   # handler 147
    .word   module_entry + 0x17C8   # handler 148
    .word   module_entry + 0x17C8   # handler 149
    .word   module_entry + 0x17C8   # handler 150
    .word   module_entry + 0x17C8   # handler 151
    .word   module_entry + 0x17C8   # handler 152
    .word   module_entry + 0x17C8   # handler 153
    .word   module_entry + 0x17C8   # handler 154
    .word   module_entry + 0x17C8   # handler 155
    .word   module_entry + 0x17C8   # handler 156
    .word   module_entry + 0x17C8   # handler 157
    .word   module_entry + 0x17C8   # handler 158
    .word   module_entry + 0x17C8   # handler 159
    .word   module_entry + 0x17C8   # handler 160
    .word   module_entry + 0x17C8   # handler 161
    .word   module_entry + 0x17C8   # handler 162
    .word   module_entry + 0x17C8   # handler 163
    .word   module_entry + 0x17C8   # handler 164
    .word   module_entry + 0x17C8   # handler 165
    .word   module_entry + 0x17C8   # handler 166
    .word   module_entry + 0x17C8   # handler 167
    .word   module_entry + 0x17C8   # handler 168
    .word   module_entry + 0x17C8   # handler 169
    .word   module_entry + 0x17C8   # handler 170
    .word   module_entry + 0x17C8   # handler 171
    .word   module_entry + 0x17C8   # handler 172
    .word   module_entry + 0x17C8   # handler 173
    .word   module_entry + 0x17C8   # handler 174
    .word   module_entry + 0x17C8   # handler 175
    .word   module_entry + 0x17C8   # handler 176
    .word   module_entry + 0x17C8   # handler 177
    .word   module_entry + 0x17C8   # handler 178
    .word   module_entry + 0x17C8   # handler 179
    .word   module_entry + 0x17C8   # handler 180
    .word   module_entry + 0x17C8   # handler 181
    .word   module_entry + 0x17C8   # handler 182
    .word   module_entry + 0x17C8   # handler 183
    .word   module_entry + 0x17C8   # handler 184
    .word   module_entry + 0x17C8   # handler 185
    .word   module_entry + 0x17C8   # handler 186
    .word   module_entry + 0x17C8   # handler 187
    .word   module_entry + 0x17C8   # handler 188
    .word   module_entry + 0x17C8   # handler 189
    .word   module_entry + 0x17C8   # handler 190
    .word   module_entry + 0x17C8   # handler 191
    .word   module_entry + 0x17C8   # handler 192
    .word   module_entry + 0x17C8   # handler 193
    .word   module_entry + 0x17C8   # handler 194
    .word   module_entry + 0x17C8   # handler 195
    .word   module_entry + 0x17C8   # handler 196
    .word   module_entry + 0x17C8   # handler 197
    .word   module_entry + 0x17C8   # handler 198
    .word   module_entry + 0x17C8   # handler 199
    .word   module_entry + 0x17C8   # handler 200
    .word   module_entry + 0x17C8   # handler 201
    .word   module_entry + 0x2D7C   # handler 202
    .word   module_entry + 0x2F30   # handler 203
    .word   module_entry + 0x39B0   # handler 204
    .word   module_entry + 0x2D7C   # handler 205
    .word   module_entry + 0x2FE4   # handler 206
    .word   module_entry + 0x2D7C   # handler 207
    .word   module_entry + 0x2D7C   # handler 208
    .word   module_entry + 0x2D7C   # handler 209
    .word   module_entry + 0x2D7C   # handler 210
    .word   module_entry + 0x3938   # handler 211
    .org    0x21268 - 0x1B470
    .word   1   # default minutes
    .word   2
    .word   3
    .word   1
    .word   2
    .word   3
    .word   1
    .word   2
    .word   3
    .word   1
    .word   2
    .word   3
    .word   1
    .word   2
    .word   3
    .word   1
    .word   2
    .word   3
    .word   1
    .word   2
    .word   3
    .word   1
    .word   2
    .word   3
    .word   1
    .word   2
    .word   3
    .word   1
    .word   2
    .word   3
    .org    0x212E0 - 0x1B470
    .word   0   # default seconds
    .word   7
    .word   14
    .word   21
    .word   28
    .word   35
    .word   42
    .word   49
    .word   56
    .word   3
    .word   10
    .word   17
    .word   24
    .word   31
    .word   38
    .word   45
    .word   52
    .word   59
    .word   6
    .word   13
    .word   20
    .word   27
    .word   34
    .word   41
    .word   48
    .word   55
    .word   2
    .word   9
    .word   16
    .word   23
    .org    0x21358 - 0x1B470
    .word   0   # default hundredths
    .word   13
    .word   26
    .word   39
    .word   52
    .word   65
    .word   78
    .word   91
    .word   4
    .word   17
    .word   30
    .word   43
    .word   56
    .word   69
    .word   82
    .word   95
    .word   8
    .word   21
    .word   34
    .word   47
    .word   60
    .word   73
    .word   86
    .word   99
    .word   12
    .word   25
    .word   38
    .word   51
    .word   64
    .word   77
    .org    0x21420 - 0x1B470
    .float  2.0, -3.0, 0.5   # 0x21420: the main scene origin
    .float  -1.0, 4.0, 0.25   # 0x2142C: the front scene camera base
    .float  0.0, 2.5   # 0x21438: car-choice x by player
    .float  0.0, 0.5   # y
    .float  0.0, 0.0   # z
    .float  30.0, -20.0   # z turn, degrees
    .float  0.0, 5.0   # x turn
    .org    0x21488 - 0x1B470
    .word   1, 6, 3   # 0x21488: the rows beside the options labels
    .org    0x21498 - 0x1B470
    .word   0   # 0x21498: the options toggle direction last seen
    .org    0x2149C - 0x1B470
    .float  -6.0, -2.0, 2.0, 6.0, 0.0, 0.0, 0.0, 0.0   # 0x2149C: line-up x by car
    .float  0.0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0, 0.0   # y
    .float  0.0, 0.25, 0.5, 0.75, 0.0, 0.0, 0.0, 0.0   # z
    .float  0.0, 5.0, 10.0, 15.0, 0.0, 0.0, 0.0, 0.0   # x turn
    .float  1.0, 2.0, 3.0, 4.0, 0.0, 0.0, 0.0, 0.0   # y turn
    .float  90.0, 45.0, 0.0, -45.0, 0.0, 0.0, 0.0, 0.0   # z turn
    .org    0x2155C - 0x1B470
    .float  0.0, 0.0, 0.0, 0.0   # 0x2155C: arena repeat timers: up, down, left, right
    .org    0x2156C - 0x1B470
    .word   8, 5   # 0x2156C: the intro's sprite list as each frame starts
    .float  0.3125   # 0x21574: the intro prompt's blink timer
    .org    0x21588 - 0x1B470
    .float  -7.0, -5.0, -3.0, -1.0, 1.0, 3.0, 5.0, 7.0   # 0x21588: eight-car x by car
    .float  0.0, 1.5, 3.0, 4.5, 6.0, 7.5, 9.0, 10.5   # y
    .float  0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25   # z
    .float  2.0, 4.0, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0   # x turn
    .float  99.0, 99.0, 99.0, 99.0, 99.0, 99.0, 99.0, 99.0   # not read
    .float  0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0   # z turn
    .float  -1.5, 1.5   # 0x21648: players scene x by player
    .float  0.5, -0.5   # y
    .float  0.0, 0.25   # z
    .float  20.0, -20.0   # z turn
    .float  3.0, -3.0   # x turn
    .org    0x21670 - 0x1B470
    .word   0x8000   # preset 0
    .word   0x4000
    .word   0x2000
    .word   0x1000
    .word   0x0020
    .word   0x0010
    .word   0x0008
    .word   0x0004
    .word   0x0002
    .word   0x1000   # preset 1
    .word   0x0020
    .word   0x0010
    .word   0x0008
    .word   0x0004
    .word   0x0002
    .word   0x8000
    .word   0x4000
    .word   0x2000
    .word   0x0008   # preset 2
    .word   0x0004
    .word   0x0002
    .word   0x8000
    .word   0x4000
    .word   0x2000
    .word   0x1000
    .word   0x0020
    .word   0x0010
    .org    0x21864 - 0x1B470
    .word   module_entry + 0x218C4   # 0x21864: the scene message
    .float  0.5, -1.25, 2.75   # 0x21868: camera offset
    .org    0x21874 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1B6D4
    .word   module_entry + 0x1B6DB
    .word   module_entry + 0x1B6E2
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1B6D4
    .word   module_entry + 0x1B6DB
    .word   module_entry + 0x1B6E2
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1B6D4
    .word   module_entry + 0x1B6DB
    .word   module_entry + 0x1B6E2
    .half   0   # item: kind
    .half   0   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1B6D4
    .word   module_entry + 0x1B6DB
    .word   module_entry + 0x1B6E2
    .org    0x218C4 - 0x1B470
    .asciz  "SCENE NOTE"
    .org    0x218D4 - 0x1B470
    .float  -4.5, -1.5, 1.5, 4.5   # 0x218D4: scene 2 x by player
    .float  0.25, 0.5, 0.75, 1.0   # y
    .float  0.0, 0.125, -0.125, 0.375   # z
    .float  10.0, 100.0, 190.0, 280.0   # z turn, degrees
    .float  1.5, -2.25, -0.0   # 0x21914: scene 8 origin
    .float  -3.5, 6.0, 0.75   # 0x21920: scene 9 origin
    .org    0x21B2C - 0x1B470
    .float  0.0   # 0x21B2C: splash prompt clock
    .word   4   # 0x21B30: splash icon frame
    .float  0.125   # 0x21B34: splash icon clock
    .org    0x21B60 - 0x1B470
