# The battle module: five export slots and code to 0x9A60, then its initialised data to
# 0xA040 (names, texts, the arenas' goals and map tables, positions, model and texture
# ids, the rule tables and the tuning start values) and its state zero-initialised to
# 0xC630. Tables indexed by currentTrack hold values only at the arenas' indices (17..25),
# which is where the game's code reads them. Values are deliberately unusual: the
# two-player camera value 0.6875, damage tuning 0.4375 / 0.0625 / 0.5625, and every arena's
# goal, map image and half size different.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "batl"
    .popsection
    .include "engine_module.inc"
    engine_module 5, 0x9A60, 0x25F0
    .org    0x9A60 - 0x9A60
    .asciz  "batl plyr"   # 0x9A60
    .org    0x9A6C - 0x9A60
    .asciz  "batl pickups"   # 0x9A6C
    .org    0x9A7C - 0x9A60
    .asciz  "batl bumps+managers"   # 0x9A7C
    .org    0x9A94 - 0x9A60
    .asciz  "batl dynamics"   # 0x9A94
    .org    0x9AA4 - 0x9A60
    .asciz  "batl draw"   # 0x9AA4
    .org    0x9AB0 - 0x9A60
    .asciz  "PLY"   # 0x9AB0
    .org    0x9AB4 - 0x9A60
    .asciz  "PICKUPS"   # 0x9AB4
    .org    0x9AC0 - 0x9A60
    .asciz  "BUMPS"   # 0x9AC0
    .org    0x9AC8 - 0x9A60
    .asciz  "DYNAM"   # 0x9AC8
    .org    0x9AD0 - 0x9A60
    .asciz  "DRAW"   # 0x9AD0
    .org    0x9AD8 - 0x9A60
    .asciz  "KOS0"   # 0x9AD8
    .org    0x9ADE - 0x9A60
    .asciz  "WON0"   # 0x9ADE
    .org    0x9AE4 - 0x9A60
    .asciz  "OUT0"   # 0x9AE4
    .org    0x9AEA - 0x9A60
    .asciz  "ALL0"   # 0x9AEA
    .org    0x9AF0 - 0x9A60
    .asciz  "KOS1"   # 0x9AF0
    .org    0x9AF6 - 0x9A60
    .asciz  "WON1"   # 0x9AF6
    .org    0x9AFC - 0x9A60
    .asciz  "OUT1"   # 0x9AFC
    .org    0x9B02 - 0x9A60
    .asciz  "ALL1"   # 0x9B02
    .org    0x9B08 - 0x9A60
    .asciz  "KOS2"   # 0x9B08
    .org    0x9B0E - 0x9A60
    .asciz  "WON2"   # 0x9B0E
    .org    0x9B14 - 0x9A60
    .asciz  "OUT2"   # 0x9B14
    .org    0x9B1A - 0x9A60
    .asciz  "ALL2"   # 0x9B1A
    .org    0x9B54 - 0x9A60
    .asciz  "k%d"   # 0x9B54: shadow of the first number
    .org    0x9B58 - 0x9A60
    .asciz  "q%d"   # 0x9B58: shadow of the second number
    .org    0x9B5C - 0x9A60
    .asciz  "K%d"   # 0x9B5C: the first number
    .org    0x9B60 - 0x9A60
    .asciz  "Q%d"   # 0x9B60: the second number
    .org    0x9B64 - 0x9A60
    .asciz  "x%d"   # 0x9B64: the uses left of a held weapon
    .org    0x9B68 - 0x9A60
    .asciz  "BTUNE"   # 0x9B68: the tuning window's title
    .org    0x9B70 - 0x9A60
    .asciz  "RULES"   # 0x9B70: its group's title
    .org    0x9B78 - 0x9A60
    .asciz  "KINDS"   # 0x9B78: the tuning items' labels
    .org    0x9B80 - 0x9A60
    .asciz  "IN USE"   # 0x9B80
    .org    0x9B8C - 0x9A60
    .asciz  "ON FIELD"   # 0x9B8C
    .org    0x9B98 - 0x9A60
    .asciz  "RESPAWN"   # 0x9B98
    .org    0x9BA4 - 0x9A60
    .asciz  "CYCLE"   # 0x9BA4
    .org    0x9BB0 - 0x9A60
    .asciz  "BUMP"   # 0x9BB0
    .org    0x9BBC - 0x9A60
    .asciz  "DMG MIN"   # 0x9BBC
    .org    0x9BC8 - 0x9A60
    .asciz  "DMG MAX"   # 0x9BC8
    .org    0x9BD4 - 0x9A60
    .asciz  "SHOT SPEED"   # 0x9BD4
    .org    0x9BE4 - 0x9A60
    .float  0.6875   # 0x9BE4: camera value with two players
    .org    0x9BE8 - 0x9A60
    .float  0.4375, 0.0625, 0.5625   # 0x9BE8: bump damage factor, least and most damage of a hit
    .org    0x9BF4 - 0x9A60
    .float  0.90625, 0.78125, 0.65625, 0.53125   # 0x9BF4: volumes of the start cues 162..165
    .org    0x9C04 - 0x9A60
    .float  0.84375, 0.71875, 0.59375, 0.46875   # 0x9C04: volumes of the result cues 161, 178, 179, 180
    .org    0x9C14 - 0x9A60
    .float  -13.625   # 0x9C14: search radius of the car attribute entries
    .org    0x9C18 - 0x9A60
    .float  0.375   # 0x9C18: camera value 9 factor when a zoom ends
    .org    0x9C38 - 0x9A60
    .float  0.71875   # 0x9C38: camera tint amount of a whiteout
    .org    0x9C5C - 0x9A60
    .float  0.8125   # 0x9C5C: pickup sound volume scale of every box kind but 5
    .org    0x9C60 - 0x9A60
    .float  0.3125   # 0x9C60: pickup sound volume scale of box kind 5
    .org    0x9C64 - 0x9A60
    .float  0.59375   # 0x9C64: explosion volume scale of a mine whose life ran out
    .org    0x9C68 - 0x9A60
    .float  0.40625   # 0x9C68: explosion volume scale of a mine a car set off
    .org    0x9C6C - 0x9A60
    .float  0.65625   # 0x9C6C: launch volume scale of the homing shot
    .org    0x9C70 - 0x9A60
    .float  0.53125   # 0x9C70: explosion volume scale of the homing shot
    .org    0x9C74 - 0x9A60
    .float  0.34375   # 0x9C74: launch volume scale of the straight shot
    .org    0x9C78 - 0x9A60
    .float  0.40625   # 0x9C78: explosion volume scale of the straight shot
    .org    0x9C7C - 0x9A60
    .float  0.59375   # 0x9C7C: widest angle (radians) at which a homing shot keeps its target
    .org    0x9C80 - 0x9A60
    # 0x9C80: red, green and blue of each letter kind
    .float  0.9375, 0.125, 0.0625
    .float  0.1875, 0.8125, 0.25
    .float  0.3125, 0.375, 0.6875
    .float  0.875, 0.75, 0.1875
    .float  0.5625, 0.25, 0.8125
    .float  0.4375, 0.9375, 0.5
    .org    0x9D28 - 0x9A60
    # 0x9D28: red, green and blue of each shot kind
    .float  0.828125, 0.203125, 0.109375
    .float  0.140625, 0.671875, 0.953125
    .float  0.765625, 0.859375, 0.234375
    .org    0x9D88 - 0x9A60
    .word   3, 1, 2, 6, 1, 4, 2   # 0x9D88: uses per weapon box kind
    .org    0x9DA8 - 0x9A60
    # 0x9DA8: each arena's goal point, by currentTrack - 17
    .float  100.5, 2.25, -310.75
    .float  137.5, 2.75, -269.75
    .float  174.5, 3.25, -228.75
    .float  211.5, 3.75, -187.75
    .float  248.5, 4.25, -146.75
    .float  285.5, 4.75, -105.75
    .float  322.5, 5.25, -64.75
    .float  359.5, 5.75, -23.75
    .float  396.5, 6.25, 17.25
    .org    0x9E38 - 0x9A60
    .word   24, 184, 24, 184, 72, 72   # 0x9E38: banner and panel x: three or four players, then two
    .org    0x9E50 - 0x9A60
    .word   196, 196, 84, 84, 178, 62   # 0x9E50: banner and panel y
    .org    0x9E68 - 0x9A60
    .word   3001, 3002, 3011, 3012, 3021, 3022   # 0x9E68: the winner's banner pair by language
    .org    0x9E80 - 0x9A60
    .word   3101, 3102, 3111, 3112, 3121, 3122   # 0x9E80: the normal banner pair by language
    .org    0x9E98 - 0x9A60
    .word   291, 292, 293   # 0x9E98: goal marker model by language
    .org    0x9EA4 - 0x9A60
    .float  0.296875, 0.53125, -0.21875   # 0x9EA4: energy change by instant-box variant
    .org    0x9EB0 - 0x9A60
    .word   262, 264, 266, 268, 270, 272   # 0x9EB0: model of each letter kind
    .org    0x9ED4 - 0x9A60
    .word   211, 223, 227, 229, 233, 239, 241   # 0x9ED4: box model of each kind
    .org    0x9EF8 - 0x9A60
    .word   191, 193, 197   # 0x9EF8: shot model of each shot kind
    .org    0x9F1C - 0x9A60
    .word   1151, 1153, 1157, 1161, 1163, 1167, 1169   # 0x9F1C: icon texture of each weapon kind
    .org    0x9F40 - 0x9A60
    .word   1171, 1172, 1174, 1178, 1186, 1192   # 0x9F40: icon texture of each letter kind
    .org    0x9F58 - 0x9A60
    .word   251, 253, 257   # 0x9F58: instant box model of each variant (0 and 2 used)
    .org    0x9F64 - 0x9A60
    .word   283, 285, 284, 282   # 0x9F64: marker model by player
    .org    0x9F74 - 0x9A60
    .word   1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109   # 0x9F74: map image of arenas 17..25 (table 0x9F30 by currentTrack)
    .org    0x9FB4 - 0x9A60
    .word   900, 1150, 1275, 1400, 1525, 1650, 1775, 1900, 2025   # 0x9FB4: half size of arenas 17..25 (table 0x9F70 by currentTrack)
    .org    0x9FD8 - 0x9A60
    # 0x9FD8: result labels by language: two for the result, two for the standings
    .word   module_entry + 0x9AD8, module_entry + 0x9ADE, module_entry + 0x9AE4, module_entry + 0x9AEA
    .word   module_entry + 0x9AF0, module_entry + 0x9AF6, module_entry + 0x9AFC, module_entry + 0x9B02
    .word   module_entry + 0x9B08, module_entry + 0x9B0E, module_entry + 0x9B14, module_entry + 0x9B1A
    .org    0xA008 - 0x9A60
    .word   13, 2, 3, 4, 5, 7, 9, 12   # 0xA008: most letters on the field by letterLimit (0 reads the players)
    .org    0xA028 - 0x9A60
    .float  4.5, 7.25, 11.0, 2.75   # 0xA028: letter kind cycle period by letterCycle
    .org    0xA040 - 0x9A60
