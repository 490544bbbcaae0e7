# The scene module: 12 export slots (the last the scene record's address), code to 0x1750,
# then its data to 0x2DF0: the debug page's labels, the weather names, the suns, the default
# grey and the distance bound, 34 scene descriptors, the track and arena numbers, the listed
# models, the terrain selectors, the two song lists and the mode choices; then the
# zero-initialised data to 0x2EF8, the scene record at 0x2DF8. The values are deliberately
# uneven. Scene 0 is the synthetic track's scene: the image's terrain 0 and environment 0,
# no track module, song 3. Scene 7, the first of the track list and so the one a fresh save
# races on, is the course raced through the program: the course's terrain 2, environment 10,
# tk03 (whose set-up loads 'QZTT' id 0) and the AI module. Scene 3, the second of the track
# list, is the same course with the AI module. Scene 27, the track an attract run starts the
# intro's first demo on, and scenes 11, 5, 14 and 2, the tracks of its later demos by the
# intro's table (with scene 3), are the same course without the AI module. Scenes 28, 29 and 30
# hold glare on terrains 20 (without an environment), 22 and 21, whose suns differ. A scene's
# name lies in the tail of its AI block.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "scen"
    .popsection
    .include "engine_module.inc"
    engine_module 12, 0x1750, 0x108

    .text
    .org    0x1754
    .asciz  "SCENE"
    .org    0x175C
    .asciz  "TRACK"
    .org    0x1764
    .asciz  "WEATHER"
    .org    0x176C
    .asciz  "MARK SCRNS"
    .org    0x1778
    .asciz  "IDLE"
choice_off:  .asciz "OFF"
choice_fog:  .asciz "FOG"
choice_table: .asciz "TABLE"
scene_name_3: .asciz "SCENE 03"
    .org    0x17A4
    .asciz  "ATMOS"
    .org    0x17AC
    .asciz  "RANGE 0"
    .org    0x17B8
    .asciz  "RANGE1"
    .org    0x17C0
    .asciz  "DISTANCE"
    .org    0x17CC
    .asciz  "RED"
    .org    0x17D4
    .asciz  "GREEN"
    .org    0x17E0
    .asciz  "BLUE"
    .org    0x17EC                  # weather names, 8 bytes apart
    .asciz  "CLEAR"
    .org    0x17F4
    .asciz  "MIST"
    .org    0x17FC
    .asciz  "RAIN"
    .org    0x1804
    .asciz  "STORM"
    .org    0x1814
    .float  1234.5, 876.25, -432.0  # 0x1814: the sun of terrain 20
    .float  654.75, 3210.5          # 0x1820: y and z of the sun of terrain 22
    .float  -789.25, 1357.5         # 0x1828: x and y of the sun of terrain 19
    .float  0.3125                  # 0x1830: the default ambient's grey
    .float  4321.0                  # 0x1834: the distance entry's upper bound
    # The course's starting grid, a GridEntry (lateral share of the half width, distance along
    # the course, 8 bytes unused) per car, the human's first: scenes 3 and 7 start from it.
    .macro  course_grid
    .float  0.0, 0.0, 0.0, 0.0
    .float  -0.5, 6.0, 0.0, 0.0
    .float  0.5, 12.0, 0.0, 0.0
    .float  -0.5, 18.0, 0.0, 0.0
    .float  0.5, 24.0, 0.0, 0.0
    .float  -0.5, 30.0, 0.0, 0.0
    .float  0.5, 36.0, 0.0, 0.0
    .float  -0.5, 42.0, 0.0, 0.0
    .endm
    .org    0x1840                  # 34 SceneDescriptor of 156 bytes
    .half   0, 0           # scene 0: terrain, environment
    .word   0
    .word   scene_name_0
    .ascii  "S000"
    .half   3
    .byte   0, 1, 255, 0, 0, 0
    .word   2
    .word   0xA1000000        # the AI block
    .space  0x70 - 4
scene_name_0: .asciz "SCENE 00"
    .space  0x10 - 9
    .half   34, -1           # scene 1: terrain, environment
    .word   0
    .word   scene_name_1
    .ascii  "S001"
    .half   5
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1000100        # the AI block
    .space  0x70 - 4
scene_name_1: .asciz "SCENE 01"
    .space  0x10 - 9
    .half   2, 10           # scene 2: terrain, environment: the course's, for the intro's demo 5
    .ascii  "tk03"           # the course's track module
    .word   scene_name_2
    .ascii  "stad"           # the course's placement file
    .half   -1               # no song: the intro starts its demo's own
    .byte   0, 0, 255, 0, 0, 0   # no glare, no AI: the intro's one car is the replay's
    .word   2
    .float  0.0, 0.0, 0.0, 0.0   # the AI block: the grid's first entry, the player's on the course
    .space  0x70 - 16
scene_name_2: .asciz "SCENE 02"
    .space  0x10 - 9
    .half   2, 10           # scene 3: terrain, environment: the course's, for the intro's demo 1
    .ascii  "tk03"           # the course's track module
    .word   scene_name_3
    .ascii  "stad"           # the course's placement file
    .half   -1               # no song: the intro starts its demo's own
    # The second of the track list, so raced and demonstrated too: the AI module for the
    # opponents (the intro does not load it, so its one car stays the replay's), and scene 7's
    # grid, which takes the whole block (the name lies after the choices' texts).
    .byte   0, 1, 255, 0, 0, 0   # no glare; the AI module
    .word   2
    course_grid
    .half   19, -1           # scene 4: terrain, environment
    .word   0
    .word   scene_name_4
    .ascii  "S004"
    .half   -1
    .byte   1, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1000400        # the AI block
    .space  0x70 - 4
scene_name_4: .asciz "SCENE 04"
    .space  0x10 - 9
    .half   2, 10           # scene 5: terrain, environment: the course's, for the intro's demo 3
    .ascii  "tk03"           # the course's track module
    .word   scene_name_5
    .ascii  "stad"           # the course's placement file
    .half   -1               # no song: the intro starts its demo's own
    .byte   0, 0, 255, 0, 0, 0   # no glare, no AI: the intro's one car is the replay's
    .word   2
    .float  0.0, 0.0, 0.0, 0.0   # the AI block: the grid's first entry, the player's on the course
    .space  0x70 - 16
scene_name_5: .asciz "SCENE 05"
    .space  0x10 - 9
    .half   16, 1           # scene 6: terrain, environment
    .word   0
    .word   scene_name_6
    .ascii  "S006"
    .half   6
    .byte   0, 0, 255, 0, 0, 0
    .word   1
    .word   0xA1000600        # the AI block
    .space  0x70 - 4
scene_name_6: .asciz "SCENE 06"
    .space  0x10 - 9
    .half   2, 10           # scene 7: terrain, environment: the course's floor and sky
    .ascii  "tk03"           # its track module, which loads the course ('QZTT' id 0)
    .word   scene_name_7
    .ascii  "stad"           # the tag that names the course's placement file
    .half   7
    .byte   0, 1, 255, 0, 0, 0   # no glare; the AI module for the opponents
    .word   2
    # The AI block: the starting grid, a GridEntry (lateral share of the half width, distance
    # along the course, 8 bytes unused) per car, the human's first. The computer's cars start
    # ahead of the player, six units apart (a car is four long) and to either side in turn:
    # the leader starts well inside the distance at which the player module knocks a player
    # out (480 units behind the leader). The name lies after the mode choices, the grid
    # taking the whole block.
    course_grid
    .half   18, 3           # scene 8: terrain, environment
    .word   0
    .word   scene_name_8
    .ascii  "S008"
    .half   8
    .byte   0, 0, 255, 0, 0, 0
    .word   3
    .word   0xA1000800        # the AI block
    .space  0x70 - 4
scene_name_8: .asciz "SCENE 08"
    .space  0x10 - 9
    .half   19, 4           # scene 9: terrain, environment
    .word   0
    .word   scene_name_9
    .ascii  "S009"
    .half   9
    .byte   0, 0, 255, 0, 0, 0
    .word   4
    .word   0xA1000900        # the AI block
    .space  0x70 - 4
scene_name_9: .asciz "SCENE 09"
    .space  0x10 - 9
    .half   20, 5           # scene 10: terrain, environment
    .word   0
    .word   scene_name_10
    .ascii  "S010"
    .half   10
    .byte   0, 0, 255, 0, 0, 0
    .word   5
    .word   0xA1000A00        # the AI block
    .space  0x70 - 4
scene_name_10: .asciz "SCENE 10"
    .space  0x10 - 9
    .half   2, 10           # scene 11: terrain, environment: the course's, for the intro's demo 2
    .ascii  "tk03"           # the course's track module
    .word   scene_name_11
    .ascii  "stad"           # the course's placement file
    .half   -1               # no song: the intro starts its demo's own
    .byte   0, 0, 255, 0, 0, 0   # no glare, no AI: the intro's one car is the replay's
    .word   2
    .float  0.0, 0.0, 0.0, 0.0   # the AI block: the grid's first entry, the player's on the course
    .space  0x70 - 16
scene_name_11: .asciz "SCENE 11"
    .space  0x10 - 9
    .half   1, 0           # scene 12: terrain, environment
    .word   0x746B3031
    .word   scene_name_12
    .ascii  "S012"
    .half   9
    .byte   0, 1, 255, 0, 0, 0
    .word   -1
    .word   0xA1000C00        # the AI block
    .space  0x70 - 4
scene_name_12: .asciz "SCENE 12"
    .space  0x10 - 9
    .half   -1, -1           # scene 13: terrain, environment
    .word   0
    .word   scene_name_13
    .ascii  "S013"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1000D00        # the AI block
    .space  0x70 - 4
scene_name_13: .asciz "SCENE 13"
    .space  0x10 - 9
    .half   2, 10           # scene 14: terrain, environment: the course's, for the intro's demo 4
    .ascii  "tk03"           # the course's track module
    .word   scene_name_14
    .ascii  "stad"           # the course's placement file
    .half   -1               # no song: the intro starts its demo's own
    .byte   0, 0, 255, 0, 0, 0   # no glare, no AI: the intro's one car is the replay's
    .word   2
    .float  0.0, 0.0, 0.0, 0.0   # the AI block: the grid's first entry, the player's on the course
    .space  0x70 - 16
scene_name_14: .asciz "SCENE 14"
    .space  0x10 - 9
    .half   -1, -1           # scene 15: terrain, environment
    .word   0
    .word   scene_name_15
    .ascii  "S015"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1000F00        # the AI block
    .space  0x70 - 4
scene_name_15: .asciz "SCENE 15"
    .space  0x10 - 9
    .half   -1, -1           # scene 16: terrain, environment
    .word   0
    .word   scene_name_16
    .ascii  "S016"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001000        # the AI block
    .space  0x70 - 4
scene_name_16: .asciz "SCENE 16"
    .space  0x10 - 9
    .half   0, 10          # scene 17: terrain, environment: arena 1 on the synthetic terrain, the course's sky
    .ascii  "mp01"           # its arena module
    .word   scene_name_17
    .ascii  "mp01"           # the tag that names its placement file
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   2                # the start slots of the synthetic track's scene
    # The AI block: without a track the start slots are (x, y, z, heading) by player. Both
    # cars start on the terrain's flat first cell (x and y 0 to 100, its floor at 0), off the
    # cell's edges and the diagonal its two triangles share, 30 units apart and facing each
    # other along x (a heading of 0 faces +y, a quarter turn -x); the arena's letters appear
    # at the first.
    .float  35.0, 40.0, 0.0, -1.5707964
    .float  65.0, 40.0, 0.0, 1.5707964
    .space  0x70 - 32
scene_name_17: .asciz "SCENE 17"
    .space  0x10 - 9
    .half   -1, -1           # scene 18: terrain, environment
    .word   0
    .word   scene_name_18
    .ascii  "S018"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001200        # the AI block
    .space  0x70 - 4
scene_name_18: .asciz "SCENE 18"
    .space  0x10 - 9
    .half   -1, -1           # scene 19: terrain, environment
    .word   0
    .word   scene_name_19
    .ascii  "S019"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001300        # the AI block
    .space  0x70 - 4
scene_name_19: .asciz "SCENE 19"
    .space  0x10 - 9
    .half   -1, -1           # scene 20: terrain, environment
    .word   0
    .word   scene_name_20
    .ascii  "S020"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001400        # the AI block
    .space  0x70 - 4
scene_name_20: .asciz "SCENE 20"
    .space  0x10 - 9
    .half   -1, -1           # scene 21: terrain, environment
    .word   0
    .word   scene_name_21
    .ascii  "S021"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001500        # the AI block
    .space  0x70 - 4
scene_name_21: .asciz "SCENE 21"
    .space  0x10 - 9
    .half   -1, -1           # scene 22: terrain, environment
    .word   0
    .word   scene_name_22
    .ascii  "S022"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001600        # the AI block
    .space  0x70 - 4
scene_name_22: .asciz "SCENE 22"
    .space  0x10 - 9
    .half   -1, -1           # scene 23: terrain, environment
    .word   0
    .word   scene_name_23
    .ascii  "S023"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001700        # the AI block
    .space  0x70 - 4
scene_name_23: .asciz "SCENE 23"
    .space  0x10 - 9
    .half   -1, -1           # scene 24: terrain, environment
    .word   0
    .word   scene_name_24
    .ascii  "S024"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001800        # the AI block
    .space  0x70 - 4
scene_name_24: .asciz "SCENE 24"
    .space  0x10 - 9
    .half   -1, -1           # scene 25: terrain, environment
    .word   0
    .word   scene_name_25
    .ascii  "S025"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001900        # the AI block
    .space  0x70 - 4
scene_name_25: .asciz "SCENE 25"
    .space  0x10 - 9
    .half   -1, -1           # scene 26: terrain, environment
    .word   0
    .word   scene_name_26
    .ascii  "S026"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001A00        # the AI block
    .space  0x70 - 4
scene_name_26: .asciz "SCENE 26"
    .space  0x10 - 9
    .half   2, 10           # scene 27: terrain, environment: the course's, for the intro's demo
    .ascii  "tk03"           # the course's track module, as scene 7 has it
    .word   scene_name_27
    .ascii  "stad"           # the course's placement file
    .half   -1               # no song: the intro starts its demo's own
    .byte   0, 0, 255, 0, 0, 0   # no glare, no AI: the intro's one car is the replay's
    .word   2
    # The AI block: the starting grid's first entry, where the intro's one car starts, as the
    # player's on the course.
    .float  0.0, 0.0, 0.0, 0.0
    .space  0x70 - 16
scene_name_27: .asciz "SCENE 27"
    .space  0x10 - 9
    .half   20, -1           # scene 28: terrain, environment: terrain 20's sun, no environment
    .word   0
    .word   scene_name_28
    .ascii  "S028"
    .half   -1
    .byte   1, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001C00        # the AI block
    .space  0x70 - 4
scene_name_28: .asciz "SCENE 28"
    .space  0x10 - 9
    .half   22, -1           # scene 29: terrain, environment: terrain 22's sun
    .word   0
    .word   scene_name_29
    .ascii  "S029"
    .half   -1
    .byte   1, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001D00        # the AI block
    .space  0x70 - 4
scene_name_29: .asciz "SCENE 29"
    .space  0x10 - 9
    .half   21, -1           # scene 30: terrain, environment: glare without a sun
    .word   0
    .word   scene_name_30
    .ascii  "S030"
    .half   -1
    .byte   1, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001E00        # the AI block
    .space  0x70 - 4
scene_name_30: .asciz "SCENE 30"
    .space  0x10 - 9
    .half   -1, -1           # scene 31: terrain, environment
    .word   0
    .word   scene_name_31
    .ascii  "S031"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1001F00        # the AI block
    .space  0x70 - 4
scene_name_31: .asciz "SCENE 31"
    .space  0x10 - 9
    .half   -1, -1           # scene 32: terrain, environment
    .word   0
    .word   scene_name_32
    .ascii  "S032"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1002000        # the AI block
    .space  0x70 - 4
scene_name_32: .asciz "SCENE 32"
    .space  0x10 - 9
    .half   -1, -1           # scene 33: terrain, environment
    .word   0
    .word   scene_name_33
    .ascii  "S033"
    .half   -1
    .byte   0, 0, 255, 0, 0, 0
    .word   -1
    .word   0xA1002100        # the AI block
    .space  0x70 - 4
scene_name_33: .asciz "SCENE 33"
    .space  0x10 - 9
    .org    0x2CF8
    .word   7, 3, 12, 0, 25, 9          # track numbers
    .org    0x2D10
    .word   17, 18, 19, 20, 21, 22, 23, 24, 26  # arena numbers
    .org    0x2D34
    .word   41, 7, 133                  # the listed models
    .org    0x2D40                      # terrain selectors: scenes 5..10, four columns each
    .word   101, 102, 103, 104
    .word   111, 112, 113, 114
    .word   121, 122, 123, 124
    .word   131, 132, 133, 134
    .word   141, 142, 143, 144
    .word   151, 152, 153, 154
    .org    0x2DA0
    .word   3, 5, 7, 9, 11, 13          # the first song list
    .org    0x2DB8
    .word   2, 4, 6, 8, 10, 12, 14, 16  # the second song list
    .org    0x2DD8
    .word   choice_off, choice_fog, choice_table  # the mode entry's choices
scene_name_7: .asciz "SCENE 07"
    .org    0x2DF0
