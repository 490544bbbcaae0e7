# The front end's selection module: four export slots and code to 0x1B470, then its data to
# 0x21B60 (texts, pages with their menu entries and items, the handler table, default records,
# constants) and its state zero-initialised to 0x21EA0. The code names pages by their offsets,
# so every page stands at its own; entries, items and texts fill the room below the pages.
# Item texts are the item's label and the text variant's digit; on the title and mode pages
# text variant 0 reads the label alone, in the menu font (font 0) with 5 pixels between lines;
# the new-save page, where a fresh save starts, goes back to its parent, the Controller Pak
# menu, which looks the game's note up as it is entered and goes on to the title sequence once
# the note is saved or loaded. The handler table holds the routines the fixture's pages use;
# the rest are empty handlers. Values are deliberately unusual: the cameras' attribute 47.5,
# preview rate floor 0.375 over 96.0, cue volume 0.8125, four different angle factors, and
# every cue armed at load.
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
    .half   4   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C200   # items: RACE, TIME TRIAL, LOCKED, then BATTLE
    .org    0x1B61C - 0x1B470
    .half   160   # position x
    .half   130   # y
    .org    0x1B620 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   198   # handler slct_openCarSelect: this page is none of its three openers, so the car page keeps its way back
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
    # The mode page's items: its first three as they stand at 0x1B580, then BATTLE, which
    # opens the multiplayer page with at least two players.
    .org    0x1C200 - 0x1B470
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
    .half   0   # item: kind
    .half   1   # state
    .half   12   # handler slct_openMultiplayerPage
    .half   0
    .word   module_entry + 0x1C250
    .word   module_entry + 0x1C257
    .word   module_entry + 0x1C260
    .org    0x1C250 - 0x1B470
    .asciz  "BATTLE"
    .org    0x1C257 - 0x1B470
    .asciz  "BATTLE 1"
    .org    0x1C260 - 0x1B470
    .asciz  "BATTLE 2"
    # The arena page's menu, not drawn: the arena grid, whose cursor update runs while it is
    # current, and below it the battle's time limit (minutes, 0 none), stepped with left and
    # right; confirming either runs the page's select action, the battle's request.
    .org    0x1C270 - 0x1B470
    .half   2   # arena entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C280   # items
    .org    0x1C27C - 0x1B470
    .half   160   # position x
    .half   150   # y
    .org    0x1C280 - 0x1B470
    .half   1   # item: kind
    .half   1   # state
    .half   115   # handler slct_updateArenaSelect
    .half   0
    .word   module_entry + 0x1C2A8
    .word   module_entry + 0x1C2A8
    .word   module_entry + 0x1C2A8
    .half   1   # item: kind
    .half   1   # state
    .half   23   # handler slct_rowWord8002CD80: the battle's time limit
    .half   0
    .word   module_entry + 0x1C2B0
    .word   module_entry + 0x1C2B0
    .word   module_entry + 0x1C2B0
    .org    0x1C2A8 - 0x1B470
    .asciz  "ARENA"
    .org    0x1C2B0 - 0x1B470
    .asciz  "TIME LIMIT"
    .org    0x1C400 - 0x1B470
    .half   1   # the track selection page: entries
    .half   0
    .word   module_entry + 0x1C600   # parent: the opponents page, where B leads on
    .word   module_entry + 0x1C424   # entries
    .word   module_entry + 0x1C430   # positions
    .half   4   # update slct_runMenuPage: A on the track starts the race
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
    .half   15   # handler slct_startRace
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
    # The opponents page: left and right step the number of computer cars in a race (the
    # game's mode word, 0 to 7), and A goes on to the GO page, whose A starts the race.
    .org    0x1C600 - 0x1B470
    .half   1   # the opponents page: entries
    .half   0
    .word   module_entry + 0x1C400   # parent: the track selection page, its opener
    .word   module_entry + 0x1C624   # entries
    .word   module_entry + 0x1C630   # positions
    .half   199   # update slct_chooseModeByStep
    .half   0   # draw: none of the module's draw handlers shows the count it steps
    .half   177   # enter slct_resetLatchesHandler: a black clear of its own, as the track page's picture is gone
    .half   0   # leave
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .half   1   # entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1C634   # items
    .half   160   # position x
    .half   150   # y
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8: the page's update goes on
    .half   0
    .word   module_entry + 0x1C648
    .word   module_entry + 0x1C653
    .word   module_entry + 0x1C65E
    .org    0x1C648 - 0x1B470
    .asciz  "RIVALS 0"
    .org    0x1C653 - 0x1B470
    .asciz  "RIVALS 1"
    .org    0x1C65E - 0x1B470
    .asciz  "RIVALS 2"
    .org    0x1C800 - 0x1B470
    .half   1   # page arena: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1C270   # entries
    .word   module_entry + 0x1C27C   # positions
    .half   4   # update slct_runMenuPage: the grid's update as its first item's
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
    .org    0x1DA00 - 0x1B470
    .asciz  "EMPTY0"   # pak pages text, variant 0
    .org    0x1DA07 - 0x1B470
    .asciz  "EMPTY1"   # pak pages text, variant 1
    .org    0x1DA0E - 0x1B470
    .asciz  "EMPTY2"   # pak pages text, variant 2
    .org    0x1DA15 - 0x1B470
    .asciz  "NOPAK0"   # pak pages text, variant 0
    .org    0x1DA1C - 0x1B470
    .asciz  "NOPAK1"   # pak pages text, variant 1
    .org    0x1DA23 - 0x1B470
    .asciz  "NOPAK2"   # pak pages text, variant 2
    .org    0x1DA2A - 0x1B470
    .asciz  "MSG0"   # pak pages text, variant 0
    .org    0x1DA2F - 0x1B470
    .asciz  "MSG1"   # pak pages text, variant 1
    .org    0x1DA34 - 0x1B470
    .asciz  "MSG2"   # pak pages text, variant 2
    .org    0x1DA39 - 0x1B470
    .asciz  "SAVED0"   # pak pages text, variant 0
    .org    0x1DA40 - 0x1B470
    .asciz  "SAVED1"   # pak pages text, variant 1
    .org    0x1DA47 - 0x1B470
    .asciz  "SAVED2"   # pak pages text, variant 2
    .org    0x1DA4E - 0x1B470
    .asciz  "UNSAVED0"   # pak pages text, variant 0
    .org    0x1DA57 - 0x1B470
    .asciz  "UNSAVED1"   # pak pages text, variant 1
    .org    0x1DA60 - 0x1B470
    .asciz  "UNSAVED2"   # pak pages text, variant 2
    .org    0x1DA69 - 0x1B470
    .asciz  "PTITLE0"   # pak pages text, variant 0
    .org    0x1DA71 - 0x1B470
    .asciz  "PTITLE1"   # pak pages text, variant 1
    .org    0x1DA79 - 0x1B470
    .asciz  "PTITLE2"   # pak pages text, variant 2
    .org    0x1DA81 - 0x1B470
    .asciz  "PLINEA0"   # pak pages text, variant 0
    .org    0x1DA89 - 0x1B470
    .asciz  "PLINEA1"   # pak pages text, variant 1
    .org    0x1DA91 - 0x1B470
    .asciz  "PLINEA2"   # pak pages text, variant 2
    .org    0x1DA99 - 0x1B470
    .asciz  "PLINEB0"   # pak pages text, variant 0
    .org    0x1DAA1 - 0x1B470
    .asciz  "PLINEB1"   # pak pages text, variant 1
    .org    0x1DAA9 - 0x1B470
    .asciz  "PLINEB2"   # pak pages text, variant 2
    .org    0x1DAB1 - 0x1B470
    .asciz  "PLINEC0"   # pak pages text, variant 0
    .org    0x1DAB9 - 0x1B470
    .asciz  "PLINEC1"   # pak pages text, variant 1
    .org    0x1DAC1 - 0x1B470
    .asciz  "PLINEC2"   # pak pages text, variant 2
    .org    0x1DAC9 - 0x1B470
    .asciz  "LEFT0"   # pak pages text, variant 0
    .org    0x1DACF - 0x1B470
    .asciz  "LEFT1"   # pak pages text, variant 1
    .org    0x1DAD5 - 0x1B470
    .asciz  "LEFT2"   # pak pages text, variant 2
    .org    0x1DADB - 0x1B470
    .asciz  "RIGHT0"   # pak pages text, variant 0
    .org    0x1DAE2 - 0x1B470
    .asciz  "RIGHT1"   # pak pages text, variant 1
    .org    0x1DAE9 - 0x1B470
    .asciz  "RIGHT2"   # pak pages text, variant 2
    .org    0x1DAF0 - 0x1B470
    .asciz  "HINT0"   # pak pages text, variant 0
    .org    0x1DAF6 - 0x1B470
    .asciz  "HINT1"   # pak pages text, variant 1
    .org    0x1DAFC - 0x1B470
    .asciz  "HINT2"   # pak pages text, variant 2
    .org    0x1DB02 - 0x1B470
    .asciz  "HINTB0"   # pak pages text, variant 0
    .org    0x1DB09 - 0x1B470
    .asciz  "HINTB1"   # pak pages text, variant 1
    .org    0x1DB10 - 0x1B470
    .asciz  "HINTB2"   # pak pages text, variant 2
    .org    0x1DB17 - 0x1B470
    .asciz  "FREE0"   # pak pages text, variant 0
    .org    0x1DB1D - 0x1B470
    .asciz  "FREE1"   # pak pages text, variant 1
    .org    0x1DB23 - 0x1B470
    .asciz  "FREE2"   # pak pages text, variant 2
    .org    0x1DB29 - 0x1B470
    .asciz  "DELETE0"   # pak pages text, variant 0
    .org    0x1DB31 - 0x1B470
    .asciz  "DELETE1"   # pak pages text, variant 1
    .org    0x1DB39 - 0x1B470
    .asciz  "DELETE2"   # pak pages text, variant 2
    .org    0x1DB41 - 0x1B470
    .asciz  "WIDE0"   # pak pages text, variant 0
    .org    0x1DB47 - 0x1B470
    .asciz  "WIDE1"   # pak pages text, variant 1
    .org    0x1DB4D - 0x1B470
    .asciz  "WIDE2"   # pak pages text, variant 2
    .org    0x1DB53 - 0x1B470
    .asciz  "YES0"   # pak pages text, variant 0
    .org    0x1DB58 - 0x1B470
    .asciz  "YES1"   # pak pages text, variant 1
    .org    0x1DB5D - 0x1B470
    .asciz  "YES2"   # pak pages text, variant 2
    .org    0x1DB62 - 0x1B470
    .asciz  "NO0"   # pak pages text, variant 0
    .org    0x1DB66 - 0x1B470
    .asciz  "NO1"   # pak pages text, variant 1
    .org    0x1DB6A - 0x1B470
    .asciz  "NO2"   # pak pages text, variant 2
    .org    0x1DC00 - 0x1B470
    .half   20   # cheat page entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1DC10   # items
    .org    0x1DC0C - 0x1B470
    .half   160   # position x
    .half   203   # y: the header
    .org    0x1DC10 - 0x1B470
    .half   1   # item: kind, the list switch slct_stepCheatList
    .half   1   # state
    .half   142   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   0   # item: kind, back
    .half   1   # state
    .half   1   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 1 slct_stepCheat1
    .half   2   # state
    .half   143   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 2 slct_stepCheat2
    .half   1   # state
    .half   144   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 3 slct_stepCheat3
    .half   0   # state
    .half   145   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 4 slct_rowWord8002CD78
    .half   2   # state
    .half   22   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 5 slct_rowWord8002CD80
    .half   1   # state
    .half   23   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 6 slct_rowWord8002CD8C
    .half   0   # state
    .half   24   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 7 slct_rowWord8002CD90
    .half   2   # state
    .half   25   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 8 slct_stepCheat8
    .half   1   # state
    .half   146   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 9 slct_stepCheat9
    .half   0   # state
    .half   147   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 10 slct_stepCheat10
    .half   2   # state
    .half   148   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 11 slct_rowByte8002CC96
    .half   1   # state
    .half   26   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 12 slct_stepCheat12
    .half   0   # state
    .half   149   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 13 slct_stepCheat13
    .half   2   # state
    .half   150   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 14 slct_stepCheat14
    .half   1   # state
    .half   151   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 15 slct_stepCheat15
    .half   0   # state
    .half   152   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 16 slct_stepCheat16
    .half   2   # state
    .half   153   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 17 slct_stepCheat17
    .half   1   # state
    .half   154   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .half   1   # item: kind, cheat 18 slct_stepCheat18
    .half   0   # state
    .half   155   # handler
    .half   0
    .word   module_entry + 0x1DDA0
    .word   module_entry + 0x1DDA3
    .word   module_entry + 0x1DDA6
    .org    0x1DDA0 - 0x1B470
    .asciz  "I0"   # cheat item text, variant 0
    .org    0x1DDA3 - 0x1B470
    .asciz  "I1"   # cheat item text, variant 1
    .org    0x1DDA6 - 0x1B470
    .asciz  "I2"   # cheat item text, variant 2
    .org    0x1DDAC - 0x1B470
    .asciz  "H00"   # cheat list 0 header, variant 0
    .org    0x1DDB0 - 0x1B470
    .asciz  "H01"   # cheat list 1 header, variant 0
    .org    0x1DDB4 - 0x1B470
    .asciz  "H10"   # cheat list 0 header, variant 1
    .org    0x1DDB8 - 0x1B470
    .asciz  "H11"   # cheat list 1 header, variant 1
    .org    0x1DDBC - 0x1B470
    .asciz  "H20"   # cheat list 0 header, variant 2
    .org    0x1DDC0 - 0x1B470
    .asciz  "H21"   # cheat list 1 header, variant 2
    .org    0x1DDC4 - 0x1B470
    .asciz  "a"
    .org    0x1DDC6 - 0x1B470
    .asciz  "b"
    .org    0x1DDC8 - 0x1B470
    .asciz  "c"
    .org    0x1DDCA - 0x1B470
    .asciz  "d"
    .org    0x1DDCC - 0x1B470
    .asciz  "e"
    .org    0x1DDCE - 0x1B470
    .asciz  "f"
    .org    0x1DDD0 - 0x1B470
    .asciz  "g"
    .org    0x1DDD2 - 0x1B470
    .asciz  "h"
    .org    0x1DDD4 - 0x1B470
    .asciz  "i"
    .org    0x1DDD6 - 0x1B470
    .asciz  "j"
    .org    0x1DDD8 - 0x1B470
    .asciz  "k"
    .org    0x1DDDA - 0x1B470
    .asciz  "l"
    .org    0x1DDDC - 0x1B470
    .asciz  "m"
    .org    0x1DDDE - 0x1B470
    .asciz  "n"
    .org    0x1DDE0 - 0x1B470
    .asciz  "o"
    .org    0x1DDE2 - 0x1B470
    .asciz  "p"
    .org    0x1DDE4 - 0x1B470
    .asciz  "q"
    .org    0x1DDE6 - 0x1B470
    .asciz  "r"
    .org    0x1DDE8 - 0x1B470
    .asciz  "s"
    .org    0x1DDEA - 0x1B470
    .asciz  "t"
    .org    0x1DDEC - 0x1B470
    .asciz  "u"
    .org    0x1DDEE - 0x1B470
    .asciz  "v"
    .org    0x1DDF0 - 0x1B470
    .asciz  "w"
    .org    0x1DDF2 - 0x1B470
    .asciz  "x"
    .org    0x1DDF4 - 0x1B470
    .asciz  "y"
    .org    0x1DDF6 - 0x1B470
    .asciz  "z"
    .org    0x1DDF8 - 0x1B470
    .asciz  "A"
    .org    0x1DDFA - 0x1B470
    .asciz  "B"
    .org    0x1DDFC - 0x1B470
    .asciz  "C"
    .org    0x1DDFE - 0x1B470
    .asciz  "D"
    .org    0x1DE00 - 0x1B470
    .asciz  "E"
    .org    0x1DE02 - 0x1B470
    .asciz  "F"
    .org    0x1DE04 - 0x1B470
    .asciz  "G"
    .org    0x1DE06 - 0x1B470
    .asciz  "H"
    .org    0x1DE08 - 0x1B470
    .asciz  "I"
    .org    0x1DE0A - 0x1B470
    .asciz  "J"
    .org    0x1DE0C - 0x1B470
    .asciz  "K"
    .org    0x1DE0E - 0x1B470
    .asciz  "L"
    .org    0x1DE10 - 0x1B470
    .asciz  "M"
    .org    0x1DE12 - 0x1B470
    .asciz  "N"
    .org    0x1DE14 - 0x1B470
    .asciz  "O"
    .org    0x1DE16 - 0x1B470
    .asciz  "P"
    .org    0x1DE18 - 0x1B470
    .asciz  "Q"
    .org    0x1DE1A - 0x1B470
    .asciz  "R"
    .org    0x1DE1C - 0x1B470
    .asciz  "S"
    .org    0x1DE1E - 0x1B470
    .asciz  "T"
    .org    0x1DE20 - 0x1B470
    .asciz  "U"
    .org    0x1DE22 - 0x1B470
    .asciz  "V"
    .org    0x1DE24 - 0x1B470
    .asciz  "W"
    .org    0x1DE26 - 0x1B470
    .asciz  "X"
    .org    0x1DE28 - 0x1B470
    .asciz  "Y"
    .org    0x1DE2A - 0x1B470
    .asciz  "Z"
    .org    0x1DE2C - 0x1B470
    .asciz  "0"
    .org    0x1DE2E - 0x1B470
    .asciz  "1"
    .org    0x1DE30 - 0x1B470
    .asciz  "2"
    .org    0x1DE32 - 0x1B470
    .asciz  "3"
    .org    0x1DE34 - 0x1B470
    .asciz  "4"
    .org    0x1DE36 - 0x1B470
    .asciz  "5"
    .org    0x1DE38 - 0x1B470
    .asciz  "6"
    .org    0x1DE3A - 0x1B470
    .asciz  "7"
    .org    0x1DE3C - 0x1B470
    .asciz  "8"
    .org    0x1DE3E - 0x1B470
    .asciz  "9"
    .org    0x1DE40 - 0x1B470
    .asciz  "a"
    .org    0x1DE42 - 0x1B470
    .asciz  "b"
    .org    0x1DE44 - 0x1B470
    .asciz  "c"
    .org    0x1DE46 - 0x1B470
    .asciz  "d"
    .org    0x1DE48 - 0x1B470
    .asciz  "e"
    .org    0x1DE4A - 0x1B470
    .asciz  "f"
    .org    0x1DE4C - 0x1B470
    .asciz  "g"
    .org    0x1DE4E - 0x1B470
    .asciz  "h"
    .org    0x1DE50 - 0x1B470
    .asciz  "i"
    .org    0x1DE52 - 0x1B470
    .asciz  "j"
    .org    0x1DE54 - 0x1B470
    .asciz  "k"
    .org    0x1DE56 - 0x1B470
    .asciz  "l"
    .org    0x1DE58 - 0x1B470
    .asciz  "m"
    .org    0x1DE5A - 0x1B470
    .asciz  "n"
    .org    0x1DE5C - 0x1B470
    .asciz  "o"
    .org    0x1DE5E - 0x1B470
    .asciz  "p"
    .org    0x1DE60 - 0x1B470
    .asciz  "q"
    .org    0x1DE62 - 0x1B470
    .asciz  "r"
    .org    0x1DE64 - 0x1B470
    .asciz  "s"
    .org    0x1DE66 - 0x1B470
    .asciz  "t"
    .org    0x1DE68 - 0x1B470
    .asciz  "u"
    .org    0x1DE6A - 0x1B470
    .asciz  "v"
    .org    0x1DE6C - 0x1B470
    .asciz  "w"
    .org    0x1DE6E - 0x1B470
    .asciz  "x"
    .org    0x1DE70 - 0x1B470
    .asciz  "y"
    .org    0x1DE72 - 0x1B470
    .asciz  "z"
    .org    0x1DE74 - 0x1B470
    .asciz  "A"
    .org    0x1DE76 - 0x1B470
    .asciz  "B"
    .org    0x1DE78 - 0x1B470
    .asciz  "C"
    .org    0x1DE7A - 0x1B470
    .asciz  "D"
    .org    0x1DE7C - 0x1B470
    .asciz  "E"
    .org    0x1DE7E - 0x1B470
    .asciz  "F"
    .org    0x1DE80 - 0x1B470
    .asciz  "G"
    .org    0x1DE82 - 0x1B470
    .asciz  "H"
    .org    0x1DE84 - 0x1B470
    .asciz  "I"
    .org    0x1DE86 - 0x1B470
    .asciz  "J"
    .org    0x1DE88 - 0x1B470
    .asciz  "K"
    .org    0x1DE8A - 0x1B470
    .asciz  "L"
    .org    0x1DE8C - 0x1B470
    .asciz  "M"
    .org    0x1DE8E - 0x1B470
    .asciz  "N"
    .org    0x1DE90 - 0x1B470
    .asciz  "O"
    .org    0x1DE92 - 0x1B470
    .asciz  "P"
    .org    0x1DE94 - 0x1B470
    .asciz  "Q"
    .org    0x1DE96 - 0x1B470
    .asciz  "R"
    .org    0x1DE98 - 0x1B470
    .asciz  "S"
    .org    0x1DE9A - 0x1B470
    .asciz  "T"
    .org    0x1DE9C - 0x1B470
    .asciz  "U"
    .org    0x1DE9E - 0x1B470
    .asciz  "V"
    .org    0x1DEA0 - 0x1B470
    .asciz  "W"
    .org    0x1DEA2 - 0x1B470
    .asciz  "X"
    .org    0x1DEA4 - 0x1B470
    .asciz  "Y"
    .org    0x1DEA6 - 0x1B470
    .asciz  "Z"
    .org    0x1DEA8 - 0x1B470
    .asciz  "0"
    .org    0x1DEAA - 0x1B470
    .asciz  "1"
    .org    0x1DEAC - 0x1B470
    .asciz  "2"
    .org    0x1DEAE - 0x1B470
    .asciz  "3"
    .org    0x1DEB0 - 0x1B470
    .asciz  "4"
    .org    0x1DEB2 - 0x1B470
    .asciz  "5"
    .org    0x1DEB4 - 0x1B470
    .asciz  "6"
    .org    0x1DEB6 - 0x1B470
    .asciz  "7"
    .org    0x1DEB8 - 0x1B470
    .asciz  "8"
    .org    0x1DEBA - 0x1B470
    .asciz  "9"
    .org    0x1DEBC - 0x1B470
    .asciz  "a"
    .org    0x1DEBE - 0x1B470
    .asciz  "b"
    .org    0x1DEC0 - 0x1B470
    .asciz  "c"
    .org    0x1DEC2 - 0x1B470
    .asciz  "d"
    .org    0x1DEC4 - 0x1B470
    .asciz  "e"
    .org    0x1DEC6 - 0x1B470
    .asciz  "f"
    .org    0x1DEC8 - 0x1B470
    .asciz  "g"
    .org    0x1DECA - 0x1B470
    .asciz  "h"
    .org    0x1DECC - 0x1B470
    .asciz  "i"
    .org    0x1DECE - 0x1B470
    .asciz  "j"
    .org    0x1DED0 - 0x1B470
    .asciz  "k"
    .org    0x1DED2 - 0x1B470
    .asciz  "l"
    .org    0x1DED4 - 0x1B470
    .asciz  "m"
    .org    0x1DED6 - 0x1B470
    .asciz  "n"
    .org    0x1DED8 - 0x1B470
    .asciz  "o"
    .org    0x1DEDA - 0x1B470
    .asciz  "p"
    .org    0x1DEDC - 0x1B470
    .asciz  "q"
    .org    0x1DEDE - 0x1B470
    .asciz  "r"
    .org    0x1DEE0 - 0x1B470
    .asciz  "s"
    .org    0x1DEE2 - 0x1B470
    .asciz  "t"
    .org    0x1DEE4 - 0x1B470
    .asciz  "u"
    .org    0x1DEE6 - 0x1B470
    .asciz  "v"
    .org    0x1DEE8 - 0x1B470
    .asciz  "w"
    .org    0x1DEEA - 0x1B470
    .asciz  "x"
    .org    0x1DEEC - 0x1B470
    .asciz  "y"
    .org    0x1DEEE - 0x1B470
    .asciz  "z"
    .org    0x1DEF0 - 0x1B470
    .asciz  "A"
    .org    0x1DEF2 - 0x1B470
    .asciz  "B"
    .org    0x1DEF4 - 0x1B470
    .asciz  "C"
    .org    0x1DEF6 - 0x1B470
    .asciz  "D"
    .org    0x1DEF8 - 0x1B470
    .asciz  "E"
    .org    0x1DEFA - 0x1B470
    .asciz  "F"
    .org    0x1DEFC - 0x1B470
    .asciz  "G"
    .org    0x1DEFE - 0x1B470
    .asciz  "H"
    .org    0x1DF00 - 0x1B470
    .asciz  "I"
    .org    0x1DF02 - 0x1B470
    .asciz  "J"
    .org    0x1DF04 - 0x1B470
    .asciz  "K"
    .org    0x1DF06 - 0x1B470
    .asciz  "L"
    .org    0x1DF08 - 0x1B470
    .asciz  "M"
    .org    0x1DF0A - 0x1B470
    .asciz  "N"
    .org    0x1DF0C - 0x1B470
    .asciz  "O"
    .org    0x1DF0E - 0x1B470
    .asciz  "P"
    .org    0x1DF10 - 0x1B470
    .asciz  "Q"
    .org    0x1DF12 - 0x1B470
    .asciz  "R"
    .org    0x1DF14 - 0x1B470
    .asciz  "S"
    .org    0x1DF16 - 0x1B470
    .asciz  "T"
    .org    0x1DF18 - 0x1B470
    .asciz  "U"
    .org    0x1DF1A - 0x1B470
    .asciz  "V"
    .org    0x1DF1C - 0x1B470
    .asciz  "W"
    .org    0x1DF1E - 0x1B470
    .asciz  "X"
    .org    0x1DF20 - 0x1B470
    .asciz  "Y"
    .org    0x1DF22 - 0x1B470
    .asciz  "Z"
    .org    0x1DF24 - 0x1B470
    .asciz  "0"
    .org    0x1DF26 - 0x1B470
    .asciz  "1"
    .org    0x1DF28 - 0x1B470
    .asciz  "2"
    .org    0x1DF2A - 0x1B470
    .asciz  "3"
    .org    0x1DF2C - 0x1B470
    .asciz  "4"
    .org    0x1DF2E - 0x1B470
    .asciz  "5"
    .org    0x1DF30 - 0x1B470
    .asciz  "6"
    .org    0x1DF32 - 0x1B470
    .asciz  "7"
    .org    0x1DF34 - 0x1B470
    .asciz  "8"
    .org    0x1DF36 - 0x1B470
    .asciz  "9"
    .org    0x1DF38 - 0x1B470
    .asciz  "a"
    .org    0x1DF3A - 0x1B470
    .asciz  "b"
    .org    0x1DF3C - 0x1B470
    .asciz  "c"
    .org    0x1DF3E - 0x1B470
    .asciz  "d"
    .org    0x1DF40 - 0x1B470
    .asciz  "e"
    .org    0x1DF42 - 0x1B470
    .asciz  "f"
    .org    0x1DF44 - 0x1B470
    .asciz  "g"
    .org    0x1DF46 - 0x1B470
    .asciz  "h"
    .org    0x1DF48 - 0x1B470
    .asciz  "i"
    .org    0x1DF4A - 0x1B470
    .asciz  "j"
    .org    0x1DF4C - 0x1B470
    .asciz  "k"
    .org    0x1DF4E - 0x1B470
    .asciz  "l"
    .org    0x1DF50 - 0x1B470
    .asciz  "m"
    .org    0x1DF52 - 0x1B470
    .asciz  "n"
    .org    0x1DF54 - 0x1B470
    .asciz  "o"
    .org    0x1DF56 - 0x1B470
    .asciz  "p"
    .org    0x1DF58 - 0x1B470
    .asciz  "q"
    .org    0x1DF5A - 0x1B470
    .asciz  "r"
    .org    0x1DF5C - 0x1B470
    .asciz  "s"
    .org    0x1DF5E - 0x1B470
    .asciz  "t"
    .org    0x1DF60 - 0x1B470
    .asciz  "u"
    .org    0x1DF62 - 0x1B470
    .asciz  "v"
    .org    0x1DF64 - 0x1B470
    .asciz  "w"
    .org    0x1DF66 - 0x1B470
    .asciz  "x"
    .org    0x1DF68 - 0x1B470
    .asciz  "y"
    .org    0x1DF6A - 0x1B470
    .asciz  "z"
    .org    0x1DF6C - 0x1B470
    .asciz  "A"
    .org    0x1DF6E - 0x1B470
    .asciz  "B"
    .org    0x1DF70 - 0x1B470
    .asciz  "C"
    .org    0x1DF72 - 0x1B470
    .asciz  "D"
    .org    0x1E000 - 0x1B470
    .half   1   # layout choice entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1E010   # items
    .org    0x1E00C - 0x1B470
    .half   187   # layout choice position x
    .half   63   # y
    .org    0x1E010 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1E348
    .word   module_entry + 0x1E348
    .word   module_entry + 0x1E348
    .org    0x1E030 - 0x1B470
    .half   1   # controls entry: items
    .half   0
    .half   -1   # current item
    .half   0
    .word   module_entry + 0x1E040   # items
    .org    0x1E03C - 0x1B470
    .half   203   # controls position x
    .half   71   # y
    .org    0x1E040 - 0x1B470
    .half   0   # item: kind
    .half   1   # state
    .half   0   # handler slct_emptyHandler17C8
    .half   0
    .word   module_entry + 0x1E350
    .word   module_entry + 0x1E350
    .word   module_entry + 0x1E350
    .org    0x1E060 - 0x1B470
    .asciz  "L0V0"
    .org    0x1E068 - 0x1B470
    .asciz  "L1V0"
    .org    0x1E070 - 0x1B470
    .asciz  "L2V0"
    .org    0x1E078 - 0x1B470
    .asciz  "L3V0"
    .org    0x1E080 - 0x1B470
    .asciz  "L4V0"
    .org    0x1E088 - 0x1B470
    .asciz  "L5V0"
    .org    0x1E090 - 0x1B470
    .asciz  "L6V0"
    .org    0x1E098 - 0x1B470
    .asciz  "L7V0"
    .org    0x1E0A0 - 0x1B470
    .asciz  "L8V0"
    .org    0x1E0A8 - 0x1B470
    .asciz  "L9V0"
    .org    0x1E0B0 - 0x1B470
    .asciz  "L10V0"
    .org    0x1E0B8 - 0x1B470
    .asciz  "L0V1"
    .org    0x1E0C0 - 0x1B470
    .asciz  "L1V1"
    .org    0x1E0C8 - 0x1B470
    .asciz  "L2V1"
    .org    0x1E0D0 - 0x1B470
    .asciz  "L3V1"
    .org    0x1E0D8 - 0x1B470
    .asciz  "L4V1"
    .org    0x1E0E0 - 0x1B470
    .asciz  "L5V1"
    .org    0x1E0E8 - 0x1B470
    .asciz  "L6V1"
    .org    0x1E0F0 - 0x1B470
    .asciz  "L7V1"
    .org    0x1E0F8 - 0x1B470
    .asciz  "L8V1"
    .org    0x1E100 - 0x1B470
    .asciz  "L9V1"
    .org    0x1E108 - 0x1B470
    .asciz  "L10V1"
    .org    0x1E110 - 0x1B470
    .asciz  "L0V2"
    .org    0x1E118 - 0x1B470
    .asciz  "L1V2"
    .org    0x1E120 - 0x1B470
    .asciz  "L2V2"
    .org    0x1E128 - 0x1B470
    .asciz  "L3V2"
    .org    0x1E130 - 0x1B470
    .asciz  "L4V2"
    .org    0x1E138 - 0x1B470
    .asciz  "L5V2"
    .org    0x1E140 - 0x1B470
    .asciz  "L6V2"
    .org    0x1E148 - 0x1B470
    .asciz  "L7V2"
    .org    0x1E150 - 0x1B470
    .asciz  "L8V2"
    .org    0x1E158 - 0x1B470
    .asciz  "L9V2"
    .org    0x1E160 - 0x1B470
    .asciz  "L10V2"
    .org    0x1E168 - 0x1B470
    .asciz  "B0V0"
    .org    0x1E170 - 0x1B470
    .asciz  "B1V0"
    .org    0x1E178 - 0x1B470
    .asciz  "B2V0"
    .org    0x1E180 - 0x1B470
    .asciz  "B3V0"
    .org    0x1E188 - 0x1B470
    .asciz  "B4V0"
    .org    0x1E190 - 0x1B470
    .asciz  "B5V0"
    .org    0x1E198 - 0x1B470
    .asciz  "B6V0"
    .org    0x1E1A0 - 0x1B470
    .asciz  "B7V0"
    .org    0x1E1A8 - 0x1B470
    .asciz  "B8V0"
    .org    0x1E1B0 - 0x1B470
    .asciz  "B9V0"
    .org    0x1E1B8 - 0x1B470
    .asciz  "B10V0"
    .org    0x1E1C0 - 0x1B470
    .asciz  "B11V0"
    .org    0x1E1C8 - 0x1B470
    .asciz  "B12V0"
    .org    0x1E1D0 - 0x1B470
    .asciz  "B13V0"
    .org    0x1E1D8 - 0x1B470
    .asciz  "B14V0"
    .org    0x1E1E0 - 0x1B470
    .asciz  "B0V1"
    .org    0x1E1E8 - 0x1B470
    .asciz  "B1V1"
    .org    0x1E1F0 - 0x1B470
    .asciz  "B2V1"
    .org    0x1E1F8 - 0x1B470
    .asciz  "B3V1"
    .org    0x1E200 - 0x1B470
    .asciz  "B4V1"
    .org    0x1E208 - 0x1B470
    .asciz  "B5V1"
    .org    0x1E210 - 0x1B470
    .asciz  "B6V1"
    .org    0x1E218 - 0x1B470
    .asciz  "B7V1"
    .org    0x1E220 - 0x1B470
    .asciz  "B8V1"
    .org    0x1E228 - 0x1B470
    .asciz  "B9V1"
    .org    0x1E230 - 0x1B470
    .asciz  "B10V1"
    .org    0x1E238 - 0x1B470
    .asciz  "B11V1"
    .org    0x1E240 - 0x1B470
    .asciz  "B12V1"
    .org    0x1E248 - 0x1B470
    .asciz  "B13V1"
    .org    0x1E250 - 0x1B470
    .asciz  "B14V1"
    .org    0x1E258 - 0x1B470
    .asciz  "B0V2"
    .org    0x1E260 - 0x1B470
    .asciz  "B1V2"
    .org    0x1E268 - 0x1B470
    .asciz  "B2V2"
    .org    0x1E270 - 0x1B470
    .asciz  "B3V2"
    .org    0x1E278 - 0x1B470
    .asciz  "B4V2"
    .org    0x1E280 - 0x1B470
    .asciz  "B5V2"
    .org    0x1E288 - 0x1B470
    .asciz  "B6V2"
    .org    0x1E290 - 0x1B470
    .asciz  "B7V2"
    .org    0x1E298 - 0x1B470
    .asciz  "B8V2"
    .org    0x1E2A0 - 0x1B470
    .asciz  "B9V2"
    .org    0x1E2A8 - 0x1B470
    .asciz  "B10V2"
    .org    0x1E2B0 - 0x1B470
    .asciz  "B11V2"
    .org    0x1E2B8 - 0x1B470
    .asciz  "B12V2"
    .org    0x1E2C0 - 0x1B470
    .asciz  "B13V2"
    .org    0x1E2C8 - 0x1B470
    .asciz  "B14V2"
    .org    0x1E2D0 - 0x1B470
    .asciz  "P0V0"
    .org    0x1E2D8 - 0x1B470
    .asciz  "P1V0"
    .org    0x1E2E0 - 0x1B470
    .asciz  "P2V0"
    .org    0x1E2E8 - 0x1B470
    .asciz  "P0V1"
    .org    0x1E2F0 - 0x1B470
    .asciz  "P1V1"
    .org    0x1E2F8 - 0x1B470
    .asciz  "P2V1"
    .org    0x1E300 - 0x1B470
    .asciz  "P0V2"
    .org    0x1E308 - 0x1B470
    .asciz  "P1V2"
    .org    0x1E310 - 0x1B470
    .asciz  "P2V2"
    .org    0x1E318 - 0x1B470
    .asciz  "C0V0"
    .org    0x1E320 - 0x1B470
    .asciz  "C1V0"
    .org    0x1E328 - 0x1B470
    .asciz  "C0V1"
    .org    0x1E330 - 0x1B470
    .asciz  "C1V1"
    .org    0x1E338 - 0x1B470
    .asciz  "C0V2"
    .org    0x1E340 - 0x1B470
    .asciz  "C1V2"
    .org    0x1E348 - 0x1B470
    .asciz  "LAYITEM"
    .org    0x1E350 - 0x1B470
    .asciz  "CTLITEM"
    .org    0x1E400 - 0x1B470
    .asciz  "ACT0-V0"   # 0x1E400: a callout label, action 0, variant 0
    .asciz  "ACT1-V0"   # 0x1E408: a callout label, action 1, variant 0
    .asciz  "ACT2-V0"   # 0x1E410: a callout label, action 2, variant 0
    .asciz  "ACT3-V0"   # 0x1E418: a callout label, action 3, variant 0
    .asciz  "ACT4-V0"   # 0x1E420: a callout label, action 4, variant 0
    .asciz  "ACT5-V0"   # 0x1E428: a callout label, action 5, variant 0
    .asciz  "ACT6-V0"   # 0x1E430: a callout label, action 6, variant 0
    .asciz  "ACT7-V0"   # 0x1E438: a callout label, action 7, variant 0
    .asciz  "ACT8-V0"   # 0x1E440: a callout label, action 8, variant 0
    .asciz  "ACT9-V0"   # 0x1E448: a callout label, action 9, variant 0
    .asciz  "AC10-V0"   # 0x1E450: a callout label, action 10, variant 0
    .asciz  "ACT0-V1"   # 0x1E458: a callout label, action 0, variant 1
    .asciz  "ACT1-V1"   # 0x1E460: a callout label, action 1, variant 1
    .asciz  "ACT2-V1"   # 0x1E468: a callout label, action 2, variant 1
    .asciz  "ACT3-V1"   # 0x1E470: a callout label, action 3, variant 1
    .asciz  "ACT4-V1"   # 0x1E478: a callout label, action 4, variant 1
    .asciz  "ACT5-V1"   # 0x1E480: a callout label, action 5, variant 1
    .asciz  "ACT6-V1"   # 0x1E488: a callout label, action 6, variant 1
    .asciz  "ACT7-V1"   # 0x1E490: a callout label, action 7, variant 1
    .asciz  "ACT8-V1"   # 0x1E498: a callout label, action 8, variant 1
    .asciz  "ACT9-V1"   # 0x1E4A0: a callout label, action 9, variant 1
    .asciz  "AC10-V1"   # 0x1E4A8: a callout label, action 10, variant 1
    .asciz  "ACT0-V2"   # 0x1E4B0: a callout label, action 0, variant 2
    .asciz  "ACT1-V2"   # 0x1E4B8: a callout label, action 1, variant 2
    .asciz  "ACT2-V2"   # 0x1E4C0: a callout label, action 2, variant 2
    .asciz  "ACT3-V2"   # 0x1E4C8: a callout label, action 3, variant 2
    .asciz  "ACT4-V2"   # 0x1E4D0: a callout label, action 4, variant 2
    .asciz  "ACT5-V2"   # 0x1E4D8: a callout label, action 5, variant 2
    .asciz  "ACT6-V2"   # 0x1E4E0: a callout label, action 6, variant 2
    .asciz  "ACT7-V2"   # 0x1E4E8: a callout label, action 7, variant 2
    .asciz  "ACT8-V2"   # 0x1E4F0: a callout label, action 8, variant 2
    .asciz  "ACT9-V2"   # 0x1E4F8: a callout label, action 9, variant 2
    .asciz  "AC10-V2"   # 0x1E500: a callout label, action 10, variant 2
    .org    0x1E800 - 0x1B470
    .asciz  "T000"   # pak menu text 0, variant 0
    .asciz  "T001"   # pak menu text 0, variant 1
    .asciz  "T002"   # pak menu text 0, variant 2
    .asciz  "T010"   # pak menu text 1, variant 0
    .asciz  "T011"   # pak menu text 1, variant 1
    .asciz  "T012"   # pak menu text 1, variant 2
    .asciz  "T020"   # pak menu text 2, variant 0
    .asciz  "T021"   # pak menu text 2, variant 1
    .asciz  "T022"   # pak menu text 2, variant 2
    .asciz  "T030"   # pak menu text 3, variant 0
    .asciz  "T031"   # pak menu text 3, variant 1
    .asciz  "T032"   # pak menu text 3, variant 2
    .asciz  "T040"   # pak menu text 4, variant 0
    .asciz  "T041"   # pak menu text 4, variant 1
    .asciz  "T042"   # pak menu text 4, variant 2
    .asciz  "T050"   # pak menu text 5, variant 0
    .asciz  "T051"   # pak menu text 5, variant 1
    .asciz  "T052"   # pak menu text 5, variant 2
    .asciz  "T060"   # pak menu text 6, variant 0
    .asciz  "T061"   # pak menu text 6, variant 1
    .asciz  "T062"   # pak menu text 6, variant 2
    .asciz  "T070"   # pak menu text 7, variant 0
    .asciz  "T071"   # pak menu text 7, variant 1
    .asciz  "T072"   # pak menu text 7, variant 2
    .asciz  "T080"   # pak menu text 8, variant 0
    .asciz  "T081"   # pak menu text 8, variant 1
    .asciz  "T082"   # pak menu text 8, variant 2
    .asciz  "T090"   # pak menu text 9, variant 0
    .asciz  "T091"   # pak menu text 9, variant 1
    .asciz  "T092"   # pak menu text 9, variant 2
    .asciz  "T100"   # pak menu text 10, variant 0
    .asciz  "T101"   # pak menu text 10, variant 1
    .asciz  "T102"   # pak menu text 10, variant 2
    .asciz  "T110"   # pak menu text 11, variant 0
    .asciz  "T111"   # pak menu text 11, variant 1
    .asciz  "T112"   # pak menu text 11, variant 2
    .asciz  "T120"   # pak menu text 12, variant 0
    .asciz  "T121"   # pak menu text 12, variant 1
    .asciz  "T122"   # pak menu text 12, variant 2
    .asciz  "T130"   # pak menu text 13, variant 0
    .asciz  "T131"   # pak menu text 13, variant 1
    .asciz  "T132"   # pak menu text 13, variant 2
    .asciz  "T140"   # pak menu text 14, variant 0
    .asciz  "T141"   # pak menu text 14, variant 1
    .asciz  "T142"   # pak menu text 14, variant 2
    .asciz  "T150"   # pak menu text 15, variant 0
    .asciz  "T151"   # pak menu text 15, variant 1
    .asciz  "T152"   # pak menu text 15, variant 2
    .asciz  "T160"   # pak menu text 16, variant 0
    .asciz  "T161"   # pak menu text 16, variant 1
    .asciz  "T162"   # pak menu text 16, variant 2
    .asciz  "T170"   # pak menu text 17, variant 0
    .asciz  "T171"   # pak menu text 17, variant 1
    .asciz  "T172"   # pak menu text 17, variant 2
    .asciz  "T180"   # pak menu text 18, variant 0
    .asciz  "T181"   # pak menu text 18, variant 1
    .asciz  "T182"   # pak menu text 18, variant 2
    .asciz  "T190"   # pak menu text 19, variant 0
    .asciz  "T191"   # pak menu text 19, variant 1
    .asciz  "T192"   # pak menu text 19, variant 2
    .asciz  "T200"   # pak menu text 20, variant 0
    .asciz  "T201"   # pak menu text 20, variant 1
    .asciz  "T202"   # pak menu text 20, variant 2
    .asciz  "T210"   # pak menu text 21, variant 0
    .asciz  "T211"   # pak menu text 21, variant 1
    .asciz  "T212"   # pak menu text 21, variant 2
    .asciz  "T220"   # pak menu text 22, variant 0
    .asciz  "T221"   # pak menu text 22, variant 1
    .asciz  "T222"   # pak menu text 22, variant 2
    .asciz  "T230"   # pak menu text 23, variant 0
    .asciz  "T231"   # pak menu text 23, variant 1
    .asciz  "T232"   # pak menu text 23, variant 2
    .asciz  "T240"   # pak menu text 24, variant 0
    .asciz  "T241"   # pak menu text 24, variant 1
    .asciz  "T242"   # pak menu text 24, variant 2
    .asciz  "T250"   # pak menu text 25, variant 0
    .asciz  "T251"   # pak menu text 25, variant 1
    .asciz  "T252"   # pak menu text 25, variant 2
    .asciz  "T260"   # pak menu text 26, variant 0
    .asciz  "T261"   # pak menu text 26, variant 1
    .asciz  "T262"   # pak menu text 26, variant 2
    .asciz  "T270"   # pak menu text 27, variant 0
    .asciz  "T271"   # pak menu text 27, variant 1
    .asciz  "T272"   # pak menu text 27, variant 2
    .asciz  "T280"   # pak menu text 28, variant 0
    .asciz  "T281"   # pak menu text 28, variant 1
    .asciz  "T282"   # pak menu text 28, variant 2
    .asciz  "T290"   # pak menu text 29, variant 0
    .asciz  "T291"   # pak menu text 29, variant 1
    .asciz  "T292"   # pak menu text 29, variant 2
    .asciz  "T300"   # pak menu text 30, variant 0
    .asciz  "T301"   # pak menu text 30, variant 1
    .asciz  "T302"   # pak menu text 30, variant 2
    .asciz  "T310"   # pak menu text 31, variant 0
    .asciz  "T311"   # pak menu text 31, variant 1
    .asciz  "T312"   # pak menu text 31, variant 2
    .asciz  "T320"   # pak menu text 32, variant 0
    .asciz  "T321"   # pak menu text 32, variant 1
    .asciz  "T322"   # pak menu text 32, variant 2
    .asciz  "T330"   # pak menu text 33, variant 0
    .asciz  "T331"   # pak menu text 33, variant 1
    .asciz  "T332"   # pak menu text 33, variant 2
    .asciz  "T340"   # pak menu text 34, variant 0
    .asciz  "T341"   # pak menu text 34, variant 1
    .asciz  "T342"   # pak menu text 34, variant 2
    .org    0x1EA40 - 0x1B470
    .half   5   # pak menu entry: items
    .half   0
    .half   0   # current item
    .half   0
    .word   module_entry + 0x1EA50   # items
    .half   40   # pak menu position: x
    .half   37   # y, the lines' base
    .half   0   # pak menu item 0: kind
    .half   1   # state
    .half   181   # handler
    .half   0
    .word   module_entry + 0x1E800
    .word   module_entry + 0x1E805
    .word   module_entry + 0x1E80A
    .half   0   # pak menu item 1: kind
    .half   1   # state
    .half   178   # handler
    .half   0
    .word   module_entry + 0x1E80F
    .word   module_entry + 0x1E814
    .word   module_entry + 0x1E819
    .half   0   # pak menu item 2: kind
    .half   1   # state
    .half   184   # handler
    .half   0
    .word   module_entry + 0x1E81E
    .word   module_entry + 0x1E823
    .word   module_entry + 0x1E828
    .half   0   # pak menu item 3: kind
    .half   1   # state
    .half   185   # handler
    .half   0
    .word   module_entry + 0x1E82D
    .word   module_entry + 0x1E832
    .word   module_entry + 0x1E837
    .half   0   # pak menu item 4: kind
    .half   1   # state
    .half   179   # handler
    .half   0
    .word   module_entry + 0x1E83C
    .word   module_entry + 0x1E841
    .word   module_entry + 0x1E846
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
    .org    0x1EE48 - 0x1B470
    .asciz  "A%s"   # 0x1EE48: cheat row format, item 2
    .org    0x1EE4C - 0x1B470
    .asciz  "B%s"   # 0x1EE4C: cheat row format, item 3
    .org    0x1EE50 - 0x1B470
    .asciz  "C%s"   # 0x1EE50: cheat row format, item 4
    .org    0x1EE54 - 0x1B470
    .asciz  "D%s"   # 0x1EE54: cheat row format, item 5
    .org    0x1EE58 - 0x1B470
    .asciz  "E%s"   # 0x1EE58: cheat row format, item 6
    .org    0x1EE5C - 0x1B470
    .asciz  "F%s"   # 0x1EE5C: cheat row format, item 7
    .org    0x1EE60 - 0x1B470
    .asciz  "G%s"   # 0x1EE60: cheat row format, item 8
    .org    0x1EE64 - 0x1B470
    .asciz  "H%s"   # 0x1EE64: cheat row format, item 9
    .org    0x1EE68 - 0x1B470
    .asciz  "I%s"   # 0x1EE68: cheat row format, item 10
    .org    0x1EE6C - 0x1B470
    .asciz  "J%s"   # 0x1EE6C: cheat row format, item 11
    .org    0x1EE70 - 0x1B470
    .asciz  "K%s"   # 0x1EE70: cheat row format, item 12
    .org    0x1EE74 - 0x1B470
    .asciz  "L%s"   # 0x1EE74: cheat row format, item 13
    .org    0x1EE78 - 0x1B470
    .asciz  "M%s"   # 0x1EE78: cheat row format, item 14
    .org    0x1EE7C - 0x1B470
    .asciz  "N%s"   # 0x1EE7C: cheat row format, item 15
    .org    0x1EE80 - 0x1B470
    .asciz  "O%s"   # 0x1EE80: cheat row format, item 16
    .org    0x1EE84 - 0x1B470
    .asciz  "P%s%d"   # 0x1EE84: cheat row format, item 17, a sound
    .org    0x1EE8C - 0x1B470
    .asciz  "p%s"   # 0x1EE8C: cheat row format, item 17, no sound
    .org    0x1EE90 - 0x1B470
    .asciz  "R%s"   # 0x1EE90: cheat row format, item 18
    .org    0x1EE94 - 0x1B470
    .asciz  "S%s"   # 0x1EE94: cheat row format, item 19
    .org    0x1EE98 - 0x1B470
    .asciz  "FIXED"   # 0x1EE98: slct_callout1's label
    .org    0x1EEA0 - 0x1B470
    .asciz  "%s+%s"   # 0x1EEA0: slct_callout16 joins two labels
    .org    0x1EEA8 - 0x1B470
    .asciz  "A%s"   # 0x1EEA8: pak menu line format 0
    .asciz  "B%s"   # 0x1EEAC: pak menu line format 1
    .asciz  "C%s"   # 0x1EEB0: pak menu line format 2
    .asciz  "D%s"   # 0x1EEB4: pak menu line format 3
    .asciz  "E%s"   # 0x1EEB8: pak menu line format 4
    .asciz  "F%s"   # 0x1EEBC: pak menu line format 5
    .asciz  "G%s"   # 0x1EEC0: pak menu line format 6
    .asciz  "H%s"   # 0x1EEC4: pak menu line format 7
    .asciz  "I%s"   # 0x1EEC8: pak menu line format 8
    .asciz  "J%s"   # 0x1EECC: pak menu line format 9
    .asciz  "K%s"   # 0x1EED0: pak menu line format 10
    .asciz  "L%s"   # 0x1EED4: pak menu line format 11
    .asciz  "M%s"   # 0x1EED8: pak menu line format 12
    .asciz  "N%s"   # 0x1EEDC: pak menu line format 13
    .asciz  "O%s"   # 0x1EEE0: pak menu line format 14
    .asciz  "P%s"   # 0x1EEE4: pak menu line format 15
    .asciz  "Q%s"   # 0x1EEE8: pak menu line format 16
    .asciz  "R%s"   # 0x1EEEC: pak menu line format 17
    .asciz  "S%s"   # 0x1EEF0: pak menu line format 18
    .asciz  "T%s"   # 0x1EEF4: pak menu line format 19
    .asciz  "U%s"   # 0x1EEF8: pak menu line format 20
    .asciz  "V%s"   # 0x1EEFC: pak menu line format 21
    .asciz  "W%s"   # 0x1EF00: pak menu line format 22
    .asciz  "X%s"   # 0x1EF04: pak menu line format 23
    .asciz  "Y%s"   # 0x1EF08: pak menu line format 24
    .asciz  "Z%s"   # 0x1EF0C: pak menu line format 25
    .asciz  "a%s"   # 0x1EF10: pak menu line format 26
    .asciz  "b%s"   # 0x1EF14: pak menu line format 27
    .asciz  "c%s"   # 0x1EF18: pak menu line format 28
    .asciz  "d%s"   # 0x1EF1C: pak menu line format 29
    .asciz  "e%s"   # 0x1EF20: pak menu line format 30
    .asciz  "f%s"   # 0x1EF24: pak menu line format 31
    .asciz  "g%s"   # 0x1EF28: pak menu line format 32
    .asciz  "h%s"   # 0x1EF2C: pak menu line format 33
    .asciz  "i%s"   # 0x1EF30: pak menu line format 34
    .asciz  "j%s"   # 0x1EF34: pak menu line format 35
    .asciz  "k%s"   # 0x1EF38: pak menu line format 36
    .asciz  "l%s"   # 0x1EF3C: pak menu line format 37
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
    .org    0x1EF7C - 0x1B470
    .asciz  "%s.%s"   # 0x1EF7C: a note: name and extension
    .org    0x1EF84 - 0x1B470
    .asciz  "-%s"   # 0x1EF84: an empty slot
    .org    0x1EF88 - 0x1B470
    .asciz  "RTITLE"   # 0x1EF88: its width centres the right column title
    .org    0x1EF90 - 0x1B470
    .asciz  "%dp"   # 0x1EF90: a note size in pages
    .org    0x1EF94 - 0x1B470
    .asciz  "#%d"   # 0x1EF94: a slot number
    .org    0x1EF98 - 0x1B470
    .asciz  "%s %d"   # 0x1EF98: free-pages label and count
    .org    0x1EFA0 - 0x1B470
    .asciz  "%d"   # 0x1EFA0: free pages alone
    .org    0x1EFA4 - 0x1B470
    .asciz  "%s%s"   # 0x1EFA4: the delete question line
    .org    0x1EFAC - 0x1B470
    .asciz  " Y/N"   # 0x1EFAC: its argument
    .org    0x1EFB4 - 0x1B470
    .asciz  "%s:%s"   # 0x1EFB4: a note, on entering the page
    .org    0x1EFBC - 0x1B470
    .asciz  "=%s"   # 0x1EFBC: an empty slot, on entering the page
    .org    0x1EFC0 - 0x1B470
    .asciz  "TUNE SLCT"   # 0x1EFC0: the tuning panel's title
    .org    0x1EFCC - 0x1B470
    .asciz  "CAM"   # 0x1EFCC: group 1
    .org    0x1EFD0 - 0x1B470
    .asciz  "HEIGHT"   # 0x1EFD0: control 1
    .org    0x1EFD8 - 0x1B470
    .asciz  "AX"   # 0x1EFD8: control 2
    .org    0x1EFDC - 0x1B470
    .asciz  "AZ"   # 0x1EFDC: control 3
    .org    0x1EFE0 - 0x1B470
    .asciz  "AF"   # 0x1EFE0: control 4
    .org    0x1EFE4 - 0x1B470
    .asciz  "PIVX"   # 0x1EFE4: control 5
    .org    0x1EFEC - 0x1B470
    .asciz  "PIVZ"   # 0x1EFEC: control 6
    .org    0x1EFF4 - 0x1B470
    .asciz  "PIV3"   # 0x1EFF4: control 7
    .org    0x1EFFC - 0x1B470
    .asciz  "FV"   # 0x1EFFC: control 8
    .org    0x1F000 - 0x1B470
    .asciz  "SCN"   # 0x1F000: group 2
    .org    0x1F004 - 0x1B470
    .asciz  "S1"   # 0x1F004: control 9
    .org    0x1F00C - 0x1B470
    .asciz  "S2"   # 0x1F00C: control 10
    .org    0x1F014 - 0x1B470
    .asciz  "S3"   # 0x1F014: control 11
    .org    0x1F018 - 0x1B470
    .asciz  "S4"   # 0x1F018: control 12
    .org    0x1F020 - 0x1B470
    .asciz  "S5"   # 0x1F020: control 13
    .org    0x1F028 - 0x1B470
    .asciz  "S6"   # 0x1F028: control 14
    .org    0x1F030 - 0x1B470
    .asciz  "CALLOUT"   # 0x1F030: group 3
    .org    0x1F038 - 0x1B470
    .asciz  "THICKNESS"   # 0x1F038: control 15
    .org    0x1F044 - 0x1B470
    .asciz  "LEADER X"   # 0x1F044: control 16
    .org    0x1F050 - 0x1B470
    .asciz  "LEADER Y"   # 0x1F050: control 17
    .org    0x1F05C - 0x1B470
    .asciz  "H END"   # 0x1F05C: control 18
    .org    0x1F068 - 0x1B470
    .asciz  "V END"   # 0x1F068: control 19
    .org    0x1F074 - 0x1B470
    .asciz  "LABEL X"   # 0x1F074: control 20
    .org    0x1F080 - 0x1B470
    .asciz  "LABEL Y"   # 0x1F080: control 21
    .org    0x1F08C - 0x1B470
    .asciz  "S%s"   # 0x1F08C: saved, first phase
    .org    0x1F090 - 0x1B470
    .asciz  "s%s"   # 0x1F090: saved, second phase
    .org    0x1F094 - 0x1B470
    .asciz  "F%s"   # 0x1F094: not saved, first phase
    .org    0x1F098 - 0x1B470
    .asciz  "f%s"   # 0x1F098: not saved, second phase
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
    .org    0x1F4F8 - 0x1B470
    .double 231.75   # 0x1F4F8: x of the pak manager right column title
    .double 97.25   # 0x1F500: x the note sizes are centred on
    .org    0x1F5B4 - 0x1B470
    .half   1   # page pak menu: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1EA40   # entries
    .word   module_entry + 0x1EA4C   # positions
    .half   172   # update slct_updatePakMenuPage
    .half   174   # draw slct_drawPakMenuPage
    .half   176   # enter slct_rescanPak: the note looked up, the items set from the pak
    .half   0   # leave
    .word   0   # font
    .word   2   # text height, the menu line spacing and the gap of the pak lines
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
    .word   module_entry + 0x1E000   # entries
    .word   module_entry + 0x1E00C   # positions
    .half   166   # update slct_updateLayoutChoicePage
    .half   158   # draw slct_drawLayoutChoicePage
    .half   104   # enter slct_enterLayoutChoicePage
    .half   157   # leave slct_leaveLayoutChoicePage
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1F994 - 0x1B470
    .half   1   # page controls: entries
    .half   0
    .word   module_entry + 0x1F94C   # parent
    .word   module_entry + 0x1E030   # entries
    .word   module_entry + 0x1E03C   # positions
    .half   163   # update slct_updateControlsPage
    .half   164   # draw slct_drawControlsPage
    .half   162   # enter slct_enterControlsPage
    .half   165   # leave slct_leaveControlsPage
    .word   1   # font
    .word   0   # text height, the menu line spacing
    .word   1   # drawn
    .org    0x1FB58 - 0x1B470
    .half   1   # page cheat: entries
    .half   0
    .word   module_entry + 0x1F808   # parent
    .word   module_entry + 0x1DC00   # entries
    .word   module_entry + 0x1DC0C   # positions
    .half   160   # update slct_updateCheatPage
    .half   161   # draw slct_drawCheatPage
    .half   7   # enter
    .half   0   # leave
    .word   11   # font
    .word   3   # text height: the extra space between rows
    .word   0   # drawn: the page draws its own rows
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
    .half   177   # enter slct_resetLatchesHandler: a black clear of its own, as the track page's picture is gone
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
    .word   module_entry + 0x1C400   # parent: the track selection page, where B leads when no opener set another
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
    .word   module_entry + 0x1C800   # parent: its way back leads on to the arena page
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
    .word   module_entry + 0x1F5B4   # parent, the pak menu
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
    .org    0x2044C - 0x1B470
    .word   module_entry + 0x1DA00   # 0x2044C: an empty note slot, variant 0
    .word   module_entry + 0x1DA07   # 0x2044C: an empty note slot, variant 1
    .word   module_entry + 0x1DA0E   # 0x2044C: an empty note slot, variant 2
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
    .org    0x20500 - 0x1B470
    .word   module_entry + 0x1E318   # controls choice 0, variant 0
    .word   module_entry + 0x1E320   # controls choice 1, variant 0
    .word   module_entry + 0x1E328   # controls choice 0, variant 1
    .word   module_entry + 0x1E330   # controls choice 1, variant 1
    .word   module_entry + 0x1E338   # controls choice 0, variant 2
    .word   module_entry + 0x1E340   # controls choice 1, variant 2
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
    .org    0x20560 - 0x1B470
    .word   module_entry + 0x1E800   # pak menu text 0, variant 0
    .word   module_entry + 0x1E805   # pak menu text 0, variant 1
    .word   module_entry + 0x1E80A   # pak menu text 0, variant 2
    .word   module_entry + 0x1E80F   # pak menu text 1, variant 0
    .word   module_entry + 0x1E814   # pak menu text 1, variant 1
    .word   module_entry + 0x1E819   # pak menu text 1, variant 2
    .word   module_entry + 0x1E81E   # pak menu text 2, variant 0
    .word   module_entry + 0x1E823   # pak menu text 2, variant 1
    .word   module_entry + 0x1E828   # pak menu text 2, variant 2
    .word   module_entry + 0x1E82D   # pak menu text 3, variant 0
    .word   module_entry + 0x1E832   # pak menu text 3, variant 1
    .word   module_entry + 0x1E837   # pak menu text 3, variant 2
    .word   module_entry + 0x1E83C   # pak menu text 4, variant 0
    .word   module_entry + 0x1E841   # pak menu text 4, variant 1
    .word   module_entry + 0x1E846   # pak menu text 4, variant 2
    .word   module_entry + 0x1E84B   # pak menu text 5, variant 0
    .word   module_entry + 0x1E850   # pak menu text 5, variant 1
    .word   module_entry + 0x1E855   # pak menu text 5, variant 2
    .word   module_entry + 0x1E85A   # pak menu text 6, variant 0
    .word   module_entry + 0x1E85F   # pak menu text 6, variant 1
    .word   module_entry + 0x1E864   # pak menu text 6, variant 2
    .word   module_entry + 0x1E869   # pak menu text 7, variant 0
    .word   module_entry + 0x1E86E   # pak menu text 7, variant 1
    .word   module_entry + 0x1E873   # pak menu text 7, variant 2
    .word   module_entry + 0x1E878   # pak menu text 8, variant 0
    .word   module_entry + 0x1E87D   # pak menu text 8, variant 1
    .word   module_entry + 0x1E882   # pak menu text 8, variant 2
    .word   module_entry + 0x1E887   # pak menu text 9, variant 0
    .word   module_entry + 0x1E88C   # pak menu text 9, variant 1
    .word   module_entry + 0x1E891   # pak menu text 9, variant 2
    .word   module_entry + 0x1E896   # pak menu text 10, variant 0
    .word   module_entry + 0x1E89B   # pak menu text 10, variant 1
    .word   module_entry + 0x1E8A0   # pak menu text 10, variant 2
    .word   module_entry + 0x1E8A5   # pak menu text 11, variant 0
    .word   module_entry + 0x1E8AA   # pak menu text 11, variant 1
    .word   module_entry + 0x1E8AF   # pak menu text 11, variant 2
    .word   module_entry + 0x1E8B4   # pak menu text 12, variant 0
    .word   module_entry + 0x1E8B9   # pak menu text 12, variant 1
    .word   module_entry + 0x1E8BE   # pak menu text 12, variant 2
    .word   module_entry + 0x1E8C3   # pak menu text 13, variant 0
    .word   module_entry + 0x1E8C8   # pak menu text 13, variant 1
    .word   module_entry + 0x1E8CD   # pak menu text 13, variant 2
    .word   module_entry + 0x1E8D2   # pak menu text 14, variant 0
    .word   module_entry + 0x1E8D7   # pak menu text 14, variant 1
    .word   module_entry + 0x1E8DC   # pak menu text 14, variant 2
    .word   module_entry + 0x1E8E1   # pak menu text 15, variant 0
    .word   module_entry + 0x1E8E6   # pak menu text 15, variant 1
    .word   module_entry + 0x1E8EB   # pak menu text 15, variant 2
    .word   module_entry + 0x1E8F0   # pak menu text 16, variant 0
    .word   module_entry + 0x1E8F5   # pak menu text 16, variant 1
    .word   module_entry + 0x1E8FA   # pak menu text 16, variant 2
    .word   module_entry + 0x1E8FF   # pak menu text 17, variant 0
    .word   module_entry + 0x1E904   # pak menu text 17, variant 1
    .word   module_entry + 0x1E909   # pak menu text 17, variant 2
    .word   module_entry + 0x1E90E   # pak menu text 18, variant 0
    .word   module_entry + 0x1E913   # pak menu text 18, variant 1
    .word   module_entry + 0x1E918   # pak menu text 18, variant 2
    .word   module_entry + 0x1E91D   # pak menu text 19, variant 0
    .word   module_entry + 0x1E922   # pak menu text 19, variant 1
    .word   module_entry + 0x1E927   # pak menu text 19, variant 2
    .word   module_entry + 0x1E92C   # pak menu text 20, variant 0
    .word   module_entry + 0x1E931   # pak menu text 20, variant 1
    .word   module_entry + 0x1E936   # pak menu text 20, variant 2
    .word   module_entry + 0x1E93B   # pak menu text 21, variant 0
    .word   module_entry + 0x1E940   # pak menu text 21, variant 1
    .word   module_entry + 0x1E945   # pak menu text 21, variant 2
    .word   module_entry + 0x1E94A   # pak menu text 22, variant 0
    .word   module_entry + 0x1E94F   # pak menu text 22, variant 1
    .word   module_entry + 0x1E954   # pak menu text 22, variant 2
    .word   module_entry + 0x1E959   # pak menu text 23, variant 0
    .word   module_entry + 0x1E95E   # pak menu text 23, variant 1
    .word   module_entry + 0x1E963   # pak menu text 23, variant 2
    .word   module_entry + 0x1E968   # pak menu text 24, variant 0
    .word   module_entry + 0x1E96D   # pak menu text 24, variant 1
    .word   module_entry + 0x1E972   # pak menu text 24, variant 2
    .word   module_entry + 0x1E977   # pak menu text 25, variant 0
    .word   module_entry + 0x1E97C   # pak menu text 25, variant 1
    .word   module_entry + 0x1E981   # pak menu text 25, variant 2
    .word   module_entry + 0x1E986   # pak menu text 26, variant 0
    .word   module_entry + 0x1E98B   # pak menu text 26, variant 1
    .word   module_entry + 0x1E990   # pak menu text 26, variant 2
    .word   module_entry + 0x1E995   # pak menu text 27, variant 0
    .word   module_entry + 0x1E99A   # pak menu text 27, variant 1
    .word   module_entry + 0x1E99F   # pak menu text 27, variant 2
    .word   module_entry + 0x1E9A4   # pak menu text 28, variant 0
    .word   module_entry + 0x1E9A9   # pak menu text 28, variant 1
    .word   module_entry + 0x1E9AE   # pak menu text 28, variant 2
    .word   module_entry + 0x1E9B3   # pak menu text 29, variant 0
    .word   module_entry + 0x1E9B8   # pak menu text 29, variant 1
    .word   module_entry + 0x1E9BD   # pak menu text 29, variant 2
    .word   module_entry + 0x1E9C2   # pak menu text 30, variant 0
    .word   module_entry + 0x1E9C7   # pak menu text 30, variant 1
    .word   module_entry + 0x1E9CC   # pak menu text 30, variant 2
    .word   module_entry + 0x1E9D1   # pak menu text 31, variant 0
    .word   module_entry + 0x1E9D6   # pak menu text 31, variant 1
    .word   module_entry + 0x1E9DB   # pak menu text 31, variant 2
    .word   module_entry + 0x1E9E0   # pak menu text 32, variant 0
    .word   module_entry + 0x1E9E5   # pak menu text 32, variant 1
    .word   module_entry + 0x1E9EA   # pak menu text 32, variant 2
    .word   module_entry + 0x1E9EF   # pak menu text 33, variant 0
    .word   module_entry + 0x1E9F4   # pak menu text 33, variant 1
    .word   module_entry + 0x1E9F9   # pak menu text 33, variant 2
    .word   module_entry + 0x1E9FE   # pak menu text 34, variant 0
    .word   module_entry + 0x1EA03   # pak menu text 34, variant 1
    .word   module_entry + 0x1EA08   # pak menu text 34, variant 2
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
    .org    0x20740 - 0x1B470
    .word   module_entry + 0x1DA15   # 0x20740: no usable pak, variant 0
    .word   module_entry + 0x1DA1C   # 0x20740: no usable pak, variant 1
    .word   module_entry + 0x1DA23   # 0x20740: no usable pak, variant 2
    .word   module_entry + 0x1DA2A   # 0x2074C: message, first phase, variant 0
    .word   module_entry + 0x1DA2F   # 0x2074C: message, first phase, variant 1
    .word   module_entry + 0x1DA34   # 0x2074C: message, first phase, variant 2
    .word   module_entry + 0x1DA39   # 0x20758: saved, second phase, variant 0
    .word   module_entry + 0x1DA40   # 0x20758: saved, second phase, variant 1
    .word   module_entry + 0x1DA47   # 0x20758: saved, second phase, variant 2
    .word   module_entry + 0x1DA4E   # 0x20764: not saved, second phase, variant 0
    .word   module_entry + 0x1DA57   # 0x20764: not saved, second phase, variant 1
    .word   module_entry + 0x1DA60   # 0x20764: not saved, second phase, variant 2
    .word   module_entry + 0x1DA69   # 0x20770: controller-pak page title, variant 0
    .word   module_entry + 0x1DA71   # 0x20770: controller-pak page title, variant 1
    .word   module_entry + 0x1DA79   # 0x20770: controller-pak page title, variant 2
    .word   module_entry + 0x1DA81   # 0x2077C: its top line, variant 0
    .word   module_entry + 0x1DA89   # 0x2077C: its top line, variant 1
    .word   module_entry + 0x1DA91   # 0x2077C: its top line, variant 2
    .word   module_entry + 0x1DA99   # 0x20788: its middle line, variant 0
    .word   module_entry + 0x1DAA1   # 0x20788: its middle line, variant 1
    .word   module_entry + 0x1DAA9   # 0x20788: its middle line, variant 2
    .word   module_entry + 0x1DAB1   # 0x20794: its bottom line, variant 0
    .word   module_entry + 0x1DAB9   # 0x20794: its bottom line, variant 1
    .word   module_entry + 0x1DAC1   # 0x20794: its bottom line, variant 2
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
    .org    0x20854 - 0x1B470
    .word   module_entry + 0x1DDAC   # 0x20854: cheat list 0 header, variant 0
    .word   module_entry + 0x1DDB0   # 0x20858: cheat list 1 header, variant 0
    .word   module_entry + 0x1DDB4   # 0x2085C: cheat list 0 header, variant 1
    .word   module_entry + 0x1DDB8   # 0x20860: cheat list 1 header, variant 1
    .word   module_entry + 0x1DDBC   # 0x20864: cheat list 0 header, variant 2
    .word   module_entry + 0x1DDC0   # 0x20868: cheat list 1 header, variant 2
    .word   module_entry + 0x1DDC4   # 0x2086C: cheat value texts, 8 a variant
    .word   module_entry + 0x1DDC6
    .word   module_entry + 0x1DDC8
    .word   module_entry + 0x1DDCA
    .word   module_entry + 0x1DDCC
    .word   module_entry + 0x1DDCE
    .word   module_entry + 0x1DDD0
    .word   module_entry + 0x1DDD2
    .word   module_entry + 0x1DDD4
    .word   module_entry + 0x1DDD6
    .word   module_entry + 0x1DDD8
    .word   module_entry + 0x1DDDA
    .word   module_entry + 0x1DDDC
    .word   module_entry + 0x1DDDE
    .word   module_entry + 0x1DDE0
    .word   module_entry + 0x1DDE2
    .word   module_entry + 0x1DDE4
    .word   module_entry + 0x1DDE6
    .word   module_entry + 0x1DDE8
    .word   module_entry + 0x1DDEA
    .word   module_entry + 0x1DDEC
    .word   module_entry + 0x1DDEE
    .word   module_entry + 0x1DDF0
    .word   module_entry + 0x1DDF2
    .word   module_entry + 0x1DDF4   # 0x208CC: cheat value texts, 4 a variant
    .word   module_entry + 0x1DDF6
    .word   module_entry + 0x1DDF8
    .word   module_entry + 0x1DDFA
    .word   module_entry + 0x1DDFC
    .word   module_entry + 0x1DDFE
    .word   module_entry + 0x1DE00
    .word   module_entry + 0x1DE02
    .word   module_entry + 0x1DE04
    .word   module_entry + 0x1DE06
    .word   module_entry + 0x1DE08
    .word   module_entry + 0x1DE0A
    .word   module_entry + 0x1DE0C   # 0x208FC: cheat value texts, 4 a variant
    .word   module_entry + 0x1DE0E
    .word   module_entry + 0x1DE10
    .word   module_entry + 0x1DE12
    .word   module_entry + 0x1DE14
    .word   module_entry + 0x1DE16
    .word   module_entry + 0x1DE18
    .word   module_entry + 0x1DE1A
    .word   module_entry + 0x1DE1C
    .word   module_entry + 0x1DE1E
    .word   module_entry + 0x1DE20
    .word   module_entry + 0x1DE22
    .word   module_entry + 0x1DE24   # 0x2092C: cheat value texts, 9 a variant
    .word   module_entry + 0x1DE26
    .word   module_entry + 0x1DE28
    .word   module_entry + 0x1DE2A
    .word   module_entry + 0x1DE2C
    .word   module_entry + 0x1DE2E
    .word   module_entry + 0x1DE30
    .word   module_entry + 0x1DE32
    .word   module_entry + 0x1DE34
    .word   module_entry + 0x1DE36
    .word   module_entry + 0x1DE38
    .word   module_entry + 0x1DE3A
    .word   module_entry + 0x1DE3C
    .word   module_entry + 0x1DE3E
    .word   module_entry + 0x1DE40
    .word   module_entry + 0x1DE42
    .word   module_entry + 0x1DE44
    .word   module_entry + 0x1DE46
    .word   module_entry + 0x1DE48
    .word   module_entry + 0x1DE4A
    .word   module_entry + 0x1DE4C
    .word   module_entry + 0x1DE4E
    .word   module_entry + 0x1DE50
    .word   module_entry + 0x1DE52
    .word   module_entry + 0x1DE54
    .word   module_entry + 0x1DE56
    .word   module_entry + 0x1DE58
    .word   module_entry + 0x1DE5A   # 0x20998: cheat value texts, 7 a variant
    .word   module_entry + 0x1DE5C
    .word   module_entry + 0x1DE5E
    .word   module_entry + 0x1DE60
    .word   module_entry + 0x1DE62
    .word   module_entry + 0x1DE64
    .word   module_entry + 0x1DE66
    .word   module_entry + 0x1DE68
    .word   module_entry + 0x1DE6A
    .word   module_entry + 0x1DE6C
    .word   module_entry + 0x1DE6E
    .word   module_entry + 0x1DE70
    .word   module_entry + 0x1DE72
    .word   module_entry + 0x1DE74
    .word   module_entry + 0x1DE76
    .word   module_entry + 0x1DE78
    .word   module_entry + 0x1DE7A
    .word   module_entry + 0x1DE7C
    .word   module_entry + 0x1DE7E
    .word   module_entry + 0x1DE80
    .word   module_entry + 0x1DE82
    .word   module_entry + 0x1DE84   # 0x209EC: cheat value texts, 2 a variant
    .word   module_entry + 0x1DE86
    .word   module_entry + 0x1DE88
    .word   module_entry + 0x1DE8A
    .word   module_entry + 0x1DE8C
    .word   module_entry + 0x1DE8E
    .word   module_entry + 0x1DE90   # 0x20A04: cheat value texts, 2 a variant
    .word   module_entry + 0x1DE92
    .word   module_entry + 0x1DE94
    .word   module_entry + 0x1DE96
    .word   module_entry + 0x1DE98
    .word   module_entry + 0x1DE9A
    .word   module_entry + 0x1DE9C   # 0x20A1C: cheat value texts, 4 a variant
    .word   module_entry + 0x1DE9E
    .word   module_entry + 0x1DEA0
    .word   module_entry + 0x1DEA2
    .word   module_entry + 0x1DEA4
    .word   module_entry + 0x1DEA6
    .word   module_entry + 0x1DEA8
    .word   module_entry + 0x1DEAA
    .word   module_entry + 0x1DEAC
    .word   module_entry + 0x1DEAE
    .word   module_entry + 0x1DEB0
    .word   module_entry + 0x1DEB2
    .word   module_entry + 0x1DEB4   # 0x20A4C: cheat value texts, 4 a variant
    .word   module_entry + 0x1DEB6
    .word   module_entry + 0x1DEB8
    .word   module_entry + 0x1DEBA
    .word   module_entry + 0x1DEBC
    .word   module_entry + 0x1DEBE
    .word   module_entry + 0x1DEC0
    .word   module_entry + 0x1DEC2
    .word   module_entry + 0x1DEC4
    .word   module_entry + 0x1DEC6
    .word   module_entry + 0x1DEC8
    .word   module_entry + 0x1DECA
    .org    0x20A7C - 0x1B470
    .word   module_entry + 0x1E168   # button name 0, variant 0
    .word   module_entry + 0x1E170   # button name 1, variant 0
    .word   module_entry + 0x1E178   # button name 2, variant 0
    .word   module_entry + 0x1E180   # button name 3, variant 0
    .word   module_entry + 0x1E188   # button name 4, variant 0
    .word   module_entry + 0x1E190   # button name 5, variant 0
    .word   module_entry + 0x1E198   # button name 6, variant 0
    .word   module_entry + 0x1E1A0   # button name 7, variant 0
    .word   module_entry + 0x1E1A8   # button name 8, variant 0
    .word   module_entry + 0x1E1B0   # button name 9, variant 0
    .word   module_entry + 0x1E1B8   # button name 10, variant 0
    .word   module_entry + 0x1E1C0   # button name 11, variant 0
    .word   module_entry + 0x1E1C8   # button name 12, variant 0
    .word   module_entry + 0x1E1D0   # button name 13, variant 0
    .word   module_entry + 0x1E1D8   # button name 14, variant 0
    .word   module_entry + 0x1E1E0   # button name 0, variant 1
    .word   module_entry + 0x1E1E8   # button name 1, variant 1
    .word   module_entry + 0x1E1F0   # button name 2, variant 1
    .word   module_entry + 0x1E1F8   # button name 3, variant 1
    .word   module_entry + 0x1E200   # button name 4, variant 1
    .word   module_entry + 0x1E208   # button name 5, variant 1
    .word   module_entry + 0x1E210   # button name 6, variant 1
    .word   module_entry + 0x1E218   # button name 7, variant 1
    .word   module_entry + 0x1E220   # button name 8, variant 1
    .word   module_entry + 0x1E228   # button name 9, variant 1
    .word   module_entry + 0x1E230   # button name 10, variant 1
    .word   module_entry + 0x1E238   # button name 11, variant 1
    .word   module_entry + 0x1E240   # button name 12, variant 1
    .word   module_entry + 0x1E248   # button name 13, variant 1
    .word   module_entry + 0x1E250   # button name 14, variant 1
    .word   module_entry + 0x1E258   # button name 0, variant 2
    .word   module_entry + 0x1E260   # button name 1, variant 2
    .word   module_entry + 0x1E268   # button name 2, variant 2
    .word   module_entry + 0x1E270   # button name 3, variant 2
    .word   module_entry + 0x1E278   # button name 4, variant 2
    .word   module_entry + 0x1E280   # button name 5, variant 2
    .word   module_entry + 0x1E288   # button name 6, variant 2
    .word   module_entry + 0x1E290   # button name 7, variant 2
    .word   module_entry + 0x1E298   # button name 8, variant 2
    .word   module_entry + 0x1E2A0   # button name 9, variant 2
    .word   module_entry + 0x1E2A8   # button name 10, variant 2
    .word   module_entry + 0x1E2B0   # button name 11, variant 2
    .word   module_entry + 0x1E2B8   # button name 12, variant 2
    .word   module_entry + 0x1E2C0   # button name 13, variant 2
    .word   module_entry + 0x1E2C8   # button name 14, variant 2
    .word   module_entry + 0x1E2D0   # control prompt 0, variant 0
    .word   module_entry + 0x1E2D8   # control prompt 1, variant 0
    .word   module_entry + 0x1E2E0   # control prompt 2, variant 0
    .word   module_entry + 0x1E2E8   # control prompt 0, variant 1
    .word   module_entry + 0x1E2F0   # control prompt 1, variant 1
    .word   module_entry + 0x1E2F8   # control prompt 2, variant 1
    .word   module_entry + 0x1E300   # control prompt 0, variant 2
    .word   module_entry + 0x1E308   # control prompt 1, variant 2
    .word   module_entry + 0x1E310   # control prompt 2, variant 2
    .org    0x20B54 - 0x1B470
    .word   module_entry + 0x1DECC   # 0x20B54: cheat value texts, 3 a variant
    .word   module_entry + 0x1DECE
    .word   module_entry + 0x1DED0
    .word   module_entry + 0x1DED2
    .word   module_entry + 0x1DED4
    .word   module_entry + 0x1DED6
    .word   module_entry + 0x1DED8
    .word   module_entry + 0x1DEDA
    .word   module_entry + 0x1DEDC
    .word   module_entry + 0x1DEDE   # 0x20B78: cheat value texts, 3 a variant
    .word   module_entry + 0x1DEE0
    .word   module_entry + 0x1DEE2
    .word   module_entry + 0x1DEE4
    .word   module_entry + 0x1DEE6
    .word   module_entry + 0x1DEE8
    .word   module_entry + 0x1DEEA
    .word   module_entry + 0x1DEEC
    .word   module_entry + 0x1DEEE
    .word   module_entry + 0x1DEF0   # 0x20B9C: cheat value texts, 7 a variant
    .word   module_entry + 0x1DEF2
    .word   module_entry + 0x1DEF4
    .word   module_entry + 0x1DEF6
    .word   module_entry + 0x1DEF8
    .word   module_entry + 0x1DEFA
    .word   module_entry + 0x1DEFC
    .word   module_entry + 0x1DEFE
    .word   module_entry + 0x1DF00
    .word   module_entry + 0x1DF02
    .word   module_entry + 0x1DF04
    .word   module_entry + 0x1DF06
    .word   module_entry + 0x1DF08
    .word   module_entry + 0x1DF0A
    .word   module_entry + 0x1DF0C
    .word   module_entry + 0x1DF0E
    .word   module_entry + 0x1DF10
    .word   module_entry + 0x1DF12
    .word   module_entry + 0x1DF14
    .word   module_entry + 0x1DF16
    .word   module_entry + 0x1DF18
    .word   module_entry + 0x1DF1A   # 0x20BF0: cheat value texts, 5 a variant
    .word   module_entry + 0x1DF1C
    .word   module_entry + 0x1DF1E
    .word   module_entry + 0x1DF20
    .word   module_entry + 0x1DF22
    .word   module_entry + 0x1DF24
    .word   module_entry + 0x1DF26
    .word   module_entry + 0x1DF28
    .word   module_entry + 0x1DF2A
    .word   module_entry + 0x1DF2C
    .word   module_entry + 0x1DF2E
    .word   module_entry + 0x1DF30
    .word   module_entry + 0x1DF32
    .word   module_entry + 0x1DF34
    .word   module_entry + 0x1DF36
    .word   module_entry + 0x1DF38   # 0x20C2C: cheat value texts, 3 a variant
    .word   module_entry + 0x1DF3A
    .word   module_entry + 0x1DF3C
    .word   module_entry + 0x1DF3E
    .word   module_entry + 0x1DF40
    .word   module_entry + 0x1DF42
    .word   module_entry + 0x1DF44
    .word   module_entry + 0x1DF46
    .word   module_entry + 0x1DF48
    .word   module_entry + 0x1DF4A   # 0x20C50: cheat value texts, 2 a variant
    .word   module_entry + 0x1DF4C
    .word   module_entry + 0x1DF4E
    .word   module_entry + 0x1DF50
    .word   module_entry + 0x1DF52
    .word   module_entry + 0x1DF54
    .word   module_entry + 0x1DF56   # 0x20C68: cheat value texts, 2 a variant
    .word   module_entry + 0x1DF58
    .word   module_entry + 0x1DF5A
    .word   module_entry + 0x1DF5C
    .word   module_entry + 0x1DF5E
    .word   module_entry + 0x1DF60
    .word   module_entry + 0x1DF62   # 0x20C80: cheat value texts, 3 a variant
    .word   module_entry + 0x1DF64
    .word   module_entry + 0x1DF66
    .word   module_entry + 0x1DF68
    .word   module_entry + 0x1DF6A
    .word   module_entry + 0x1DF6C
    .word   module_entry + 0x1DF6E
    .word   module_entry + 0x1DF70
    .word   module_entry + 0x1DF72
    .org    0x20CA4 - 0x1B470
    .word   module_entry + 0x1DAC9   # 0x20CA4: left column title, variant 0
    .word   module_entry + 0x1DACF   # 0x20CA4: left column title, variant 1
    .word   module_entry + 0x1DAD5   # 0x20CA4: left column title, variant 2
    .word   module_entry + 0x1DADB   # 0x20CB0: right column title, variant 0
    .word   module_entry + 0x1DAE2   # 0x20CB0: right column title, variant 1
    .word   module_entry + 0x1DAE9   # 0x20CB0: right column title, variant 2
    .word   module_entry + 0x1DAF0   # 0x20CBC: first hint line, variant 0
    .word   module_entry + 0x1DAF6   # 0x20CBC: first hint line, variant 1
    .word   module_entry + 0x1DAFC   # 0x20CBC: first hint line, variant 2
    .word   module_entry + 0x1DB02   # 0x20CC8: second hint line, variant 0
    .word   module_entry + 0x1DB09   # 0x20CC8: second hint line, variant 1
    .word   module_entry + 0x1DB10   # 0x20CC8: second hint line, variant 2
    .word   module_entry + 0x1DB17   # 0x20CD4: free-pages label, variant 0
    .word   module_entry + 0x1DB1D   # 0x20CD4: free-pages label, variant 1
    .word   module_entry + 0x1DB23   # 0x20CD4: free-pages label, variant 2
    .word   module_entry + 0x1DB29   # 0x20CE0: the delete question, variant 0
    .word   module_entry + 0x1DB31   # 0x20CE0: the delete question, variant 1
    .word   module_entry + 0x1DB39   # 0x20CE0: the delete question, variant 2
    .word   module_entry + 0x1DB41   # 0x20CEC: its width places the answers, variant 0
    .word   module_entry + 0x1DB47   # 0x20CEC: its width places the answers, variant 1
    .word   module_entry + 0x1DB4D   # 0x20CEC: its width places the answers, variant 2
    # 0x20CF8: the answers
    .word   module_entry + 0x1DB53   # delete answer, variant 0
    .word   module_entry + 0x1DB62   # keep answer, variant 0
    .word   module_entry + 0x1DB58   # delete answer, variant 1
    .word   module_entry + 0x1DB66   # keep answer, variant 1
    .word   module_entry + 0x1DB5D   # delete answer, variant 2
    .word   module_entry + 0x1DB6A   # keep answer, variant 2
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
    .word   0   # 0x20DF4: arena index: the first arena, open in a fresh save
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
    .org    0x20E18 - 0x1B470
    .word   13   # 0x20E18: the pak note to delete (an unusual leftover)
    .org    0x20E1C - 0x1B470
    .word   0   # 0x20E1C: no delete question shown
    .org    0x20E20 - 0x1B470
    .float  0.0   # 0x20E20: camera yaw
    .org    0x20E24 - 0x1B470
    .word   -1   # 0x20E24: the game's note found on entering the pak pages, none
    .word   -1   # 0x20E28: the full-pak error, none
    .org    0x20E2C - 0x1B470
    .word   -1   # 0x20E2C: title sprite
    .word   -1   # title sprite
    .org    0x20E48 - 0x1B470
    .half   0   # 0x20E48: the options toggle
    .org    0x20E4C - 0x1B470
    .word   0   # 0x20E4C: the pak pages' message, none
    .float  0.0   # 0x20E50: its timer
    .org    0x20E5C - 0x1B470
    .float  42.625   # 0x20E5C: the tuning panel's control 8 starts here
    .org    0x20E60 - 0x1B470
    .word   1   # 0x20E60: the cheat list shown first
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
    .word   module_entry + 0x437C   # handler 142 slct_stepCheatList
    .word   module_entry + 0x45F4   # handler 143 slct_stepCheat1
    .word   module_entry + 0x4620   # handler 144 slct_stepCheat2
    .word   module_entry + 0x464C   # handler 145 slct_stepCheat3
    .word   module_entry + 0x4728   # handler 146 slct_stepCheat8
    .word   module_entry + 0x4754   # handler 147 slct_stepCheat9
    .word   module_entry + 0x4780   # handler 148 slct_stepCheat10
    .word   module_entry + 0x47D8   # handler 149 slct_stepCheat12
    .word   module_entry + 0x4804   # handler 150 slct_stepCheat13
    .word   module_entry + 0x4830   # handler 151 slct_stepCheat14
    .word   module_entry + 0x485C   # handler 152 slct_stepCheat15
    .word   module_entry + 0x4A8C   # handler 153 slct_stepCheat16
    .word   module_entry + 0x4ACC   # handler 154 slct_stepCheat17
    .word   module_entry + 0x4AF8   # handler 155 slct_stepCheat18
    .word   module_entry + 0xB144   # handler 156 slct_drawPlayerReady
    .word   module_entry + 0xD488   # handler 157 slct_leaveLayoutChoicePage
    .word   module_entry + 0xD514   # handler 158 slct_drawLayoutChoicePage
    .word   module_entry + 0xD8B4   # handler 159 slct_findActionOfMask
    .word   module_entry + 0xD98C   # handler 160 slct_updateCheatPage
    .word   module_entry + 0xDB80   # handler 161 slct_drawCheatPage
    .word   module_entry + 0xDF00   # handler 162 slct_enterControlsPage
    .word   module_entry + 0xDF80   # handler 163 slct_updateControlsPage
    .word   module_entry + 0xE000   # handler 164 slct_drawControlsPage
    .word   module_entry + 0xE080   # handler 165 slct_leaveControlsPage
    .word   module_entry + 0xE100   # handler 166 slct_updateLayoutChoicePage
    .word   module_entry + 0x10864   # handler 167 slct_emptyHandler2A
    .word   module_entry + 0x10870   # handler 168 slct_emptyHandler2B
    .word   module_entry + 0x1087C   # handler 169 slct_emptyHandlerA
    .word   module_entry + 0x10884   # handler 170 slct_emptyHandlerB
    .word   module_entry + 0x10AA8   # handler 171 slct_drawCallouts
    .word   module_entry + 0x11870   # handler 172 slct_updatePakMenuPage
    .word   module_entry + 0x11B9C   # handler 173 slct_refreshPakMenu
    .word   module_entry + 0x11F40   # handler 174 slct_drawPakMenuPage
    .word   module_entry + 0x133E0   # handler 175 slct_onPakChanged
    .word   module_entry + 0x13418   # handler 176 slct_rescanPak
    .word   module_entry + 0x134F4   # handler 177 slct_resetLatchesHandler
    .word   module_entry + 0x1351C   # handler 178 slct_pakSaveAction
    .word   module_entry + 0x13568   # handler 179 slct_toPage20218
    .word   module_entry + 0x13594   # handler 180 slct_createSaveNote
    .word   module_entry + 0x136CC   # handler 181 slct_loadSaveNote
    .word   module_entry + 0x17800   # handler 182 slct_writeSaveNote
    .word   module_entry + 0x17880   # handler 183 slct_readSaveNote
    .word   module_entry + 0x17900   # handler 184 slct_repairPak
    .word   module_entry + 0x17980   # handler 185 slct_clearPakError
    .word   module_entry + 0x17A00   # handler 186 slct_deletePakNote
    .word   module_entry + 0x17A80   # handler 187 slct_enterPakManagerPage
    .word   module_entry + 0x17B00   # handler 188 slct_gotoPakManagerPage
    .word   module_entry + 0x17B80   # handler 189 slct_updatePakManagerPage
    .word   module_entry + 0x17C00   # handler 190 slct_drawPakManagerPage
    .word   module_entry + 0x17C80   # handler 191 slct_askDeletePakNote
    .word   module_entry + 0x18800   # handler 192 slct_buildTuningPanel
    .word   module_entry + 0x19580   # handler 193 slct_enterPakCheck
    .word   module_entry + 0x19600   # handler 194 slct_openPakMenuPage
    .word   module_entry + 0x19680   # handler 195 slct_updatePakPage
    .word   module_entry + 0x19700   # handler 196 slct_drawPakPage
    .word   module_entry + 0x1AC00   # handler 197 slct_writeTestNotes
    .word   module_entry + 0x3AC8   # handler 198 slct_openCarSelect
    .word   module_entry + 0xCA50   # handler 199 slct_chooseModeByStep
    .word   module_entry + 0x17C8   # handler 200
    .word   module_entry + 0x17C8   # handler 201
    .word   module_entry + 0x2D7C   # handler 202
    .word   module_entry + 0x2F30   # handler 203
    .word   module_entry + 0x39B0   # handler 204
    .word   module_entry + 0x2D7C   # handler 205
    .word   module_entry + 0x2F80   # handler 206: select action 4, the arena page's: slct_requestState6
    .word   module_entry + 0x2D7C   # handler 207
    .word   module_entry + 0x2D7C   # handler 208
    .word   module_entry + 0x2D7C   # handler 209
    .word   module_entry + 0x15AA0   # handler 210: select action 8, the run start at full black: slct_setIntroState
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
    .org    0x21700 - 0x1B470
    .word   0x0010   # 0x21700: callout 0: button mask
    .word   module_entry + 0x11204   # slct_callout2
    .word   0x0001   # callout 1: button mask
    .word   module_entry + 0x11250   # slct_callout3
    .word   0x2010   # callout 2: button mask
    .word   module_entry + 0x1129C   # slct_callout4
    .word   0x4000   # callout 3: button mask
    .word   module_entry + 0x112D8   # slct_callout5
    .word   0x0004   # callout 4: button mask
    .word   module_entry + 0x11324   # slct_callout6
    .word   0x0800   # callout 5: button mask
    .word   module_entry + 0x11370   # slct_callout7
    .word   0x8000   # callout 6: button mask
    .word   module_entry + 0x113BC   # slct_callout8
    .word   0x0002   # callout 7: button mask
    .word   module_entry + 0x11408   # slct_callout9
    .word   0x0020   # callout 8: button mask
    .word   module_entry + 0x11454   # slct_callout10
    .word   0x0008   # callout 9: button mask
    .word   module_entry + 0x114A0   # slct_callout11
    .word   0x1000   # callout 10: button mask
    .word   module_entry + 0x114DC   # slct_callout12
    .word   0x0100   # callout 11: button mask
    .word   module_entry + 0x11528   # slct_callout13
    .word   0x0200   # callout 12: button mask
    .word   module_entry + 0x11574   # slct_callout14
    # 0x21768: the button of each button index, in the order a capture looks for presses (L, up,
    # left, down, right, Z, C-left, R, C-up, C-right, C-down, A, B); START has none.
    .word   0x0020, 0x0800, 0x0200, 0x0400, 0x0100, 0x2000, 0x0002
    .word   0x0010, 0x0008, 0x0001, 0x0004, 0x8000, 0x4000
    # 0x2179C: the default layout, a button index per action (throttle A, brake B, C-down, shift
    # up R, shift down Z, horn C-right, then C-up, C-left and L), then the two fixed rows (left, right).
    .word   11, 12, 10, 7, 5, 9, 8, 6, 0
    .word   2, 4
    .org    0x217C8 - 0x1B470
    .word   module_entry + 0x1E060   # control label 0, variant 0
    .word   module_entry + 0x1E068   # control label 1, variant 0
    .word   module_entry + 0x1E070   # control label 2, variant 0
    .word   module_entry + 0x1E078   # control label 3, variant 0
    .word   module_entry + 0x1E080   # control label 4, variant 0
    .word   module_entry + 0x1E088   # control label 5, variant 0
    .word   module_entry + 0x1E090   # control label 6, variant 0
    .word   module_entry + 0x1E098   # control label 7, variant 0
    .word   module_entry + 0x1E0A0   # control label 8, variant 0
    .word   module_entry + 0x1E0A8   # control label 9, variant 0
    .word   module_entry + 0x1E0B0   # control label 10, variant 0
    .word   module_entry + 0x1E0B8   # control label 0, variant 1
    .word   module_entry + 0x1E0C0   # control label 1, variant 1
    .word   module_entry + 0x1E0C8   # control label 2, variant 1
    .word   module_entry + 0x1E0D0   # control label 3, variant 1
    .word   module_entry + 0x1E0D8   # control label 4, variant 1
    .word   module_entry + 0x1E0E0   # control label 5, variant 1
    .word   module_entry + 0x1E0E8   # control label 6, variant 1
    .word   module_entry + 0x1E0F0   # control label 7, variant 1
    .word   module_entry + 0x1E0F8   # control label 8, variant 1
    .word   module_entry + 0x1E100   # control label 9, variant 1
    .word   module_entry + 0x1E108   # control label 10, variant 1
    .word   module_entry + 0x1E110   # control label 0, variant 2
    .word   module_entry + 0x1E118   # control label 1, variant 2
    .word   module_entry + 0x1E120   # control label 2, variant 2
    .word   module_entry + 0x1E128   # control label 3, variant 2
    .word   module_entry + 0x1E130   # control label 4, variant 2
    .word   module_entry + 0x1E138   # control label 5, variant 2
    .word   module_entry + 0x1E140   # control label 6, variant 2
    .word   module_entry + 0x1E148   # control label 7, variant 2
    .word   module_entry + 0x1E150   # control label 8, variant 2
    .word   module_entry + 0x1E158   # control label 9, variant 2
    .word   module_entry + 0x1E160   # control label 10, variant 2
    .word   0   # 0x2184C: the controls direction
    .word   0   # navigation
    .word   0, 0   # last navigation by player
    .word   0, 0   # last direction by player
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
    .org    0x2192C - 0x1B470
    .ascii  "VRGT TEST A"   # 0x2192C: test note 0 name
    .space  5
    .ascii  "VRGT TEST B"   # 0x2193C: test note 1 name
    .space  5
    .ascii  "VRGT TEST C"   # 0x2194C: test note 2 name
    .space  5
    .ascii  "VRGT TEST D"   # 0x2195C: test note 3 name
    .space  5
    .ascii  "VRGT TEST E"   # 0x2196C: test note 4 name
    .space  5
    .ascii  "VRGT TEST F"   # 0x2197C: test note 5 name
    .space  5
    .ascii  "VRGT TEST G"   # 0x2198C: test note 6 name
    .space  5
    .ascii  "VRGT TEST H"   # 0x2199C: test note 7 name
    .space  5
    .ascii  "VRGT TEST I"   # 0x219AC: test note 8 name
    .space  5
    .ascii  "VRGT TEST J"   # 0x219BC: test note 9 name
    .space  5
    .ascii  "VRGT TEST K"   # 0x219CC: test note 10 name
    .space  5
    .ascii  "VRGT TEST L"   # 0x219DC: test note 11 name
    .space  5
    .ascii  "VRGT TEST M"   # 0x219EC: test note 12 name
    .space  5
    .ascii  "VRGT TEST N"   # 0x219FC: test note 13 name
    .space  5
    .ascii  "VRGT TEST O"   # 0x21A0C: test note 14 name
    .space  5
    .ascii  "VRGT TEST P"   # 0x21A1C: test note 15 name
    .space  5
    .ascii  "T0"   # 0x21A2C: test note 0 extension
    .space  14
    .ascii  "T1"   # 0x21A3C: test note 1 extension
    .space  14
    .ascii  "T2"   # 0x21A4C: test note 2 extension
    .space  14
    .ascii  "T3"   # 0x21A5C: test note 3 extension
    .space  14
    .ascii  "T4"   # 0x21A6C: test note 4 extension
    .space  14
    .ascii  "T5"   # 0x21A7C: test note 5 extension
    .space  14
    .ascii  "T6"   # 0x21A8C: test note 6 extension
    .space  14
    .ascii  "T7"   # 0x21A9C: test note 7 extension
    .space  14
    .ascii  "T8"   # 0x21AAC: test note 8 extension
    .space  14
    .ascii  "T9"   # 0x21ABC: test note 9 extension
    .space  14
    .ascii  "TA"   # 0x21ACC: test note 10 extension
    .space  14
    .ascii  "TB"   # 0x21ADC: test note 11 extension
    .space  14
    .ascii  "TC"   # 0x21AEC: test note 12 extension
    .space  14
    .ascii  "TD"   # 0x21AFC: test note 13 extension
    .space  14
    .ascii  "TE"   # 0x21B0C: test note 14 extension
    .space  14
    .ascii  "TF"   # 0x21B1C: test note 15 extension
    .space  14
    .org    0x21B2C - 0x1B470
    .float  0.0   # 0x21B2C: splash prompt clock
    .word   4   # 0x21B30: splash icon frame
    .float  0.125   # 0x21B34: splash icon clock
    .org    0x21B60 - 0x1B470
