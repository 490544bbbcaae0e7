# Track 1's module in the shape of the game's: 2 export slots, code to 0xD60, its
# image to 0x1160 (the set-up's constants from 0xD60, the environment-sound table at
# 0xE70, the four volume ids at 0xFB0, the flag position, the matrices, the marker
# block at 0x108C), then the zero-initialised data to 0x118C.
# Every other word of the data is the float base + (offset - code end) / 4 + 0.25, so a
# value read shows the offset it came from; the values are deliberately unusual.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "tk01"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0xD60, 0x2C

    .float  1000.25, 1001.25, 1002.25, 1003.25  # 0xD60
    .float  1004.25, 1005.25, 1006.25, 1007.25  # 0xD70
    .float  1008.25, 1009.25, 1010.25, 1011.25  # 0xD80
    .float  1012.25, 1013.25, 1014.25, 1015.25  # 0xD90
    .float  1016.25, 1017.25, 1018.25, 1019.25  # 0xDA0
    .float  1020.25, 1021.25, 1022.25, 1023.25  # 0xDB0
    .float  1024.25, 1025.25, 1026.25, 1027.25  # 0xDC0
    .float  1028.25, 1029.25, 1030.25, 1031.25  # 0xDD0
    .float  1032.25, 1033.25, 1034.25, 1035.25  # 0xDE0
    .float  1036.25, 1037.25, 1038.25, 1039.25  # 0xDF0
    .float  1040.25, 1041.25, 1042.25, 1043.25  # 0xE00
    .float  1044.25, 1045.25, 1046.25, 1047.25  # 0xE10
    .float  1048.25, 1049.25, 1050.25, 1051.25  # 0xE20
    .float  1052.25, 1053.25, 1054.25, 1055.25  # 0xE30
    .float  1056.25, 1057.25, 1058.25, 1059.25  # 0xE40
    .float  1060.25, 1061.25, 1062.25, 1063.25  # 0xE50
    .float  1064.25, 1065.25, 1066.25, 1067.25  # 0xE60
    .float  1068.25, 1069.25, 1070.25, 1071.25  # 0xE70
    .float  1072.25, 1073.25, 1074.25, 1075.25  # 0xE80
    .float  1076.25, 1077.25, 1078.25, 1079.25  # 0xE90
    .float  1080.25, 1081.25, 1082.25, 1083.25  # 0xEA0
    .float  1084.25, 1085.25, 1086.25, 1087.25  # 0xEB0
    .float  1088.25, 1089.25, 1090.25, 1091.25  # 0xEC0
    .float  1092.25, 1093.25, 1094.25, 1095.25  # 0xED0
    .float  1096.25, 1097.25, 1098.25, 1099.25  # 0xEE0
    .float  1100.25, 1101.25, 1102.25, 1103.25  # 0xEF0
    .float  1104.25, 1105.25, 1106.25, 1107.25  # 0xF00
    .float  1108.25, 1109.25, 1110.25, 1111.25  # 0xF10
    .float  1112.25, 1113.25, 1114.25, 1115.25  # 0xF20
    .float  1116.25, 1117.25, 1118.25, 1119.25  # 0xF30
    .float  1120.25, 1121.25, 1122.25, 1123.25  # 0xF40
    .float  1124.25, 1125.25, 1126.25, 1127.25  # 0xF50
    .float  1128.25, 1129.25, 1130.25, 1131.25  # 0xF60
    .float  1132.25, 1133.25, 1134.25, 1135.25  # 0xF70
    .float  1136.25, 1137.25, 1138.25, 1139.25  # 0xF80
    .float  1140.25, 1141.25, 1142.25, 1143.25  # 0xF90
    .float  1144.25, 1145.25, 1146.25, 1147.25  # 0xFA0
    .word   41                                  # 0xFB0
    .word   43                                  # 0xFB4
    .word   47                                  # 0xFB8
    .word   53                                  # 0xFBC
    .float  1152.25, 1153.25, 1154.25, 1155.25  # 0xFC0
    .float  1156.25, 1157.25, 1158.25, 1159.25  # 0xFD0
    .float  1160.25, 1161.25, 1162.25, 1163.25  # 0xFE0
    .float  1164.25, 1165.25, 1166.25, 1167.25  # 0xFF0
    .float  1168.25, 1169.25, 1170.25, 1171.25  # 0x1000
    .float  1172.25, 1173.25, 1174.25, 1175.25  # 0x1010
    .float  1176.25, 1177.25, 1178.25, 1179.25  # 0x1020
    .float  1180.25, 1181.25, 1182.25, 1183.25  # 0x1030
    .float  1184.25, 1185.25, 1186.25, 1187.25  # 0x1040
    .float  1188.25, 1189.25, 1190.25, 1191.25  # 0x1050
    .float  1192.25, 1193.25, 1194.25, 1195.25  # 0x1060
    .float  1196.25, 1197.25, 1198.25, 1199.25  # 0x1070
    .float  1200.25, 1201.25, 1202.25  # 0x1080
                                                    # 0x108C: the marker block
    .word   0x8003E101, 0x8003E113, 0x8003E125      # the markers' collected-flag bytes
    .float  1.0, 0.0, 0.0, 0.0                      # marker 0 at (-310.5, 870.25, 4.5)
    .float  0.0, 1.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  -310.5, 870.25, 4.5, 1.0
    .float  1.0, 0.0, 0.0, 0.0                      # marker 1 at (55.0, -66.5, 2.25)
    .float  0.0, 1.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  55.0, -66.5, 2.25, 1.0
    .float  1.0, 0.0, 0.0, 0.0                      # marker 2 at (1234.5, 8.0, -1.5)
    .float  0.0, 1.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  1234.5, 8.0, -1.5, 1.0
    .float  1254.25, 1255.25  # 0x1158
