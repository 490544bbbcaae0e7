# Track 4's module in the shape of the game's: 2 export slots, code to 0x38D0, its image
# to 0x47D0 (scene and start values, emitter positions, camera values, the platform's
# and props' constants, the sound requests, the environment sounds, the effect's
# description, the trigger's circle, the zones with their lap copies, the volume ids,
# the timed objects' and targets' matrices, the effect countdown), then the
# zero-initialised data to 0x4878. The values are deliberately unusual.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "tk04"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0x38D0, 0xA8

    .float  120.25, 8143.75, 16166.5     # 0x38D0: lap start, end and third distance
    .float  24069.125                    # 0x38DC: race distance
    .float  -311.5, 2027.25, 44.125      # 0x38E0: start values
    .float  1.375                        # 0x38EC: start heading
    .float  611.5                        # 0x38F0: range zone start
    .float  0.4375, 0.5625, 0.6875       # 0x38F4: the sixth light's extras
    .float  93.75                        # 0x3900: the timed objects' time
    .float  -702.5, 1188.25, 31.0625     # 0x3904: the trigger's translation
    # 0x3910: emitter positions, each 1000 + its offset past 0x3910
    .float  1000.0, 1004.0, 1008.0, 1012.0
    .double -4321.0625                   # 0x3920: emitter 2's x, a double
    .float  1024.0, 1028.0, 1032.0, 1036.0, 1040.0, 1044.0
    .float  1048.0, 1052.0, 1056.0, 1060.0, 1064.0, 1068.0
    .float  1072.0, 1076.0, 1080.0, 1084.0, 1088.0, 1092.0
    .float  1096.0, 1100.0, 1104.0, 1108.0, 1112.0, 1116.0
    .float  1120.0, 1124.0, 1128.0, 1132.0, 1136.0, 1140.0
    .float  1144.0, 1148.0, 1152.0, 1156.0, 1160.0, 1164.0
    .float  1168.0, 1172.0, 1176.0, 1180.0, 1184.0, 1188.0
    .float  1192.0, 1196.0, 1200.0, 1204.0, 1208.0, 1212.0
    .float  1216.0, 1220.0, 1224.0, 1228.0, 1232.0, 1236.0
    .float  1240.0, 1244.0, 1248.0, 1252.0, 1256.0, 1260.0
    .float  1264.0, 1268.0, 1272.0, 1276.0, 1280.0, 1284.0
    .float  1288.0, 1292.0, 1296.0, 1300.0, 1304.0, 1308.0
    .float  1312.0, 1316.0, 1320.0, 1324.0, 1328.0, 1332.0
    .float  1336.0, 1340.0, 1344.0, 1348.0, 1352.0, 1356.0
    .float  1360.0, 1364.0, 1368.0, 1372.0, 1376.0, 1380.0
    .float  1384.0, 1388.0, 1392.0, 1396.0, 1400.0
    # 0x3AA4: replay camera values, each 2000 + its offset past 0x3AA4
    .float  2000.0, 2004.0, 2008.0, 2012.0, 2016.0, 2020.0
    .float  2024.0, 2028.0, 2032.0, 2036.0, 2040.0, 2044.0
    .float  2048.0, 2052.0, 2056.0, 2060.0, 2064.0, 2068.0
    .float  2072.0, 2076.0, 2080.0, 2084.0, 2088.0, 2092.0
    .float  2096.0, 2100.0, 2104.0, 2108.0, 2112.0, 2116.0
    .float  2120.0, 2124.0, 2128.0, 2132.0, 2136.0, 2140.0
    .float  2144.0, 2148.0, 2152.0, 2156.0, 2160.0, 2164.0
    .float  2168.0
    .float  0.40625                      # 0x3B50: the effect's alpha
    .float  0.71875                      # 0x3B54: arrival sound's volume factor
    .float  -1480.5, 902.25, 18.75       # 0x3B58: platform position
    .float  56.25                        # 0x3B64: boarding radius squared (7.5)
    .float  905.0                        # 0x3B68: boarding centre y
    .float  -1478.0                      # 0x3B6C: boarding centre x
    .float  1.25                         # 0x3B70: boarding time
    .float  -36.5                        # 0x3B74: offset at the end of the move out
    .float  -35.0                        # 0x3B78: offset travelled on the move out
    .float  18.75                        # 0x3B7C: base z of the move out
    .float  -17.75                       # 0x3B80: offset at the end of the move back
    .float  -16.0                        # 0x3B84: offset travelled on the move back
    .float  55.25                        # 0x3B88: base z of the move back
    .float  -88.5, 431.25, 6.5           # 0x3B8C: prop A
    .float  -92.75, 440.5, 7.25          # 0x3B98: prop B
    .float  0.3125                       # 0x3BA4: prop B's rate
    .float  0.4375                       # 0x3BA8: prop A's rate
    .float  6.75                         # 0x3BAC: the effect countdown's restart
    .word   0                            # 0x3BB0: departure request of the image
    .word   0, 0, 0                      # 0x3BB4: arrival, departure and return requests
    # 0x3BC0: 38 environment sounds of 40 bytes, each range 10 + its index
    .word   0x0E500000, 0, 0, 0, 0, 0, 0
    .float  10.0
    .word   0xDEADBEEF, 0
    .word   0x0E500001, 0, 0, 0, 0, 0, 0
    .float  11.0
    .word   0xDEADBEEF, 0
    .word   0x0E500002, 0, 0, 0, 0, 0, 0
    .float  12.0
    .word   0xDEADBEEF, 0
    .word   0x0E500003, 0, 0, 0, 0, 0, 0
    .float  13.0
    .word   0xDEADBEEF, 0
    .word   0x0E500004, 0, 0, 0, 0, 0, 0
    .float  14.0
    .word   0xDEADBEEF, 0
    .word   0x0E500005, 0, 0, 0, 0, 0, 0
    .float  15.0
    .word   0xDEADBEEF, 0
    .word   0x0E500006, 0, 0, 0, 0, 0, 0
    .float  16.0
    .word   0xDEADBEEF, 0
    .word   0x0E500007, 0, 0, 0, 0, 0, 0
    .float  17.0
    .word   0xDEADBEEF, 0
    .word   0x0E500008, 0, 0, 0, 0, 0, 0
    .float  18.0
    .word   0xDEADBEEF, 0
    .word   0x0E500009, 0, 0, 0, 0, 0, 0
    .float  19.0
    .word   0xDEADBEEF, 0
    .word   0x0E50000A, 0, 0, 0, 0, 0, 0
    .float  20.0
    .word   0xDEADBEEF, 0
    .word   0x0E50000B, 0, 0, 0, 0, 0, 0
    .float  21.0
    .word   0xDEADBEEF, 0
    .word   0x0E50000C, 0, 0, 0, 0, 0, 0
    .float  22.0
    .word   0xDEADBEEF, 0
    .word   0x0E50000D, 0, 0, 0, 0, 0, 0
    .float  23.0
    .word   0xDEADBEEF, 0
    .word   0x0E50000E, 0, 0, 0, 0, 0, 0
    .float  24.0
    .word   0xDEADBEEF, 0
    .word   0x0E50000F, 0, 0, 0, 0, 0, 0
    .float  25.0
    .word   0xDEADBEEF, 0
    .word   0x0E500010, 0, 0, 0, 0, 0, 0
    .float  26.0
    .word   0xDEADBEEF, 0
    .word   0x0E500011, 0, 0, 0, 0, 0, 0
    .float  27.0
    .word   0xDEADBEEF, 0
    .word   0x0E500012, 0, 0, 0, 0, 0, 0
    .float  28.0
    .word   0xDEADBEEF, 0
    .word   0x0E500013, 0, 0, 0, 0, 0, 0
    .float  29.0
    .word   0xDEADBEEF, 0
    .word   0x0E500014, 0, 0, 0, 0, 0, 0
    .float  30.0
    .word   0xDEADBEEF, 0
    .word   0x0E500015, 0, 0, 0, 0, 0, 0
    .float  31.0
    .word   0xDEADBEEF, 0
    .word   0x0E500016, 0, 0, 0, 0, 0, 0
    .float  32.0
    .word   0xDEADBEEF, 0
    .word   0x0E500017, 0, 0, 0, 0, 0, 0
    .float  33.0
    .word   0xDEADBEEF, 0
    .word   0x0E500018, 0, 0, 0, 0, 0, 0
    .float  34.0
    .word   0xDEADBEEF, 0
    .word   0x0E500019, 0, 0, 0, 0, 0, 0
    .float  35.0
    .word   0xDEADBEEF, 0
    .word   0x0E50001A, 0, 0, 0, 0, 0, 0
    .float  36.0
    .word   0xDEADBEEF, 0
    .word   0x0E50001B, 0, 0, 0, 0, 0, 0
    .float  37.0
    .word   0xDEADBEEF, 0
    .word   0x0E50001C, 0, 0, 0, 0, 0, 0
    .float  38.0
    .word   0xDEADBEEF, 0
    .word   0x0E50001D, 0, 0, 0, 0, 0, 0
    .float  39.0
    .word   0xDEADBEEF, 0
    .word   0x0E50001E, 0, 0, 0, 0, 0, 0
    .float  40.0
    .word   0xDEADBEEF, 0
    .word   0x0E50001F, 0, 0, 0, 0, 0, 0
    .float  41.0
    .word   0xDEADBEEF, 0
    .word   0x0E500020, 0, 0, 0, 0, 0, 0
    .float  42.0
    .word   0xDEADBEEF, 0
    .word   0x0E500021, 0, 0, 0, 0, 0, 0
    .float  43.0
    .word   0xDEADBEEF, 0
    .word   0x0E500022, 0, 0, 0, 0, 0, 0
    .float  44.0
    .word   0xDEADBEEF, 0
    .word   0x0E500023, 0, 0, 0, 0, 0, 0
    .float  45.0
    .word   0xDEADBEEF, 0
    .word   0x0E500024, 0, 0, 0, 0, 0, 0
    .float  46.0
    .word   0xDEADBEEF, 0
    .word   0x0E500025, 0, 0, 0, 0, 0, 0
    .float  47.0
    .word   0xDEADBEEF, 0
    # 0x41B0: the effect's description
    .float  0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5
    .float  1.0                          # 0x41D8: +0x28, the flip
    .float  11.5, 12.5, 13.5
    .float  31.25                        # 0x41E8: +0x38, the height
    .float  15.5
    .float  -1478.0, 905.0, 18.75, 9.5   # 0x41F0: the trigger's circle
    # 0x4200: 3 copies of 8 square zones (28 bytes); the distances at +0xC..+0x14
    .float  100.0, 200.0, 9.0, 1000.5, 1100.25, 1200.125
    .word   0x5A000000
    .float  101.0, 201.0, 9.0, 1001.5, 1101.25, 1201.125
    .word   0x5A000001
    .float  102.0, 202.0, 9.0, 1002.5, 1102.25, 1202.125
    .word   0x5A000002
    .float  103.0, 203.0, 9.0, 1003.5, 1103.25, 1203.125
    .word   0x5A000003
    .float  104.0, 204.0, 9.0, 1004.5, 1104.25, 1204.125
    .word   0x5A000004
    .float  105.0, 205.0, 9.0, 1005.5, 1105.25, 1205.125
    .word   0x5A000005
    .float  106.0, 206.0, 9.0, 1006.5, 1106.25, 1206.125
    .word   0x5A000006
    .float  107.0, 207.0, 9.0, 1007.5, 1107.25, 1207.125
    .word   0x5A000007
    .float  108.0, 208.0, 9.0, 1000.5, 1100.25, 1200.125
    .word   0x5A000008
    .float  109.0, 209.0, 9.0, 1001.5, 1101.25, 1201.125
    .word   0x5A000009
    .float  110.0, 210.0, 9.0, 1002.5, 1102.25, 1202.125
    .word   0x5A00000A
    .float  111.0, 211.0, 9.0, 1003.5, 1103.25, 1203.125
    .word   0x5A00000B
    .float  112.0, 212.0, 9.0, 1004.5, 1104.25, 1204.125
    .word   0x5A00000C
    .float  113.0, 213.0, 9.0, 1005.5, 1105.25, 1205.125
    .word   0x5A00000D
    .float  114.0, 214.0, 9.0, 1006.5, 1106.25, 1206.125
    .word   0x5A00000E
    .float  115.0, 215.0, 9.0, 1007.5, 1107.25, 1207.125
    .word   0x5A00000F
    .float  116.0, 216.0, 9.0, 1000.5, 1100.25, 1200.125
    .word   0x5A000010
    .float  117.0, 217.0, 9.0, 1001.5, 1101.25, 1201.125
    .word   0x5A000011
    .float  118.0, 218.0, 9.0, 1002.5, 1102.25, 1202.125
    .word   0x5A000012
    .float  119.0, 219.0, 9.0, 1003.5, 1103.25, 1203.125
    .word   0x5A000013
    .float  120.0, 220.0, 9.0, 1004.5, 1104.25, 1204.125
    .word   0x5A000014
    .float  121.0, 221.0, 9.0, 1005.5, 1105.25, 1205.125
    .word   0x5A000015
    .float  122.0, 222.0, 9.0, 1006.5, 1106.25, 1206.125
    .word   0x5A000016
    .float  123.0, 223.0, 9.0, 1007.5, 1107.25, 1207.125
    .word   0x5A000017
    .word   31, 32, 33, 34, 35, 36, 37, 38, 39, 40   # 0x44A0: the volumes' 'QZVL' ids
    # 0x44C8: 3 copies of 2 box zones (36 bytes); the distances at +0x18..+0x20
    .float  1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 300.5, 400.25, 500.125
    .float  2.0, 3.0, 3.0, 5.0, 6.0, 6.0, 301.5, 401.25, 501.125
    .float  3.0, 4.0, 3.0, 6.0, 7.0, 6.0, 300.5, 400.25, 500.125
    .float  4.0, 5.0, 3.0, 7.0, 8.0, 6.0, 301.5, 401.25, 501.125
    .float  5.0, 6.0, 3.0, 8.0, 9.0, 6.0, 300.5, 400.25, 500.125
    .float  6.0, 7.0, 3.0, 9.0, 10.0, 6.0, 301.5, 401.25, 501.125
    .float  1.0, 0.0, 0.0, 0.0           # 0x45A0: the first timed object
    .float  0.0, 1.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  -55.5, 66.25, 7.5, 1.0
    .float  0.0, 1.0, 0.0, 0.0           # 0x45E0: the second, turned
    .float  -1.0, 0.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  77.5, -88.25, 9.5, 1.0
    .word   0x8003F101, 0x8003F113, 0x8003F125 # 0x4620: the first targets' flag bytes
    .float  1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0             # 0x462C: their matrices
    .float  -10.5, 20.25, 3.0, 1.0
    .float  1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0
    .float  -11.5, 21.25, 3.0, 1.0
    .float  1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0
    .float  -12.5, 22.25, 3.0, 1.0
    .word   0x8003F201, 0x8003F213, 0x8003F225 # 0x46EC: the second targets' flag bytes
    .float  1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0             # 0x46F8: their matrices
    .float  110.5, -220.25, 4.0, 1.0
    .float  1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0
    .float  111.5, -221.25, 4.0, 1.0
    .float  1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0
    .float  112.5, -222.25, 4.0, 1.0
    .float  2.5                          # 0x47B8: the effect countdown
    .space  0x47D0 - 0x47BC
