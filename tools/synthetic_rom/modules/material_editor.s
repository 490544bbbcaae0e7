# The material editor's module in the shape of the game's: 3 export slots, code to 0x6660,
# its data to 0x6BD0 (the texture-offset codes, the combiner line's format, the step and
# camera values, the copies' offsets, the GUI's start values, the substitute colour command
# blocks and the copies' light colours), then the zero-initialised data to 0x80A8. The
# values are deliberately uneven, so a value read shows where it came from.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "medt"
    .popsection
    .include "engine_module.inc"
    engine_module 3, 0x6660, 0x14D8

data_start:
    .ascii  "u1\0\0"                # 0x6660: texture 595 scrolls tile 1's u
    .ascii  "v0\0\0"                # 0x6664: texture 596 scrolls tile 0's v
    .asciz  "%s %s"                 # 0x6668: the line so far, then the input's name
    # 0x6670..0x6980: the menu's titles: the window, then each group's title and its rows'
    .org    data_start + (0x6670 - 0x6660)
    .asciz  "MATERIAL EDIT"
    .org    data_start + (0x6680 - 0x6660)
    .asciz  "SCN"
    .org    data_start + (0x6684 - 0x6660)
    .asciz  "CAR OPT"
    .org    data_start + (0x668C - 0x6660)
    .asciz  "SPARE SW"
    .org    data_start + (0x6698 - 0x6660)
    .asciz  "COPIES"
    .org    data_start + (0x66A0 - 0x6660)
    .asciz  "MODEL"
    .org    data_start + (0x66AC - 0x6660)
    .asciz  "MODEL #"
    .org    data_start + (0x66B4 - 0x6660)
    .asciz  "TEXTURE"
    .org    data_start + (0x66C0 - 0x6660)
    .asciz  "TEXTURE #"
    .org    data_start + (0x66CC - 0x6660)
    .asciz  "ENVIRONMENT"
    .org    data_start + (0x66D8 - 0x6660)
    .asciz  "ENV"
    .org    data_start + (0x66E4 - 0x6660)
    .asciz  "TERRAIN"
    .org    data_start + (0x66EC - 0x6660)
    .asciz  "TERR #"
    .org    data_start + (0x66F4 - 0x6660)
    .asciz  "ANIMS"
    .org    data_start + (0x66FC - 0x6660)
    .asciz  "CAR STEER"
    .org    data_start + (0x6708 - 0x6660)
    .asciz  "CAR SPEED"
    .org    data_start + (0x6714 - 0x6660)
    .asciz  "SCROLL GAIN"
    .org    data_start + (0x6720 - 0x6660)
    .asciz  "SPARE VAL"
    .org    data_start + (0x672C - 0x6660)
    .asciz  "FREE CAMERA"
    .org    data_start + (0x6738 - 0x6660)
    .asciz  "COLOUR"
    .org    data_start + (0x6740 - 0x6660)
    .asciz  "TARGET"
    .org    data_start + (0x6748 - 0x6660)
    .asciz  "LIGHT X"
    .org    data_start + (0x6750 - 0x6660)
    .asciz  "LIGHT Y"
    .org    data_start + (0x6758 - 0x6660)
    .asciz  "LIGHT Z"
    .org    data_start + (0x6760 - 0x6660)
    .asciz  "RATIO"
    .org    data_start + (0x676C - 0x6660)
    .asciz  "RED"
    .org    data_start + (0x6770 - 0x6660)
    .asciz  "GREEN"
    .org    data_start + (0x6778 - 0x6660)
    .asciz  "BLUE"
    .org    data_start + (0x6780 - 0x6660)
    .asciz  "ALPHA"
    .org    data_start + (0x6788 - 0x6660)
    .asciz  "ENV KEY 2"
    .org    data_start + (0x6798 - 0x6660)
    .asciz  "ENV KEY 3"
    .org    data_start + (0x67A4 - 0x6660)
    .asciz  "KEY 3"
    .org    data_start + (0x67B0 - 0x6660)
    .asciz  "EMPTY"
    .org    data_start + (0x67B8 - 0x6660)
    .asciz  "QUERY ENV"
    .org    data_start + (0x67C4 - 0x6660)
    .asciz  "ENV KEY 7"
    .org    data_start + (0x67D0 - 0x6660)
    .asciz  "KEY 7"
    .org    data_start + (0x67DC - 0x6660)
    .asciz  "TEXTURE LINKS"
    .org    data_start + (0x67EC - 0x6660)
    .asciz  "LINK TABLE"
    .org    data_start + (0x67FC - 0x6660)
    .asciz  "CYCLE 1"
    .org    data_start + (0x6804 - 0x6660)
    .asciz  "C1 COLOUR A"
    .org    data_start + (0x6810 - 0x6660)
    .asciz  "C1 COLOUR B"
    .org    data_start + (0x681C - 0x6660)
    .asciz  "C1 COLOUR C"
    .org    data_start + (0x6828 - 0x6660)
    .asciz  "C1 COLOUR D"
    .org    data_start + (0x6834 - 0x6660)
    .asciz  "C1 ALPHA A"
    .org    data_start + (0x6840 - 0x6660)
    .asciz  "C1 ALPHA B"
    .org    data_start + (0x684C - 0x6660)
    .asciz  "C1 ALPHA C"
    .org    data_start + (0x6858 - 0x6660)
    .asciz  "C1 ALPHA D"
    .org    data_start + (0x6864 - 0x6660)
    .asciz  "CYCLE 2"
    .org    data_start + (0x686C - 0x6660)
    .asciz  "C2 COLOUR A"
    .org    data_start + (0x6878 - 0x6660)
    .asciz  "C2 COLOUR B"
    .org    data_start + (0x6884 - 0x6660)
    .asciz  "C2 COLOUR C"
    .org    data_start + (0x6890 - 0x6660)
    .asciz  "C2 COLOUR D"
    .org    data_start + (0x689C - 0x6660)
    .asciz  "C2 ALPHA A"
    .org    data_start + (0x68A8 - 0x6660)
    .asciz  "C2 ALPHA B"
    .org    data_start + (0x68B4 - 0x6660)
    .asciz  "C2 ALPHA C"
    .org    data_start + (0x68C0 - 0x6660)
    .asciz  "C2 ALPHA D"
    .org    data_start + (0x68CC - 0x6660)
    .asciz  "COLOURS"
    .org    data_start + (0x68D4 - 0x6660)
    .asciz  "K4"
    .org    data_start + (0x68D8 - 0x6660)
    .asciz  "K5"
    .org    data_start + (0x68DC - 0x6660)
    .asciz  "PRIM R"
    .org    data_start + (0x68E4 - 0x6660)
    .asciz  "PRIM G"
    .org    data_start + (0x68EC - 0x6660)
    .asciz  "PRIM B"
    .org    data_start + (0x68F4 - 0x6660)
    .asciz  "PRIM A"
    .org    data_start + (0x68FC - 0x6660)
    .asciz  "ENV R"
    .org    data_start + (0x6904 - 0x6660)
    .asciz  "ENV G"
    .org    data_start + (0x690C - 0x6660)
    .asciz  "ENV B"
    .org    data_start + (0x6914 - 0x6660)
    .asciz  "ENV A"
    .org    data_start + (0x691C - 0x6660)
    .asciz  "BYTE 23"
    .org    data_start + (0x6924 - 0x6660)
    .asciz  "ANIMATE"
    .org    data_start + (0x692C - 0x6660)
    .asciz  "A VAL 1"
    .org    data_start + (0x6934 - 0x6660)
    .asciz  "A VAL 2"
    .org    data_start + (0x693C - 0x6660)
    .asciz  "A VAL 3"
    .org    data_start + (0x6944 - 0x6660)
    .asciz  "A VAL 4"
    .org    data_start + (0x694C - 0x6660)
    .asciz  "B VAL 1"
    .org    data_start + (0x6954 - 0x6660)
    .asciz  "B VAL 2"
    .org    data_start + (0x695C - 0x6660)
    .asciz  "B VAL 3"
    .org    data_start + (0x6964 - 0x6660)
    .asciz  "B VAL 4"
    .org    data_start + (0x696C - 0x6660)
    .asciz  "SEQ"
    .org    data_start + (0x6974 - 0x6660)
    .asciz  "SEQ SPEED"
    .org    data_start + (0x6980 - 0x6660)
    .asciz  "fog on"                # 0x6980: the key-2 button once its first value is set
    .org    data_start + (0x6990 - 0x6660)
    .asciz  "fog off"               # 0x6990: once it is cleared
    .org    data_start + (0x69A0 - 0x6660)
    .asciz  "no links"              # 0x69A0: texture links -1
    .org    data_start + (0x69AC - 0x6660)
    .asciz  "L%d"                   # 0x69AC: texture links n
    .org    data_start + (0x69B0 - 0x6660)
    .asciz  "no texture"            # 0x69B0: no loaded texture
    .org    data_start + (0x69C0 - 0x6660)
    .asciz  "t%d"                   # 0x69C0: the texture being edited
    .org    data_start + (0x69C4 - 0x6660)
    .asciz  "b%d"                   # 0x69C4: a model browsed
    .org    data_start + (0x69C8 - 0x6660)
    .asciz  "m%d"                   # 0x69C8: the model loaded
    .org    data_start + (0x69CC - 0x6660)
    .asciz  "no env %d"             # 0x69CC: an environment that does not load
    .org    data_start + (0x69DC - 0x6660)
    .asciz  "e%d"                   # 0x69DC: the environment loaded
    .org    data_start + (0x69E0 - 0x6660)
    .asciz  "g%d"                   # 0x69E0: the terrain loaded
    .org    data_start + (0x69E4 - 0x6660)
    .asciz  "key ten"               # 0x69E4: colour targets: environment key 10
    .org    data_start + (0x69F0 - 0x6660)
    .asciz  "vertices"              # 0x69F0: the environment models' vertices
    .org    data_start + (0x69FC - 0x6660)
    .asciz  "key one"               # 0x69FC: key 1
    .org    data_start + (0x6A08 - 0x6660)
    .asciz  "key eight"             # 0x6A08: key 8
    .org    data_start + (0x6A1C - 0x6660)
    .asciz  "key nine"              # 0x6A1C: key 9
    .org    data_start + (0x6A30 - 0x6660)
    .asciz  "key five"              # 0x6A30: key 5
    .org    data_start + (0x6A3C - 0x6660)
    .asciz  "key four"              # 0x6A3C: key 4
    .org    data_start + (0x6A50 - 0x6660)
    .asciz  "light b"               # 0x6A50: the light at 0x6BBC
    .org    data_start + (0x6A60 - 0x6660)
    .asciz  "light a"               # 0x6A60: the light at 0x6BB8
    .org    data_start + (0x6A70 - 0x6660)
    .asciz  "light c"               # 0x6A70: the light at 0x6BC0
    .org    data_start + (0x6A80 - 0x6660)
    .asciz  "none"                  # 0x6A80: no target
    .org    data_start + (0x6A88 - 0x6660)
    .float  0.0375, 0.0425          # 0x6A88: roll steps, D-pad right and left
    .float  1.625                   # 0x6A90: lift while a dynamics world runs
    .float  9.125, 7.375            # 0x6A94: camera values 9 and 7
    .float  0.3125                  # 0x6A9C: initial orbit pitch
    .float  0.0625                  # 0x6AA0: texture-scroll factor in car mode
    .float  0.4375                  # 0x6AA4: the key-2 button's first value when it turns on
    .float  0.875                   # 0x6AA8: texture image restore delay, seconds
    .org    data_start + (0x6AE0 - 0x6660)
    .float  0.0, 3.25, -3.25, 6.5, -6.5, 9.75, -9.75, 13.0      # 0x6AE0: copies' x offsets
    .float  0.0, 2.75, 2.75, 5.5, 5.5, 8.25, 8.25, 11.0         # 0x6B00: copies' y offsets
    .float  0.4375, -0.1875         # 0x6B20: free camera yaw and pitch
    .org    data_start + (0x6B60 - 0x6660)
    .word   1                       # 0x6B60: a page-1 switch no code reads
    .word   1, 1                    # 0x6B64: copies shown and wanted
    .float  0.25, 0.75              # 0x6B6C: K4 and K5
    .float  0.0, 0.0                # 0x6B74: car steer and speed
    .float  1.5                     # 0x6B7C: texture-scroll gain
    .float  -2.5                    # 0x6B80: a GUI value no code reads
    .word   -1, -1, -1              # 0x6B84: sequence wanted, applied, player
    .float  12.5                    # 0x6B90: sequence speed
    .word   0
    .word   0xFA000000, 0x7F3F1FFF, 0xDF000000, 0x00000000  # 0x6B98: primitive colour, then the list's end
    .word   0xFB000000, 0x1F3F7FFF, 0xDF000000, 0x00000000  # 0x6BA8: environment colour, then the list's end
    .word   0xC8A06EFF, 0x5A82B4FF, 0x96969696               # 0x6BB8: light colours -4, -3, -5
    .float  0.625                   # 0x6BC4: the ratio between lights -4 and -3
    .org    data_start + (0x6BD0 - 0x6660)
