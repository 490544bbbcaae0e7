# Track 3's module in the shape of the game's: 2 export slots, code to 0x1670, its
# image to 0x1C70 (the set-up's floats from 0x1670, the effect positions at 0x1768, the
# environment-sound table, blends, blocks, the six warp zones at 0x1A70, the matrices,
# the effects-started word at 0x1B98 (0), the marker block at 0x1B9C), then the
# zero-initialised data to 0x1CEC.
# Every other word of the data but the race distance and the atmosphere values is the float
# base + (offset - code end) / 4 + 0.25, so a value read shows the offset it came from; the
# values are deliberately unusual. The race distance is the course's, so a race on it ends
# after its three laps. The transitions' and the zones' atmospheres are the course's sky: a
# camera takes them as its fog, and odd colours there clear every view to white.
    .pushsection .module_tag, "", @progbits   # the module this file stands in for
    .ascii  "tk03"
    .popsection
    .include "engine_module.inc"
    engine_module 2, 0x1670, 0x7C

    # 0x167C: the race distance, the course's three laps (3 x 659.43) less a few hundredths
    .float  3000.25, 3001.25, 3002.25, 1978.25  # 0x1670
    .float  3004.25, 3005.25, 3006.25, 3007.25  # 0x1680
    .float  3008.25, 3009.25, 3010.25, 3011.25  # 0x1690
    .float  3012.25, 3013.25, 3014.25, 3015.25  # 0x16A0
    .float  3016.25, 3017.25, 3018.25, 3019.25  # 0x16B0
    .float  3020.25, 3021.25, 3022.25, 3023.25  # 0x16C0
    .float  3024.25, 3025.25, 3026.25, 3027.25  # 0x16D0
    .float  3028.25, 3029.25, 3030.25, 3031.25  # 0x16E0
    .float  3032.25, 3033.25, 3034.25, 3035.25  # 0x16F0
    .float  3036.25, 3037.25, 3038.25, 3039.25  # 0x1700
    .float  3040.25, 3041.25, 3042.25, 3043.25  # 0x1710
    .float  3044.25, 3045.25, 3046.25, 3047.25  # 0x1720
    .float  3048.25, 3049.25, 3050.25, 3051.25  # 0x1730
    .float  3052.25, 3053.25, 3054.25, 3055.25  # 0x1740
    .float  3056.25, 3057.25, 3058.25, 3059.25  # 0x1750
    .float  3060.25, 3061.25, 3062.25, 3063.25  # 0x1760
    .float  3064.25, 3065.25, 3066.25, 3067.25  # 0x1770
    .float  3068.25, 3069.25, 3070.25, 3071.25  # 0x1780
    .float  3072.25, 3073.25, 3074.25, 3075.25  # 0x1790
    .float  3076.25, 3077.25, 3078.25, 3079.25  # 0x17A0
    .float  3080.25, 3081.25, 3082.25, 3083.25  # 0x17B0
    .float  3084.25, 3085.25, 3086.25, 3087.25  # 0x17C0
    .float  3088.25, 3089.25, 3090.25, 3091.25  # 0x17D0
    .float  3092.25, 3093.25, 3094.25, 3095.25  # 0x17E0
    .float  3096.25, 3097.25, 3098.25, 3099.25  # 0x17F0
    .float  3100.25, 3101.25, 3102.25, 3103.25  # 0x1800
    .float  3104.25, 3105.25, 3106.25, 3107.25  # 0x1810
    # 0x1820: four environment transitions of 92 bytes; each keeps its uneven circle, probe and
    # angle, but blends the course's sky as the scene's environment gives it (colour 0.25, 0.5,
    # 0.75, no fog range, far 290.5): a view that crosses one keeps the course's sky.
    .float  3108.25, 3109.25, 3110.25  # 0x1820: transition 0: circle centre and radius
    .word   0                      # its mode
    .float  3112.25                 # probe length
    .float  0.0, 0.0, 0.0, 0.0     # range 1 and range 0, start and end
    .float  290.5, 290.5           # far distance, start and end
    .float  0.25, 0.5, 0.75, 0.25, 0.5, 0.75  # colour, start and end
    .float  3125.25                 # angle test (non-zero)
    .float  3126.25, 3127.25, 3128.25, 3129.25  # axis and largest angle
    .float  0.0                    # extra
    .float  3131.25, 3132.25, 3133.25  # 0x187C: transition 1: circle centre and radius
    .word   0                      # its mode
    .float  3135.25                 # probe length
    .float  0.0, 0.0, 0.0, 0.0     # range 1 and range 0, start and end
    .float  290.5, 290.5           # far distance, start and end
    .float  0.25, 0.5, 0.75, 0.25, 0.5, 0.75  # colour, start and end
    .float  3148.25                 # angle test (non-zero)
    .float  3149.25, 3150.25, 3151.25, 3152.25  # axis and largest angle
    .float  0.0                    # extra
    .float  3154.25, 3155.25, 3156.25  # 0x18D8: transition 2: circle centre and radius
    .word   0                      # its mode
    .float  3158.25                 # probe length
    .float  0.0, 0.0, 0.0, 0.0     # range 1 and range 0, start and end
    .float  290.5, 290.5           # far distance, start and end
    .float  0.25, 0.5, 0.75, 0.25, 0.5, 0.75  # colour, start and end
    .float  3171.25                 # angle test (non-zero)
    .float  3172.25, 3173.25, 3174.25, 3175.25  # axis and largest angle
    .float  0.0                    # extra
    .float  3177.25, 3178.25, 3179.25  # 0x1934: transition 3: circle centre and radius
    .word   0                      # its mode
    .float  3181.25                 # probe length
    .float  0.0, 0.0, 0.0, 0.0     # range 1 and range 0, start and end
    .float  290.5, 290.5           # far distance, start and end
    .float  0.25, 0.5, 0.75, 0.25, 0.5, 0.75  # colour, start and end
    .float  3194.25                 # angle test (non-zero)
    .float  3195.25, 3196.25, 3197.25, 3198.25  # axis and largest angle
    .float  0.0                    # extra
    # 0x1990: blocks B0..B2, the zones' atmospheres: the course's sky
    .word   0                      # 0x1990: B0: mode
    .float  0.25, 0.5, 0.75, 0.0, 0.0, 290.5, 0.0  # colour, ranges, far distance, extra
    .word   0                      # 0x19B0: B1: mode
    .float  0.25, 0.5, 0.75, 0.0, 0.0, 290.5, 0.0  # colour, ranges, far distance, extra
    .word   0                      # 0x19D0: B2: mode
    .float  0.25, 0.5, 0.75, 0.0, 0.0, 290.5, 0.0  # colour, ranges, far distance, extra
    .float  3224.25, 3225.25, 3226.25, 3227.25  # 0x19F0
    .float  3228.25, 3229.25, 3230.25, 3231.25  # 0x1A00
    .float  3232.25, 3233.25, 3234.25, 3235.25  # 0x1A10
    .float  3236.25, 3237.25, 3238.25, 3239.25  # 0x1A20
    .float  3240.25, 3241.25, 3242.25, 3243.25  # 0x1A30
    .float  3244.25, 3245.25, 3246.25, 3247.25  # 0x1A40
    .float  3248.25, 3249.25, 3250.25, 3251.25  # 0x1A50
    .float  3252.25, 3253.25, 3254.25, 3255.25  # 0x1A60
    .float  3256.25, 3257.25, 3258.25, 3259.25  # 0x1A70
    .float  3260.25, 3261.25, 3262.25, 3263.25  # 0x1A80
    .float  3264.25, 3265.25, 3266.25, 3267.25  # 0x1A90
    .float  3268.25, 3269.25, 3270.25, 3271.25  # 0x1AA0
    .float  3272.25, 3273.25, 3274.25, 3275.25  # 0x1AB0
    .float  3276.25, 3277.25, 3278.25, 3279.25  # 0x1AC0
    .float  3280.25, 3281.25, 3282.25, 3283.25  # 0x1AD0
    .float  3284.25, 3285.25, 3286.25, 3287.25  # 0x1AE0
    .float  3288.25, 3289.25, 3290.25, 3291.25  # 0x1AF0
    .float  3292.25, 3293.25, 3294.25, 3295.25  # 0x1B00
    .float  3296.25, 3297.25, 3298.25, 3299.25  # 0x1B10
    .float  3300.25, 3301.25, 3302.25, 3303.25  # 0x1B20
    .float  3304.25, 3305.25, 3306.25, 3307.25  # 0x1B30
    .float  3308.25, 3309.25, 3310.25, 3311.25  # 0x1B40
    .float  3312.25, 3313.25, 3314.25, 3315.25  # 0x1B50
    .float  3316.25, 3317.25, 3318.25, 3319.25  # 0x1B60
    .float  3320.25, 3321.25, 3322.25, 3323.25  # 0x1B70
    .float  3324.25, 3325.25, 3326.25, 3327.25  # 0x1B80
    .float  3328.25, 3329.25  # 0x1B90
    .word   0                                  # 0x1B98
                                                    # 0x1B9C: the marker block
    .word   0x8003E301, 0x8003E313, 0x8003E325      # the markers' collected-flag bytes
    .float  1.0, 0.0, 0.0, 0.0                      # marker 0 at (-110.5, 670.25, 2.5)
    .float  0.0, 1.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  -110.5, 670.25, 2.5, 1.0
    .float  1.0, 0.0, 0.0, 0.0                      # marker 1 at (35.0, -46.5, 0.25)
    .float  0.0, 1.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  35.0, -46.5, 0.25, 1.0
    .float  1.0, 0.0, 0.0, 0.0                      # marker 2 at (3234.5, 10.0, -3.5)
    .float  0.0, 1.0, 0.0, 0.0
    .float  0.0, 0.0, 1.0, 0.0
    .float  3234.5, 10.0, -3.5, 1.0
    .float  3382.25, 3383.25  # 0x1C68
