#pragma once
// slct, the front end's selection screens: title, mode, player-count, car, track and option
// pages before a race. The module shows one page record of its data at a time; a page names
// its update, draw, enter and leave handlers by index in the module's handler table, and its
// menus' items name their actions the same way, so every routine the data reaches stands at
// the game's offset in the image. The update runs pending actions, slides and fades, then the
// page's update handler; the draw runs the page's draw handler, its menu and the shared frame.
// The menu and car modules are acquired; the others are found through their words of the main
// data's module slot table, read at every call. `selection_ledger.h` lists every routine of the
// module, translated or not; the table here lists the translated ones.
#include <cstdint>

#include "game/car/camera.h"
#include "game/engine/audio/sound_manager.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"
#include "game/race/pause.h"
#include "game/race/results.h"
#include "game/tracks/track_modules/track_module.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define SELECTION_ROUTINES(routine) \
    routine(slct_entry, 0x0000u)                                 /* func_selection_00400000 */  \
        routine(slct_shutdown, 0x00DCu)                          /* func_selection_004000DC */  \
        routine(slct_update, 0x00E4u)                            /* func_selection_004000E4 */  \
        routine(slct_draw, 0x03DCu)                              /* func_selection_004003DC */  \
        routine(slct_drawGradientRect, 0x0580u)                  /* func_selection_00400580 */  \
        routine(slct_init, 0x08B0u)                              /* func_selection_004008B0 */  \
        routine(slct_attachView, 0x1570u)                        /* func_selection_00401570 */  \
        routine(func_selection_004015D4, 0x15D4u)                /* the view callback */        \
        routine(slct_waitConfirmOrTimeout, 0x16CCu)              /* func_selection_004016CC */  \
        routine(slct_emptyHandler17C8, 0x17C8u)                  /* func_selection_004017C8 */  \
        routine(slct_emptyHandler17D0, 0x17D0u)                  /* func_selection_004017D0 */  \
        routine(slct_emptyHandler17D8, 0x17D8u)                  /* func_selection_004017D8 */  \
        routine(slct_resetFlagRecords, 0x17E0u)                  /* func_selection_004017E0 */  \
        routine(slct_toggleFromInput, 0x189Cu)                   /* func_selection_0040189C */  \
        routine(slct_stepValueFromInput, 0x1964u)                /* func_selection_00401964 */  \
        routine(slct_stepShortFromInput, 0x1A38u)                /* func_selection_00401A38 */  \
        routine(slct_stepByteFromInput, 0x1B1Cu)                 /* func_selection_00401B1C */  \
        routine(slct_runConfirmOnlyPage, 0x1BF4u)                /* func_selection_00401BF4 */  \
        routine(slct_updateMenuForPlayer0, 0x1D04u)              /* func_selection_00401D04 */  \
        routine(slct_runMenuPage, 0x1FB0u)                       /* func_selection_00401FB0 */  \
        routine(slct_updateTitlePage, 0x2254u)                   /* func_selection_00402254 */  \
        routine(slct_updateCarSelectPage, 0x2588u)               /* func_selection_00402588 */  \
        routine(slct_runPlayersMenuPage, 0x2994u)                /* func_selection_00402994 */  \
        routine(slct_emptyHandler2D7C, 0x2D7Cu)                  /* func_selection_00402D7C */  \
        routine(slct_backToParentPage, 0x2D84u)                  /* func_selection_00402D84 */  \
        routine(slct_leavePage, 0x2E34u)                         /* func_selection_00402E34 */  \
        routine(slct_enterPage, 0x2E98u)                         /* func_selection_00402E98 */  \
        routine(slct_startRace, 0x2F30u)                         /* func_selection_00402F30 */  \
        routine(slct_requestState6, 0x2F80u)                     /* func_selection_00402F80 */  \
        routine(slct_chooseOnePlayer, 0x2FE4u)                   /* func_selection_00402FE4 */  \
        routine(slct_chooseTwoPlayers, 0x3050u)                  /* func_selection_00403050 */  \
        routine(slct_openTwoControllerPage, 0x30E4u)             /* func_selection_004030E4 */  \
        routine(slct_openMultiplayerPage, 0x319Cu)               /* func_selection_0040319C */  \
        routine(slct_openPage1F904, 0x31E8u)                     /* func_selection_004031E8 */  \
        routine(slct_openPage1FED0, 0x3220u)                     /* func_selection_00403220 */  \
        routine(slct_openLayoutChoicePage, 0x3254u)              /* func_selection_00403254 */  \
        routine(slct_switchToPage1F994, 0x3284u)                 /* func_selection_00403284 */  \
        routine(slct_openCheatPage, 0x32BCu)                     /* func_selection_004032BC */  \
        routine(slct_chooseSevenAndSwitchToPage1FC38, 0x32ECu)   /* func_selection_004032EC */  \
        routine(slct_enterMainScene, 0x3338u)                    /* func_selection_00403338 */  \
        routine(slct_leaveMainScene, 0x372Cu)                    /* func_selection_0040372C */  \
        routine(slct_chooseVariant0, 0x37F4u)                    /* func_selection_004037F4 */  \
        routine(slct_chooseVariant1, 0x382Cu)                    /* func_selection_0040382C */  \
        routine(slct_chooseVariant2, 0x3868u)                    /* func_selection_00403868 */  \
        routine(slct_chooseVariant3, 0x38A4u)                    /* func_selection_004038A4 */  \
        routine(slct_openVariantNext, 0x38E0u)                   /* func_selection_004038E0 */  \
        routine(slct_openPage1FF2C, 0x390Cu)                     /* func_selection_0040390C */  \
        routine(slct_openPage1FCF0, 0x3938u)                     /* func_selection_00403938 */  \
        routine(slct_openSetupPage, 0x39B0u)                     /* func_selection_004039B0 */  \
        routine(slct_openPage1FD74, 0x3A38u)                     /* func_selection_00403A38 */  \
        routine(slct_openPage1FE04, 0x3A64u)                     /* func_selection_00403A64 */  \
        routine(slct_switchToPage1F770, 0x3A9Cu)                 /* func_selection_00403A9C */  \
        routine(slct_openCarSelect, 0x3AC8u)                     /* func_selection_00403AC8 */  \
        routine(slct_openPage20104, 0x3B40u)                     /* func_selection_00403B40 */  \
        routine(slct_choosePlayers2, 0x3B6Cu)                    /* func_selection_00403B6C */  \
        routine(slct_chooseThreePlayers, 0x3BACu)                /* func_selection_00403BAC */  \
        routine(slct_choosePlayers4, 0x3BECu)                    /* func_selection_00403BEC */  \
        routine(slct_volumeRow80025D10, 0x3C2Cu)                 /* func_selection_00403C2C */  \
        routine(slct_volumeRow80025D0C, 0x3CA8u)                 /* func_selection_00403CA8 */  \
        routine(slct_volumeRow80025D08, 0x3D24u)                 /* func_selection_00403D24 */  \
        routine(slct_toggleSetting178, 0x3DA0u)                  /* func_selection_00403DA0 */  \
        routine(slct_toggleSetting179, 0x3DE0u)                  /* func_selection_00403DE0 */  \
        routine(slct_toggleSetting17A, 0x3E04u)                  /* func_selection_00403E04 */  \
        routine(slct_rowByte80025E6B, 0x3E28u)                   /* func_selection_00403E28 */  \
        routine(slct_rowToggle80025E6C, 0x3E54u)                 /* func_selection_00403E54 */  \
        routine(slct_stepTextVariant, 0x3E78u)                   /* func_selection_00403E78 */  \
        routine(slct_stepCheatList, 0x437Cu)                     /* func_selection_0040437C */  \
        routine(slct_stepCheat1, 0x45F4u)                        /* func_selection_004045F4 */  \
        routine(slct_stepCheat2, 0x4620u)                        /* func_selection_00404620 */  \
        routine(slct_stepCheat3, 0x464Cu)                        /* func_selection_0040464C */  \
        routine(slct_rowWord8002CD78, 0x4678u)                   /* func_selection_00404678 */  \
        routine(slct_rowWord8002CD80, 0x46A4u)                   /* func_selection_004046A4 */  \
        routine(slct_rowWord8002CD8C, 0x46D0u)                   /* func_selection_004046D0 */  \
        routine(slct_rowWord8002CD90, 0x46FCu)                   /* func_selection_004046FC */  \
        routine(slct_stepCheat8, 0x4728u)                        /* func_selection_00404728 */  \
        routine(slct_stepCheat9, 0x4754u)                        /* func_selection_00404754 */  \
        routine(slct_stepCheat10, 0x4780u)                       /* func_selection_00404780 */  \
        routine(slct_rowByte8002CC96, 0x47ACu)                   /* func_selection_004047AC */  \
        routine(slct_stepCheat12, 0x47D8u)                       /* func_selection_004047D8 */  \
        routine(slct_stepCheat13, 0x4804u)                       /* func_selection_00404804 */  \
        routine(slct_stepCheat14, 0x4830u)                       /* func_selection_00404830 */  \
        routine(slct_stepCheat15, 0x485Cu)                       /* func_selection_0040485C */  \
        routine(slct_stopEmitter, 0x4888u)                       /* func_selection_00404888 */  \
        routine(slct_previewSelectedSound, 0x48D8u)              /* func_selection_004048D8 */  \
        routine(slct_stepCheat16, 0x4A8Cu)                       /* func_selection_00404A8C */  \
        routine(slct_stepCheat17, 0x4ACCu)                       /* func_selection_00404ACC */  \
        routine(slct_stepCheat18, 0x4AF8u)                       /* func_selection_00404AF8 */  \
        routine(slct_emptyHandler4B24, 0x4B24u)                  /* func_selection_00404B24 */  \
        routine(slct_stepPlayerCount, 0x4B2Cu)                   /* func_selection_00404B2C */  \
        routine(slct_emptyHandler4C1C, 0x4C1Cu)                  /* func_selection_00404C1C */  \
        routine(slct_enterFrontScene, 0x4C24u)                   /* func_selection_00404C24 */  \
        routine(slct_leaveFrontScene, 0x5078u)                   /* func_selection_00405078 */  \
        routine(slct_drawCarSelectOverlay, 0x5140u)              /* func_selection_00405140 */  \
        routine(slct_enterCarChoiceScene, 0x5644u)               /* func_selection_00405644 */  \
        routine(slct_leaveCarSelect, 0x5CB0u)                    /* func_selection_00405CB0 */  \
        routine(slct_stepPlayerCar, 0x5E38u)                     /* func_selection_00405E38 */  \
        routine(slct_stepCarVariant, 0x5F48u)                    /* func_selection_00405F48 */  \
        routine(slct_togglePlayerOption, 0x60D4u)                /* func_selection_004060D4 */  \
        routine(slct_emptyHandler6114, 0x6114u)                  /* func_selection_00406114 */  \
        routine(slct_drawTrackTurntable, 0x611Cu)                /* func_selection_0040611C */  \
        routine(slct_drawPageSprite, 0x626Cu)                    /* func_selection_0040626C */  \
        routine(slct_enterTrackSelect, 0x62F8u)                  /* func_selection_004062F8 */  \
        routine(slct_updateTrackSelect, 0x6924u)                 /* func_selection_00406924 */  \
        routine(slct_leaveTrackSelect, 0x6DC4u)                  /* func_selection_00406DC4 */  \
        routine(slct_emptyHandler6F78, 0x6F78u)                  /* func_selection_00406F78 */  \
        routine(slct_updateMenuLoopSounds, 0x6F80u)              /* func_selection_00406F80 */  \
        routine(slct_drawOptionsPage, 0x705Cu)                   /* func_selection_0040705C */  \
        routine(slct_enterPicturePage, 0x78D4u)                  /* func_selection_004078D4 */  \
        routine(slct_enterCarLineupScene, 0x7AF8u)               /* func_selection_00407AF8 */  \
        routine(slct_leaveCarLineupScene, 0x80D0u)               /* func_selection_004080D0 */  \
        routine(slct_updateCarCountPage, 0x81B4u)                /* func_selection_004081B4 */  \
        routine(slct_emptyHandler82FC, 0x82FCu)                  /* func_selection_004082FC */  \
        routine(slct_leaveOptionsPage, 0x8304u)                  /* func_selection_00408304 */  \
        routine(slct_drawArenaSelect, 0x83DCu)                   /* func_selection_004083DC */  \
        routine(slct_enterArenaSelect, 0x884Cu)                  /* func_selection_0040884C */  \
        routine(slct_leaveArenaSelect, 0x8B24u)                  /* func_selection_00408B24 */  \
        routine(slct_updateArenaSelect, 0x8BECu)                 /* func_selection_00408BEC */  \
        routine(slct_drawIntroSequence, 0x92F0u)                 /* func_selection_004092F0 */  \
        routine(slct_updateIntroSequence, 0x99A0u)               /* func_selection_004099A0 */  \
        routine(slct_enterIntroSequence, 0x9C94u)                /* func_selection_00409C94 */  \
        routine(slct_leaveIntroSequence, 0x9EA4u)                /* func_selection_00409EA4 */  \
        routine(slct_nextIntroStep, 0x9FC8u)                     /* func_selection_00409FC8 */  \
        routine(slct_drawNameEntry, 0xA104u)                     /* func_selection_0040A104 */  \
        routine(slct_enterNameEntry, 0xA5E0u)                    /* func_selection_0040A5E0 */  \
        routine(slct_leaveNameEntry, 0xA778u)                    /* func_selection_0040A778 */  \
        routine(slct_updateNameEntry, 0xA820u)                   /* func_selection_0040A820 */  \
        routine(slct_updateCarMenuCue6, 0xB070u)                 /* func_selection_0040B070 */  \
        routine(slct_emptyHandlerB13C, 0xB13Cu)                  /* func_selection_0040B13C */  \
        routine(slct_drawPlayerReady, 0xB144u)                   /* func_selection_0040B144 */  \
        routine(slct_updateCarMenuCue5, 0xB458u)                 /* func_selection_0040B458 */  \
        routine(slct_emptyHandlerB52C, 0xB52Cu)                  /* func_selection_0040B52C */  \
        routine(slct_updateCarMenuCue10, 0xB534u)                /* func_selection_0040B534 */  \
        routine(slct_emptyHandlerB600, 0xB600u)                  /* func_selection_0040B600 */  \
        routine(slct_updateShowroomMenu, 0xB608u)                /* func_selection_0040B608 */  \
        routine(slct_holdCamera, 0xB724u)                        /* func_selection_0040B724 */  \
        routine(slct_enterRecords, 0xB74Cu)                      /* func_selection_0040B74C */  \
        routine(slct_drawRecords, 0xBB14u)                       /* func_selection_0040BB14 */  \
        routine(slct_leaveRecords, 0xBEC8u)                      /* func_selection_0040BEC8 */  \
        routine(slct_stepThreeWayOption, 0xBFD0u)                /* func_selection_0040BFD0 */  \
        routine(slct_updateRecords, 0xBFFCu)                     /* func_selection_0040BFFC */  \
        routine(slct_enterScene11, 0xC454u)                      /* func_selection_0040C454 */  \
        routine(slct_leaveScene11, 0xC96Cu)                      /* func_selection_0040C96C */  \
        routine(slct_chooseModeByStep, 0xCA50u)                  /* func_selection_0040CA50 */  \
        routine(slct_chooseSevenAndContinue, 0xCAB8u)            /* func_selection_0040CAB8 */  \
        routine(slct_chooseOneAndContinue, 0xCAE8u)              /* func_selection_0040CAE8 */  \
        routine(slct_chooseMode0, 0xCB18u)                       /* func_selection_0040CB18 */  \
        routine(slct_chooseVariantSetup0, 0xCB50u)               /* func_selection_0040CB50 */  \
        routine(slct_chooseVariantSetup1, 0xCB74u)               /* func_selection_0040CB74 */  \
        routine(slct_chooseVariantSetup2, 0xCB9Cu)               /* func_selection_0040CB9C */  \
        routine(slct_chooseVariantSetup3, 0xCBC4u)               /* func_selection_0040CBC4 */  \
        routine(slct_enterPlayerCarsScene, 0xCBECu)              /* func_selection_0040CBEC */  \
        routine(slct_leavePlayerCarsScene, 0xD134u)              /* func_selection_0040D134 */  \
        routine(slct_setPlayerToggle, 0xD234u)                   /* func_selection_0040D234 */  \
        routine(slct_clearPlayerFlag, 0xD25Cu)                   /* func_selection_0040D25C */  \
        routine(slct_enterLayoutChoicePage, 0xD280u)             /* func_selection_0040D280 */  \
        routine(slct_leaveLayoutChoicePage, 0xD488u)             /* func_selection_0040D488 */  \
        routine(slct_drawLayoutChoicePage, 0xD514u)              /* func_selection_0040D514 */  \
        routine(slct_applyPlayerPreset, 0xD844u)                 /* func_selection_0040D844 */  \
        routine(slct_findActionOfMask, 0xD8B4u)                  /* func_selection_0040D8B4 */  \
        routine(slct_updateCheatPage, 0xD98Cu)                   /* func_selection_0040D98C */  \
        routine(slct_drawCheatPage, 0xDB80u)                     /* chosen */                   \
        routine(slct_buttonIndexOfMask, 0xDC00u)                 /* chosen */                   \
        routine(slct_resetCustomLayout, 0xDC80u)                 /* chosen */                   \
        routine(slct_resetCurrentLayout, 0xDD00u)                /* chosen */                   \
        routine(slct_loadCustomLayout, 0xDD80u)                  /* chosen */                   \
        routine(slct_commitCustomLayout, 0xDE00u)                /* chosen */                   \
        routine(slct_captureButton, 0xDE80u)                     /* chosen */                   \
        routine(slct_enterControlsPage, 0xDF00u)                 /* chosen */                   \
        routine(slct_updateControlsPage, 0xDF80u)                /* chosen */                   \
        routine(slct_drawControlsPage, 0xE000u)                  /* chosen */                   \
        routine(slct_leaveControlsPage, 0xE080u)                 /* chosen */                   \
        routine(slct_updateLayoutChoicePage, 0xE100u)            /* chosen */                   \
        routine(slct_enterBackdropPage, 0xE180u)                 /* chosen */                   \
        routine(slct_leaveBackdropPage, 0xE200u)                 /* chosen */                   \
        routine(slct_emptyHandler2A, 0x10864u)                   /* func_selection_00410864 */  \
        routine(slct_emptyHandler2B, 0x10870u)                   /* func_selection_00410870 */  \
        routine(slct_emptyHandlerA, 0x1087Cu)                    /* func_selection_0041087C */  \
        routine(slct_emptyHandlerB, 0x10884u)                    /* func_selection_00410884 */  \
        routine(slct_calloutText, 0x1088Cu)                      /* func_selection_0041088C */  \
        routine(slct_drawCallouts, 0x10AA8u)                     /* func_selection_00410AA8 */  \
        routine(slct_drawGrooveH, 0x10BD0u)                      /* func_selection_00410BD0 */  \
        routine(slct_drawGrooveV, 0x10D20u)                      /* func_selection_00410D20 */  \
        routine(slct_drawLabelLeft, 0x10E78u)                    /* func_selection_00410E78 */  \
        routine(slct_drawLabelRight, 0x11038u)                   /* func_selection_00411038 */  \
        routine(slct_callout1, 0x111B8u)                         /* func_selection_004111B8 */  \
        routine(slct_callout2, 0x11204u)                         /* func_selection_00411204 */  \
        routine(slct_callout3, 0x11250u)                         /* func_selection_00411250 */  \
        routine(slct_callout4, 0x1129Cu)                         /* func_selection_0041129C */  \
        routine(slct_callout5, 0x112D8u)                         /* func_selection_004112D8 */  \
        routine(slct_callout6, 0x11324u)                         /* func_selection_00411324 */  \
        routine(slct_callout7, 0x11370u)                         /* func_selection_00411370 */  \
        routine(slct_callout8, 0x113BCu)                         /* func_selection_004113BC */  \
        routine(slct_callout9, 0x11408u)                         /* func_selection_00411408 */  \
        routine(slct_callout10, 0x11454u)                        /* func_selection_00411454 */  \
        routine(slct_callout11, 0x114A0u)                        /* func_selection_004114A0 */  \
        routine(slct_callout12, 0x114DCu)                        /* func_selection_004114DC */  \
        routine(slct_callout13, 0x11528u)                        /* func_selection_00411528 */  \
        routine(slct_callout14, 0x11574u)                        /* func_selection_00411574 */  \
        routine(slct_callout15, 0x115C0u)                        /* func_selection_004115C0 */  \
        routine(slct_callout16, 0x1162Cu)                        /* func_selection_0041162C */  \
        routine(slct_drawGauge, 0x116E0u)                        /* func_selection_004116E0 */  \
        routine(slct_updatePakMenuPage, 0x11870u)                /* func_selection_00411870 */  \
        routine(slct_refreshPakMenu, 0x11B9Cu)                   /* func_selection_00411B9C */  \
        routine(slct_drawPakMenuPage, 0x11F40u)                  /* func_selection_00411F40 */  \
        routine(slct_onPakChanged, 0x133E0u)                     /* func_selection_004133E0 */  \
        routine(slct_rescanPak, 0x13418u)                        /* func_selection_00413418 */  \
        routine(slct_resetLatchesHandler, 0x134F4u)              /* func_selection_004134F4 */  \
        routine(slct_pakSaveAction, 0x1351Cu)                    /* func_selection_0041351C */  \
        routine(slct_toPage20218, 0x13568u)                      /* func_selection_00413568 */  \
        routine(slct_createSaveNote, 0x13594u)                   /* func_selection_00413594 */  \
        routine(slct_loadSaveNote, 0x136CCu)                     /* func_selection_004136CC */  \
        routine(slct_continueWithoutPak, 0x1378Cu)               /* func_selection_0041378C */  \
        routine(slct_drawPicturePage, 0x137D0u)                  /* func_selection_004137D0 */  \
        routine(slct_enterPicturePage13A88, 0x13A88u)            /* func_selection_00413A88 */  \
        routine(slct_leavePicturePage, 0x13DE0u)                 /* func_selection_00413DE0 */  \
        routine(slct_openPage20074, 0x13E1Cu)                    /* func_selection_00413E1C */  \
        routine(slct_drawSceneMessage, 0x13E48u)                 /* func_selection_00413E48 */  \
        routine(slct_emptyHandler13FA4, 0x13FA4u)                /* func_selection_00413FA4 */  \
        routine(slct_emptyHandler13FAC, 0x13FACu)                /* func_selection_00413FAC */  \
        routine(slct_emptyHandler13FB4, 0x13FB4u)                /* func_selection_00413FB4 */  \
        routine(slct_emptyHandler13FBC, 0x13FBCu)                /* func_selection_00413FBC */  \
        routine(slct_drawPageBanner, 0x13FC4u)                   /* func_selection_00413FC4 */  \
        routine(slct_drawBracket, 0x146C8u)                      /* func_selection_004146C8 */  \
        routine(slct_emptyHandler14CEC, 0x14CECu)                /* func_selection_00414CEC */  \
        routine(slct_updateScene2, 0x14CF4u)                     /* func_selection_00414CF4 */  \
        routine(slct_drawScene2, 0x15040u)                       /* func_selection_00415040 */  \
        routine(slct_placeCamera, 0x1532Cu)                      /* func_selection_0041532C */  \
        routine(slct_enterScene2, 0x155A0u)                      /* func_selection_004155A0 */  \
        routine(slct_leaveScene2, 0x158DCu)                      /* func_selection_004158DC */  \
        routine(slct_openPage20074Cleared, 0x159FCu)             /* func_selection_004159FC */  \
        routine(slct_startRunMode, 0x15A34u)                     /* func_selection_00415A34 */  \
        routine(slct_setIntroState, 0x15AA0u)                    /* func_selection_00415AA0 */  \
        routine(slct_playCue, 0x15B00u)                          /* chosen */                   \
        routine(slct_flagSoundsAndCue0, 0x15B60u)                /* chosen */                   \
        routine(slct_playCue2, 0x15BC0u)                         /* chosen */                   \
        routine(slct_playCue3, 0x15C00u)                         /* chosen */                   \
        routine(slct_playCue4, 0x15C40u)                         /* chosen */                   \
        routine(func_selection_00415CA0, 0x15CA0u)               /* cue 1 */                    \
        routine(slct_playCue5, 0x15D00u)                         /* chosen */                   \
        routine(slct_playCue6, 0x15D48u)                         /* func_selection_00415D48 */  \
        routine(slct_playCue7, 0x15E00u)                         /* chosen */                   \
        routine(slct_playCue8, 0x15E80u)                         /* func_selection_00415E80 */  \
        routine(slct_applySoundOptions, 0x15EF4u)                /* func_selection_00415EF4 */  \
        routine(slct_playCue9, 0x15FB4u)                         /* func_selection_00415FB4 */  \
        routine(slct_playCue10, 0x16000u)                        /* chosen */                   \
        routine(slct_enterScene8, 0x16100u)                      /* chosen */                   \
        routine(slct_leaveScene8, 0x16180u)                      /* chosen */                   \
        routine(slct_enterScene9, 0x16200u)                      /* chosen */                   \
        routine(slct_leaveScene9, 0x16280u)                      /* chosen */                   \
        routine(slct_turnCamera, 0x16794u)                       /* func_selection_00416794 */  \
        routine(slct_aimCamera, 0x168C4u)                        /* func_selection_004168C4 */  \
        routine(slct_setCarVisible, 0x16A50u)                    /* func_selection_00416A50 */  \
        routine(slct_drawScreenFrame, 0x16ABCu)                  /* func_selection_00416ABC */  \
        routine(slct_drawTrackPictures, 0x16D94u)                /* func_selection_00416D94 */  \
        routine(slct_writeSaveNote, 0x17800u)                    /* chosen */                   \
        routine(slct_readSaveNote, 0x17880u)                     /* chosen */                   \
        routine(slct_repairPak, 0x17900u)                        /* chosen */                   \
        routine(slct_clearPakError, 0x17980u)                    /* chosen */                   \
        routine(slct_deletePakNote, 0x17A00u)                    /* chosen */                   \
        routine(slct_enterPakManagerPage, 0x17A80u)              /* chosen */                   \
        routine(slct_gotoPakManagerPage, 0x17B00u)               /* chosen */                   \
        routine(slct_updatePakManagerPage, 0x17B80u)             /* chosen */                   \
        routine(slct_drawPakManagerPage, 0x17C00u)               /* chosen */                   \
        routine(slct_askDeletePakNote, 0x17C80u)                 /* chosen */                   \
        routine(slct_drawCarStatPanels, 0x1844Cu)                /* func_selection_0041844C */  \
        routine(slct_buildTuningPanel, 0x18800u)                 /* func_selection_00418800 */  \
        routine(slct_disableMultiPadItems, 0x19038u)             /* func_selection_00419038 */  \
        routine(slct_pollControllers, 0x19084u)                  /* func_selection_00419084 */  \
        routine(slct_enableMultiPadItems, 0x19400u)              /* chosen */                   \
        routine(slct_timeToSeconds, 0x19480u)                    /* chosen */                   \
        routine(slct_drawItemArrows, 0x19500u)                   /* chosen */                   \
        routine(slct_enterPakCheck, 0x19580u)                    /* chosen */                   \
        routine(slct_openPakMenuPage, 0x19600u)                  /* chosen */                   \
        routine(slct_updatePakPage, 0x19680u)                    /* chosen */                   \
        routine(slct_drawPakPage, 0x19700u)                      /* chosen */                   \
        routine(slct_updateMenuPageWithBack, 0x19900u)           /* chosen */                   \
        routine(slct_updateMenuPage, 0x19980u)                   /* chosen */                   \
        routine(slct_updateRollMenuPage, 0x19A00u)               /* chosen */                   \
        routine(slct_drawPageCaption, 0x19A80u)                  /* chosen */                   \
        routine(slct_drawInfoLines, 0x19B00u)                    /* chosen */                   \
        routine(slct_enterMenuPage, 0x19B80u)                    /* chosen */                   \
        routine(slct_emptyHandler1A208, 0x1A208u)                /* func_selection_0041A208 */  \
        routine(slct_drawSplashOverlay, 0x1A244u)                /* func_selection_0041A244 */  \
        routine(slct_openSplashPage, 0x1A400u)                   /* chosen */                   \
        routine(slct_enterSplashPage, 0x1A480u)                  /* chosen */                   \
        routine(slct_drawSplashPage, 0x1A500u)                   /* chosen */                   \
        routine(slct_leaveSplashPage, 0x1A580u)                  /* chosen */                   \
        routine(slct_enterBootPage, 0x1A800u)                    /* chosen */                   \
        routine(slct_chooseTextVariant, 0x1A880u)                /* chosen */                   \
        routine(slct_pickTextVariant1, 0x1A900u)                 /* chosen */                   \
        routine(slct_pickTextVariant2, 0x1A980u)                 /* chosen */                   \
        routine(slct_writeTestNotes, 0x1AC00u)                   /* chosen */
KIT_DECLARE_ROUTINES(SELECTION_ROUTINES)

namespace game::front_end::selection {

KIT_MODULE_ROUTINES(routines, SELECTION_ROUTINES)
constexpr uint32_t code_bytes = 0x1B470;

extern const kit::GuestModule module;

/// Export slots, in slot order. The camera module hangs every new view on slot 3.
#define SELECTION_EXPORTS(slot)                                 \
    slot(shutdown, slct_shutdown) slot(update, slct_update) /* () once a frame */ \
        slot(draw, slct_draw)                               /* () once a frame, after the update */ \
        slot(add_channel, slct_attachView)                  /* (view) */
KIT_MODULE_EXPORTS(SELECTION_EXPORTS)

/// The module's cells: its initialised data from 0x1B470 (values of the game's image), then
/// its zero-initialised state from 0x21B60 to 0x21EA0.
namespace state {
// Texts and constants of the image.
constexpr uint32_t default_name_format = 0x1ECB8; // text: formats a default record name
constexpr uint32_t title_text_format = 0x1ECBC;   // text: the mode page's composed title
constexpr uint32_t options_value_column = 0x1ECC0; // text whose width puts the options page's values right of its anchor
constexpr uint32_t options_toggle_texts = 0x1ECD4; // 4 x 4-byte texts: the toggle row on, off highlighted, then on, off
constexpr uint32_t name_key_format = 0x1ECE4;     // text: prints one character of the name grid
constexpr uint32_t name_label_formats = 0x1ECE8;  // 3 x 4-byte texts: print the labels of keys 40, 41, 42
constexpr uint32_t name_load_format = 0x1ECF4;    // text: copies the stored name into the edit buffer
constexpr uint32_t name_store_format = 0x1ECF8;   // text: copies the edit buffer back
constexpr uint32_t record_time_format = 0x1ECFC; // 20-byte text: one record time, of minutes, seconds and hundredths
constexpr uint32_t rank_line_format = 0x1ED10;   // text: one records line, of rank and name, text variants 0 and 1
constexpr uint32_t rank_line_format_2 = 0x1ED18; // text: the same for text variant 2
constexpr uint32_t callout_fixed_text = 0x1EE98; // text: the label of slct_callout1
constexpr uint32_t callout_format = 0x1EEA0;     // text: joins two labels (two string arguments) for slct_callout16
constexpr uint32_t pak_formats = 0x1EEA8;      // 38 x 4-byte texts: the pak menu page's line formats, one string argument each
constexpr uint32_t picture_line_formats = 0x1EF40; // 4 x 4-byte texts: the picture page's lines 0..3
constexpr uint32_t picture_line3_text = 0x1EF50;  // text: line 3's argument
constexpr uint32_t picture_line45_formats = 0x1EF54; // 2 x 4-byte texts: lines 4 and 5
// The pak manager page's formats.
constexpr uint32_t pak_note_item_format = 0x1EF7C;   // text: a note's name and extension
constexpr uint32_t pak_empty_item_format = 0x1EF84;  // text: an empty slot
constexpr uint32_t pak_right_title_width_text = 0x1EF88; // text whose width centres the right column title
constexpr uint32_t pak_pages_format = 0x1EF90;       // text: a note's size in pages
constexpr uint32_t pak_slot_format = 0x1EF94;        // text: a slot number
constexpr uint32_t pak_free_line_format = 0x1EF98;   // text: the free-pages label and count
constexpr uint32_t pak_free_pages_format = 0x1EFA0;  // text: the free pages alone
constexpr uint32_t pak_question_format = 0x1EFA4;    // text: the delete question line
constexpr uint32_t pak_question_literal = 0x1EFAC;   // text: the question line's argument
constexpr uint32_t pak_open_note_format = 0x1EFB4;   // text: as pak_note_item_format, for the page's entry
constexpr uint32_t pak_open_empty_format = 0x1EFBC;  // text: as pak_empty_item_format, for the page's entry
// The controller-pak page's message formats.
constexpr uint32_t pak_saved_formats = 0x1F08C;      // 2 x 4-byte texts: the saved message's two phases
constexpr uint32_t pak_not_saved_formats = 0x1F094;  // 2 x 4-byte texts: the not-saved message's two phases
constexpr uint32_t arrow_right_held = 0x1F09C;    // text
constexpr uint32_t arrow_right = 0x1F0A0;         // text
constexpr uint32_t arrow_width_text = 0x1F0A4;    // text whose width is the arrows' width
constexpr uint32_t arrow_left_held = 0x1F0A8;     // text
constexpr uint32_t arrow_left = 0x1F0AC;          // text
constexpr uint32_t info_line_formats = 0x1F0B0;   // 3 x 4-byte texts: the formats of the three info lines
constexpr uint32_t caption_width_text = 0x1F0BC;  // text whose width centres the page caption
constexpr uint32_t caption_text = 0x1F0D8;        // text: the page caption
constexpr uint32_t camera_key9_value = 0x1F0F4;   // f32: the cameras' attribute 9
constexpr uint32_t car_select_camera_x_one = 0x1F10C;  // f32: added to the pivot x, one player
constexpr uint32_t car_select_camera_x_more = 0x1F110; // f32: the same with several players
constexpr uint32_t players_camera_x_one = 0x1F114; // f32: the players' page camera x, one player
constexpr uint32_t players_camera_x_more = 0x1F118; // f32: the same with several players
constexpr uint32_t main_scene_car_turn = 0x1F11C;  // f32: turns 11.0 into the main scene car's z rotation
constexpr uint32_t preview_rate_floor = 0x1F120;  // f32: lowest playback rate of the sound preview
constexpr uint32_t preview_rate_divisor = 0x1F124; // f32
// The front scene's environment set-up (f64) and its car's placement (f32).
constexpr uint32_t front_fog_range = 0x1F128;      // 2 x f64: the environment's key 3
constexpr uint32_t front_fog_colour = 0x1F138;     // 3 x f64: its key 1
constexpr uint32_t front_car_height = 0x1F150;     // f32: added to the origin's z
constexpr uint32_t front_car_turn_z = 0x1F154;     // f32: times 76.0, the car's z rotation
constexpr uint32_t front_car_turn_x = 0x1F158;     // f32: times 13.0, its x rotation
// The car-choice scene's camera (f32).
constexpr uint32_t car_choice_distance_more = 0x1F15C; // pivot height with several players
constexpr uint32_t car_choice_z_offset = 0x1F168;  // taken from the camera's z with several players
constexpr uint32_t car_choice_turn = 0x1F16C;      // degrees to radians of the placement angles
constexpr uint32_t car_choice_x_more = 0x1F170;    // camera x offset, several players
constexpr uint32_t car_choice_x_one = 0x1F174;     // the same, one player
constexpr uint32_t turntable_draw_turn = 0x1F178;  // f32: degrees to the rotation unit, the track page's draw
constexpr uint32_t turntable_enter_turn = 0x1F17C; // f32: the same for its enter
constexpr uint32_t lineup_turn = 0x1F180;          // f32: degrees to radians of the line-up angles
constexpr uint32_t arena_name_height = 0x1F188;   // f64: times font 0's line height, lowers the highlighted arena name
constexpr uint32_t arena_move_params = 0x1F190;   // 4 x 3 f32: right, left, up, down: stick threshold, repeat delay, period
constexpr uint32_t name_move_params = 0x1F1F0;     // 4 x 3 f32: left, right, up, down: stick threshold, repeat delay, period
constexpr uint32_t scene11_turn = 0x1F220;         // f32: the same for the eight-car scene
constexpr uint32_t players_scene_distance = 0x1F224; // f32: pivot height with two players
constexpr uint32_t players_scene_z_offset = 0x1F230; // f32
constexpr uint32_t players_scene_turn = 0x1F234;   // f32: degrees to radians
constexpr uint32_t players_scene_x_more = 0x1F238; // f32: camera x offset, two players
constexpr uint32_t players_scene_x_one = 0x1F23C;  // f32: the same, one player
// slct_placeCamera's doubles, each combined with a single-precision camera value.
constexpr uint32_t camera_x_shift = 0x1F470;       // f64: added to the pivot's first component
constexpr uint32_t camera_y_shift = 0x1F478;       // f64: taken from its second
constexpr uint32_t camera_z_shift_inner = 0x1F480; // f64: added to its third
constexpr uint32_t camera_z_shift_outer = 0x1F488; // f64: added to that sum
constexpr uint32_t camera_height_shift = 0x1F490;  // f64: added to camera_height, the pivot height
constexpr uint32_t camera_fov_y = 0x1F498;         // f64: the camera's attribute 9
constexpr uint32_t camera_angle_z_offset = 0x1F4A0; // f64: added to camera_angle_z
constexpr uint32_t camera_angle_z_factor = 0x1F4A8; // f64: that sum to radians
constexpr uint32_t camera_angle_x_offset = 0x1F4B0; // f64: added to camera_angle_x
constexpr uint32_t camera_angle_x_factor = 0x1F4B8; // f64: that sum to radians
constexpr uint32_t scene2_turn = 0x1F4C0;         // f32: degrees to radians of scene 2's car turns
constexpr uint32_t scene2_leave_fov_y = 0x1F4C4;  // f32: the camera's attribute 9 again on leaving scene 2
constexpr uint32_t cue_volume = 0x1F4C8;          // f32: every cue's volume before scaling
constexpr uint32_t scene9_car_turn = 0x1F4E0;     // f32: turns 11.0 into scene 9's car z rotation
constexpr uint32_t turn_yaw_factor = 0x1F4E4;     // f32: degrees to radians, slct_turnCamera
constexpr uint32_t turn_pitch_factor = 0x1F4E8;   // f32
constexpr uint32_t aim_yaw_factor = 0x1F4EC;      // f32: the same for slct_aimCamera
constexpr uint32_t aim_pitch_factor = 0x1F4F0;    // f32
constexpr uint32_t pak_right_title_centre = 0x1F4F8; // f64: x of the pak manager's right column title
constexpr uint32_t pak_pages_centre = 0x1F500;       // f64: x the note sizes are centred on
// Page records (SlctPage) the code names, and the item lists it switches.
constexpr uint32_t page_1f5b4 = 0x1F5B4;
constexpr uint32_t page_1f728 = 0x1F728;
constexpr uint32_t title_sequence_page = 0x1F770;
constexpr uint32_t title_items = 0x1F794; // SlctMenuItem list of the main page's first entry
constexpr uint32_t main_page = 0x1F808;   // the title page with the player choice
constexpr uint32_t page_1f904 = 0x1F904;
constexpr uint32_t layout_choice_page = 0x1F94C;
constexpr uint32_t page_1f994 = 0x1F994;
constexpr uint32_t cheat_page = 0x1FB58;
constexpr uint32_t page_1fbb4 = 0x1FBB4; // the one-player mode page
constexpr uint32_t page_1fc38 = 0x1FC38;
constexpr uint32_t page_1fc80 = 0x1FC80;
constexpr uint32_t scene11_item_state = 0x1FCBA; // s16: an item state of the eight-car page's menu
constexpr uint32_t page_1fcf0 = 0x1FCF0;
constexpr uint32_t page_1fd74 = 0x1FD74;
constexpr uint32_t setup_page = 0x1FDBC;
constexpr uint32_t page_1fe04 = 0x1FE04;
constexpr uint32_t car_choice_entries = 0x1FE48; // SlctMenuEntry per player
constexpr uint32_t page_1fe60 = 0x1FE60;         // car selection: the stat panels are drawn on it
constexpr uint32_t player_entries = 0x1FEB8;     // SlctMenuEntry per player of the players' page
constexpr uint32_t page_1fed0 = 0x1FED0;
constexpr uint32_t page_1ff2c = 0x1FF2C;
constexpr uint32_t page_1ff9c = 0x1FF9C;
constexpr uint32_t multiplayer_page = 0x1FFE4;
constexpr uint32_t page_20074 = 0x20074;
constexpr uint32_t page_20104 = 0x20104;
constexpr uint32_t page_20160 = 0x20160;
constexpr uint32_t page_201bc = 0x201BC;
constexpr uint32_t page_20218 = 0x20218;
constexpr uint32_t splash_page = 0x20260;
constexpr uint32_t new_save_page = 0x202E4;
// Initialised state.
constexpr uint32_t cameras = 0x20284;          // 4 x u32: the cameras slct_init makes
constexpr uint32_t start_page_word = 0x20294;  // u32: a page slct_init stores on two of its roads
constexpr uint32_t options_pair_texts = 0x20308; // 3 x 32 bytes by text variant: a (non-zero, zero) text pair per option row
constexpr uint32_t options_three_way_texts = 0x20368; // 3 x (3 x u32) by text variant: the three-way row's texts by value
constexpr uint32_t options_fixed_texts = 0x2038C; // 3 x u32 by text variant: the fixed row's text
constexpr uint32_t options_labels = 0x20398;     // 3 x (3 x u32) by text variant: the options page's three labels
constexpr uint32_t splash_prompt_texts = 0x203BC; // 3 x u32 by text variant: the "press" prompt of the splash and intro pages
constexpr uint32_t arena_names = 0x203E0;     // 3 x (9 x u32) by text variant: the arenas' names
constexpr uint32_t empty_note_texts = 0x2044C; // 3 x u32 by text variant: an empty note slot
constexpr uint32_t default_names = 0x20458;    // 30 x u32: texts of the default record names
constexpr uint32_t layout_choice_texts = 0x204D0; // 3 x (4 x u32) by text variant: the layout choice's text by choice 0..3
constexpr uint32_t controls_choice_texts = 0x20500; // 3 x (2 x u32) by text variant: the controls page's apply and reset texts
constexpr uint32_t picture_texts = 0x20524;    // 5 x (3 x u32 by text variant): the picture page's lines 0, 1, 2, 4, 5
constexpr uint32_t pak_texts = 0x20560;        // 35 x (3 x u32 by text variant): the pak menu page's lines
constexpr uint32_t two_player_labels = 0x20704; // 3 x 4 player labels by text variant; the car pages show two
constexpr uint32_t confirm_texts = 0x20734;    // 3 x u32 by text variant: beside a confirmed car
constexpr uint32_t no_pak_texts = 0x20740;     // 3 x u32 by text variant: the pak manager without a usable pak
constexpr uint32_t pak_message_texts = 0x2074C; // 3 x u32 by text variant: the first phase of both messages
constexpr uint32_t pak_saved_texts = 0x20758;   // 3 x u32: the saved message's second phase
constexpr uint32_t pak_not_saved_texts = 0x20764; // 3 x u32: the not-saved message's second phase
constexpr uint32_t pak_page_title_texts = 0x20770; // 3 x u32: the controller-pak page's title
constexpr uint32_t pak_page_line_texts = 0x2077C;  // 3 x (3 x u32 by text variant): its three lines, top first
constexpr uint32_t info_line_texts = 0x207A0;  // 3 x (3 x u32 by text variant): the info lines' texts
constexpr uint32_t title_texts = 0x207C4;      // 3 x u32 by text variant
constexpr uint32_t car_note_texts = 0x207D0;   // 3 x u32 by text variant; scene 2 draws it as its title
constexpr uint32_t name_key_labels = 0x20830;  // 3 x (3 x u32) by text variant: labels of keys 40, 41, 42
constexpr uint32_t button_names = 0x20A7C;    // 3 x (15 x u32) by text variant: the name of each button index
constexpr uint32_t control_prompts = 0x20B30; // 3 x (3 x u32) by text variant: the controls prompt, its waiting prompt, the layout title
// The pak manager page's texts, each 3 x u32 by text variant.
constexpr uint32_t pak_left_title_texts = 0x20CA4;
constexpr uint32_t pak_right_title_texts = 0x20CB0;
constexpr uint32_t pak_hint_texts = 0x20CBC;        // the first hint line, and the line without a pak
constexpr uint32_t pak_second_hint_texts = 0x20CC8;
constexpr uint32_t pak_free_label_texts = 0x20CD4;
constexpr uint32_t pak_question_texts = 0x20CE0;
constexpr uint32_t pak_answer_width_texts = 0x20CEC; // its width places the two answers
constexpr uint32_t pak_answer_texts = 0x20CF8;      // 3 x (delete, keep)
constexpr uint32_t record_pictures = 0x20D24;  // 6 x s16 QZBT ids by track: the full-screen picture (records, options, track pages)
constexpr uint32_t record_first_pictures = 0x20D3C;  // 6 x s16: the first further picture
constexpr uint32_t record_second_pictures = 0x20D48; // 6 x s16: the second
// s16 by car choice (entry 0 unused): the variant a new choice starts with. default_variants is its entry 1.
constexpr uint32_t car_variant_table = 0x20D52;
constexpr uint32_t car_variant_table_entries = 12; // choices 0..11: the car stepper goes up to 11
constexpr uint32_t intro_images = 0x20D10;    // 10 x s16: QZBT ids of the intro pictures
constexpr uint32_t default_variants = 0x20D54; // s16 by car number - 1: the variant a new choice starts with
constexpr uint32_t arena_pictures = 0x20D6C;   // 9 x s16: QZBT id of each arena's picture
constexpr uint32_t preview_voice = 0x20D94;    // s32: emitter voice of the sound preview, -1 none
constexpr uint32_t preview_sound = 0x20D98;    // s32: the sound it plays, 0 none
constexpr uint32_t track_models = 0x20D9C;     // 6 x s32: QZMD ids of the track models by track index
constexpr uint32_t badge_bitmaps = 0x20DB4;    // 2 x s16: QZBT ids
constexpr uint32_t name_chars = 0x20DB8;       // 40 bytes: the name grid's characters, 8 a row
constexpr uint32_t start_held_shortcut = 0x20DE4; // s32
constexpr uint32_t fade_state = 0x20DE8;       // u8: 0 none, 2 fading to black, 1 fading back
constexpr uint32_t fade_alpha = 0x20DEC;       // s16: 0..255
constexpr uint32_t current_player = 0x20DF0;   // s16: whose input the input routines read
constexpr uint32_t arena_index = 0x20DF4;      // s32: the arena under the cursor, 0..8 (row = index / 3)
constexpr uint32_t page_sprite = 0x20DF8;      // s16: sprite of the page's centred picture, -1 none
constexpr uint32_t clear_mode = 0x20DFC;       // u16: what the view callback paints, 0..4
constexpr uint32_t name_cursor = 0x20E00;      // s32: key under the cursor, 0..39 grid, 40 delete, 41 space, 42 end
constexpr uint32_t record_track = 0x20E04;     // s32: the track the records page shows, 0..5
constexpr uint32_t picture_index = 0x20E08;    // s32: the track shown, 0..5 (the picture page reads it too)
constexpr uint32_t previous_picture_index = 0x20E0C; // s32: the one before the last change
constexpr uint32_t turntable_angle = 0x20E10;  // f32: the track model's turn in degrees, 0..360
constexpr uint32_t pak_note_to_delete = 0x20E18; // s32: the note slot the delete question is about, -1 none
constexpr uint32_t pak_delete_asked = 0x20E1C;   // s32: non-zero while the delete question is shown
constexpr uint32_t camera_yaw = 0x20E20;       // f32: degrees, 0 <= yaw < 360
constexpr uint32_t pak_file_number = 0x20E24;  // s32: the game's note on port 0's pak, -1 none
constexpr uint32_t pak_full_error = 0x20E28;   // s32: 7 or 8 after a creation failed for room, -1 after a pak change
constexpr uint32_t title_sprites = 0x20E2C;    // 2 x s32: -1 until slct_init makes them
constexpr uint32_t controls_choice = 0x20E34;  // s16: the controls page's last row, 0 apply, 1 reset to the default
constexpr uint32_t controls_row = 0x20E38;     // s16: the controls page's selected row, 0..8 an action, 9 the choice
constexpr uint32_t awaiting_button = 0x20E3C;  // s32: non-zero while the controls page waits for a press
constexpr uint32_t blink_time = 0x20E40;       // f32: the waiting row's blink clock
constexpr uint32_t blink_on = 0x20E44;         // s32: 1 while the waiting prompt shows
constexpr uint32_t options_toggle = 0x20E48;   // s16 0/1: the options page's two-way row, the layout page's player
constexpr uint32_t message_mode = 0x20E4C;     // s32: the pak pages' timed message, 0 none
constexpr uint32_t message_timer = 0x20E50;    // f32 seconds the message stays
constexpr uint32_t arrow_switch = 0x20E58;     // s32: the layout page's item arrows are drawn while -1
constexpr uint32_t tuning_value = 0x20E5C;     // f32: bound to the tuning panel's control 8, no other user
constexpr uint32_t cheat_list_page = 0x20E60;  // s32: the cheat list shown, 0 cheats 1..8, 1 cheats 9..18
constexpr uint32_t cue_words = 0x20E68;        // 11 x s32: cue k armed while non-zero
constexpr uint32_t music_reset = 0x20E64;      // s32: non-zero, the front scene sets the music up again
constexpr uint32_t car_count_changed = 0x20E8C; // s32: cue word 9, armed when the shown cars' count changes
constexpr uint32_t car_stats = 0x20E94;        // 3 x s32 per car, 0..100
constexpr uint32_t page_handlers = 0x20F18;    // 212 x u32: code addresses by handler index
constexpr uint32_t select_actions = 0x21240;   // 10 x u32: entries 202..211 of the same table
constexpr uint32_t default_minutes = 0x21268;  // 30 x s32
constexpr uint32_t default_seconds = 0x212E0;  // 30 x s32
constexpr uint32_t default_hundredths = 0x21358; // 30 x s32
constexpr uint32_t wait_clock = 0x213D0;       // f64: seconds slct_waitConfirmOrTimeout counted
constexpr uint32_t last_direction_toggle = 0x213D8; // 4 x s32, one per player
constexpr uint32_t last_direction_int = 0x213E8;
constexpr uint32_t last_direction_short = 0x213F8;
constexpr uint32_t last_direction_byte = 0x21408;
constexpr uint32_t idle_timer = 0x21418;       // f32: seconds without input on the title page
constexpr uint32_t poll_counter = 0x2141C;     // s32: frames since the title page polled
constexpr uint32_t main_scene_origin = 0x21420;  // 3 x f32: where the main scene's car stands
constexpr uint32_t front_scene_origin = 0x2142C; // 3 x f32: the front scene's camera base
constexpr uint32_t car_choice_layout = 0x21438;  // 5 tables of 2 x f32 by player: x, y, z, z turn, x turn
constexpr uint32_t variant_direction = 0x21460;  // 4 x s32: last direction of the car variant stepper
constexpr uint32_t options_label_rows = 0x21488; // 3 x s32: the row each options page label stands beside
constexpr uint32_t options_toggle_direction = 0x21498; // s32: the direction the toggle row saw last frame
constexpr uint32_t lineup_layout = 0x2149C;      // 6 tables of 8 x f32 by car: x, y, z, x, y, z turns
constexpr uint32_t arena_repeat_timers = 0x2155C; // 4 x f32: hold time of the up, down, left, right moves
constexpr uint32_t intro_draw_list = 0x2156C;    // 2 x s32: the intro's sprite list as each frame starts, -1 ends it
constexpr uint32_t intro_blink_timer = 0x21574;  // f32: seconds, the intro prompt shows while positive
constexpr uint32_t name_repeat_timers = 0x21578; // 4 x f32: hold time of the left, right, up, down moves
constexpr uint32_t scene11_layout = 0x21588;     // 6 tables of 8 x f32: x, y, z, x turn, unused, z turn
constexpr uint32_t players_scene_layout = 0x21648; // 5 tables of 2 x f32 by player: x, y, z, z turn, x turn
constexpr uint32_t presets = 0x21670;          // 3 x 36 bytes: button map presets
constexpr uint32_t callout_table = 0x21700;    // 13 x {u32 button mask, u32 code address of a callout routine}
constexpr uint32_t button_masks = 0x21768;     // 13 x s32: the button of each button index
constexpr uint32_t default_buttons = 0x2179C;  // 11 x s32 button indices: actions 0..8, the two fixed rows
constexpr uint32_t control_labels = 0x217C8;   // 3 x (11 x u32) by text variant: the controls page's row labels
constexpr uint32_t controls_direction = 0x2184C; // s32: the direction the choice row read this frame
constexpr uint32_t controls_navigation = 0x21850; // s32: this frame's vertical move
constexpr uint32_t controls_last_navigation = 0x21854; // 2 x s32 by player: the last frame's
constexpr uint32_t controls_last_direction = 0x2185C;  // 2 x s32 by player: the last frame's
constexpr uint32_t scene_message_text = 0x21864; // u32: text slct_drawSceneMessage centres in the camera's view
constexpr uint32_t camera_offset = 0x21868;    // 3 x f32: added to the camera pivot's components by slct_placeCamera
constexpr uint32_t scene2_layout = 0x218D4;    // 4 tables of 4 x f32 by player: x, y, z, z turn in degrees
constexpr uint32_t scene8_origin = 0x21914;    // 3 x f32: where scene 8's car stands
constexpr uint32_t scene9_origin = 0x21920;    // 3 x f32: where scene 9's car stands
constexpr uint32_t test_note_names = 0x2192C;    // 16 x 16 bytes: the test notes' names
constexpr uint32_t test_note_extensions = 0x21A2C; // 16 x 16 bytes: the first 4 of each its extension
constexpr uint32_t data_end = 0x21B60;
// Zero-initialised state.
constexpr uint32_t pak_note = 0x21B68;         // 36 bytes: a note's file state (controller::file_info)
constexpr uint32_t car_module = 0x21B8C;       // u32: export table of 'cara'
constexpr uint32_t menu_module = 0x21B90;      // u32: export table of 'menu'
constexpr uint32_t game_module = 0x21B94;      // u32: export table of 'game', looked up
constexpr uint32_t controller_count = 0x21B98; // s32: present from port 0 to the first empty
constexpr uint32_t controllers = 0x21BA0;      // 4 x 52 bytes, one per port
constexpr uint32_t layout_indices = 0x21C70;   // 2 x 11 s32: button index of each action while edited
constexpr uint32_t slide_in_x = 0x21CC8;       // s32
constexpr uint32_t slide_out_x = 0x21CCC;      // s32
constexpr uint32_t sliding = 0x21CD0;          // u8: 1 while a slide runs
constexpr uint32_t slide_state = 0x21CD4;      // s32: 3 slide left, 4 slide right, 0 none
constexpr uint32_t call_request = 0x21CD8;     // s32: run the pending action next update
constexpr uint32_t action_request = 0x21CDC;   // s32: the same, and hand the roll direction over
constexpr uint32_t roll_direction = 0x21CE0;   // s32: 1 forward, 0 back
constexpr uint32_t banner_index = 0x21CE4;     // s32: 0..15, chosen by the page enter handlers
constexpr uint32_t callout_highlight = 0x21CE8; // s32: non-zero draws the callout labels in yellow; nothing writes it
constexpr uint32_t input_latches = 0x21CF0;    // 4 x 8 bytes, one record per player
constexpr uint32_t option_work_bytes = 0x21D10; // 4 x u8: the options page's copies of options 178, 17C, 17B, 179
constexpr uint32_t layout_last_direction = 0x21D14; // s32: the direction the layout choice page read last frame
constexpr uint32_t camera_slot = 0x21D18;      // u32: address of the word holding the current camera
constexpr uint32_t current_page = 0x21D1C;     // u32: 0 before the first page
constexpr uint32_t previous_page = 0x21D20;    // u32
constexpr uint32_t pending_action = 0x21D28;   // u32: code address, 0 none
constexpr uint32_t preview_cars = 0x21D48;     // 8 x u32: car objects of 'cara'
constexpr uint32_t car_display_objects = 0x21D68; // 8 x u32: their display objects
constexpr uint32_t player_confirmed = 0x21DF4; // 4 x u8
constexpr uint32_t select_action = 0x21E08;    // s16: index into select_actions
constexpr uint32_t intro_sprites = 0x21E10;    // 10 x s16: sprite of each intro picture, -1 none
constexpr uint32_t intro_step = 0x21E24;       // s16: the intro sequence's step, 0..5
constexpr uint32_t badge_sprites = 0x21E30;    // 2 x s16
constexpr uint32_t record_sprites = 0x21E34;   // 2 x s16: the two track pictures
constexpr uint32_t controls_sprite = 0x21E38;  // s16: the layout choice page's background sprite
constexpr uint32_t arena_backdrop_sprite = 0x21E3A; // s16: the arena page's backdrop, picture 38
constexpr uint32_t arena_sprite = 0x21E3C;     // s16: the picture of the arena under the cursor
constexpr uint32_t pak_delete_choice = 0x21E40; // s32: 0 keep the note, 1 delete it
constexpr uint32_t turntable_object = 0x21E4C; // u32: display object carrying the track model
constexpr uint32_t camera_height = 0x21E50;    // f32: slct_placeCamera's pivot height before its shift
constexpr uint32_t camera_angle_z = 0x21E54;   // f32 degrees; the car scenes pass its word on unused
constexpr uint32_t camera_angle_x = 0x21E58;   // f32 degrees
constexpr uint32_t scene_camera_f = 0x21E5C;   // f32
constexpr uint32_t camera_pivot_x = 0x21E60;   // f32: the camera pivot's first component
constexpr uint32_t camera_pivot_z = 0x21E64;   // f32: its second
constexpr uint32_t camera_pivot_third = 0x21E68; // f32: its third, read by slct_placeCamera alone
constexpr uint32_t scene_tuning_values = 0x21E6C; // 6 x f32: the tuning panel's second group, no other user
constexpr uint32_t callout_thickness = 0x21E84; // s32: the callout leaders' thickness (the tuning panel writes it)
constexpr uint32_t callout_offsets = 0x21E88;   // 6 x s32: callout shifts, see callout_offset::
constexpr uint32_t bss_end = 0x21EA0;
} // namespace state

/// The scenes' placement tables: table k of a layout starts at layout + k x its stride.
namespace layout {
constexpr uint32_t player_table_bytes = 8; // car_choice_layout, players_scene_layout: 2 players
constexpr uint32_t car_table_bytes = 32;   // lineup_layout, scene11_layout: 8 cars
constexpr uint32_t scene2_table_bytes = 16; // scene2_layout: 4 players
constexpr uint32_t x = 0, y = 1, z = 2;    // the first three tables of every layout
} // namespace layout

/// SlctPage: a page record of the module's data.
namespace page {
constexpr uint32_t entry_count = 0x00;    // s16: menu entries, one per player the page serves
constexpr uint32_t parent = 0x04;         // u32: where back leads, 0 none
constexpr uint32_t entries = 0x08;        // u32: SlctMenuEntry array
constexpr uint32_t positions = 0x0C;      // u32: {s16 x, s16 y} per entry
constexpr uint32_t update_handler = 0x10; // s16: handler index
constexpr uint32_t draw_handler = 0x12;   // s16
constexpr uint32_t enter_handler = 0x14;  // s16
constexpr uint32_t leave_handler = 0x16;  // s16
constexpr uint32_t font = 0x18;           // u32: the menu text's font
constexpr uint32_t text_height = 0x1C;    // s32: centres the ready-status texts
constexpr uint32_t drawn = 0x20;          // u32: non-zero when the menu module draws the items
constexpr uint32_t bytes = 0x24;
} // namespace page
/// SlctMenuEntry: one player's menu on a page (12 bytes).
namespace entry {
constexpr uint32_t item_count = 0x00;   // s16; the car selection sets -1 when a player confirms
constexpr uint32_t current_item = 0x04; // s16: -1 the player has no cursor here
constexpr uint32_t items = 0x08;        // u32: SlctMenuItem array
constexpr uint32_t bytes = 12;
constexpr int16_t no_item = -1;
} // namespace entry
/// SlctMenuItem: one line of a menu (20 bytes).
namespace item {
constexpr uint32_t kind = 0x00;    // s16: 0 a plain action, else its handler runs every frame
constexpr uint32_t state = 0x02;   // s16: 1 selectable, 2 shown and skipped, 0 hidden
constexpr uint32_t handler = 0x04; // s16: handler index
constexpr uint32_t texts = 0x08;   // 3 x u32, one per text variant
constexpr uint32_t bytes = 20;
constexpr int16_t hidden = 0;
constexpr int16_t selectable = 1;
constexpr int16_t skipped = 2;
} // namespace item
/// A player's latch record in input_latches: 1 = held, it must be let go before it acts again.
namespace latch {
constexpr uint32_t select = 0;
constexpr uint32_t back = 1;
constexpr uint32_t up = 2;
constexpr uint32_t down = 3;
constexpr uint32_t left = 4;
constexpr uint32_t right = 5;
constexpr uint32_t count = 6;
constexpr uint32_t record_bytes = 8;
} // namespace latch
/// The words of state::callout_offsets, each added to one coordinate of the callouts.
namespace callout_offset {
constexpr uint32_t leader_x = 0x0;         // start of horizontal leaders, x of vertical ones
constexpr uint32_t leader_y = 0x4;         // y of horizontal leaders, start of vertical ones
constexpr uint32_t horizontal_end = 0x8;   // end of horizontal leaders
constexpr uint32_t vertical_end = 0xC;     // end of vertical leaders
constexpr uint32_t label_x = 0x10;
constexpr uint32_t label_y = 0x14;
constexpr uint32_t count = 6;
} // namespace callout_offset

constexpr uint32_t handler_count = 212;
constexpr int32_t go_back_handler = 1;       // the handler table's generic back action
constexpr int32_t first_select_action = 202; // select_actions is the table from this index
constexpr uint32_t select_action_count = 10;
constexpr uint32_t empty_select_action = 0x2D7C; // slct_emptyHandler2D7C: nothing to confirm
constexpr uint32_t player_slots = 4;
constexpr uint32_t text_variants = 3;
constexpr uint32_t camera_count = 4;
constexpr uint32_t preview_car_count = 8;
constexpr uint32_t cue_count = 11;
constexpr uint32_t controller_record_bytes = 52;
constexpr uint32_t preset_bytes = 36;
constexpr uint32_t preset_count = 3;
constexpr uint32_t default_record_count = 30; // six tables of five names and times
constexpr uint32_t button_index_count = 13;   // button_masks: START has no index
constexpr uint32_t layout_action_count = 9;   // the configurable actions of a button map
constexpr uint32_t layout_record_bytes = 44;  // a layout_indices record
constexpr uint32_t layout_players = 2;        // players with a custom layout

/// SlctControllerRecord: one port's record in state::controllers, as the last poll left it.
namespace controller_record {
constexpr uint32_t present = 0x00;     // s16: 1 while a controller is in the port
constexpr uint32_t port = 0x02;        // s16: the port, written while present
constexpr uint32_t pak_status = 0x04;  // s16: the controller module's pak status byte, 0 none
constexpr uint32_t pak_changed = 0x06; // s16: 1 after slct_onPakChanged, until a poll or a page clears it
} // namespace controller_record

/// What menu_getAction and menu_getDirection answer.
namespace action {
constexpr uint32_t none = 0;
constexpr uint32_t left = 1;
constexpr uint32_t right = 2;
constexpr uint32_t up = 3;
constexpr uint32_t down = 4;
constexpr uint32_t back = 7;
constexpr uint32_t select = 8;
} // namespace action

/// The modules it finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t view_channels = slot_word(1);     // CHAN
constexpr uint32_t callback_lists = slot_word(2);    // CBCK
constexpr uint32_t music_player = slot_word(3);      // MIDI
constexpr uint32_t controller = slot_word(4);        // CONT
constexpr uint32_t display_objects = slot_word(5);   // DOBJ
constexpr uint32_t emitters = slot_word(7);          // EMIT
constexpr uint32_t environment = slot_word(8);       // UENV
constexpr uint32_t float_matrices = slot_word(9);    // FMTX
constexpr uint32_t font = slot_word(10);             // FONT
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t sprites = slot_word(15);          // SPRT
constexpr uint32_t strings = slot_word(16);          // STRG
constexpr uint32_t terrain = slot_word(17);          // TERR
constexpr uint32_t textures = slot_word(18);         // TEXT
constexpr uint32_t geometry = slot_word(23);         // GEOM
constexpr uint32_t frame_vertices = slot_word(24);   // DGEO
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t texture_scrolling = slot_word(28); // TANM
constexpr uint32_t gui_toolkit = slot_word(35);      // ugui
constexpr uint32_t developer_menu = slot_word(39);   // ggui
constexpr uint32_t sound_manager = slot_word(40);    // sndm
constexpr uint32_t camera = slot_word(41);           // camm
constexpr uint32_t utility = slot_word(42);          // misc
constexpr uint32_t scene = slot_word(43);            // scen
constexpr uint32_t screen_layout = slot_word(44);    // scrn
constexpr uint32_t replay = slot_word(46);           // rply
} // namespace slot_words

/// The main data's words the selection screens read and write.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t requested_game_state = g::record + g::next_game_state; // s32, -1 none
constexpr uint32_t run_mode = car::camera::main_data::replay_director_on;             // s32: 1 attract run, 2 started from the title
constexpr uint32_t music_level = engine::sound_manager::settings::music_level;          // s32 0..8
constexpr uint32_t emitter_group0_level = engine::sound_manager::settings::category0_level; // s32 0..8
constexpr uint32_t emitter_group1_level = engine::sound_manager::settings::category1_level; // s32 0..8; the cues play only while non-zero
constexpr uint32_t players = g::record + g::players;   // s32
constexpr uint32_t game_mode = g::record + g::opponent_count; // s32: the mode, the race modules' opponent count
constexpr uint32_t current_track = g::record + g::current_track; // s32
constexpr uint32_t frame_time = g::record + g::frame_time;       // f32 seconds
constexpr uint32_t game_clock = g::record + g::game_clock;       // f32 seconds: the controls prompt blinks by it
constexpr uint32_t new_save = 0x80025D74u;             // s16: non-zero until the save is initialised
constexpr uint32_t player_entries = 0x80025E28u;       // 6 bytes per player
constexpr uint32_t player_entry_bytes = 6;
constexpr uint32_t car_choice = 0x0;                   // s16, 1-based
constexpr uint32_t car_variant = 0x2;                  // s16, 0..20
constexpr uint32_t player_flag = 0x4;                  // u8
// u8 per player: set on leaving the car page; the results own the first byte as unlock_b_notice.
constexpr uint32_t car_chosen = race::results::globals::unlock_b_notice;
constexpr uint32_t front_scene_byte = 0x80025E6Du;     // u8: the front scene clears it
constexpr uint32_t replay = engine::sound_manager::settings::replay; // s16: the main scene clears it
// The per-race words the main scene clears when the player comes back to it.
constexpr uint32_t series_race_index = race::results::globals::series_race_index;     // s16
constexpr uint32_t results_sequence = engine::sound_manager::settings::results_sequence; // s32
constexpr uint32_t bonus_counter = race::results::globals::bonus_counter;             // s32
constexpr uint32_t series_pending = race::results::globals::series_pending;           // s32
constexpr uint32_t player_series_points = race::results::globals::player_series_points; // s32
constexpr uint32_t race_points = race::results::globals::points_before;               // 8 x s16 before the race, 8 in it
constexpr uint32_t race_points_count = 16;
constexpr uint32_t title_text = race::results::globals::player_name;           // text buffer the mode page's title is composed in
constexpr uint32_t name_buffer = race::results::globals::player_name; // 16 bytes: the name being typed (the same buffer)
constexpr uint32_t stored_name = 0x80025E50u;          // 16 bytes: the name the name entry starts from
constexpr uint32_t name_length = 0x80025E60u;          // s32: characters in name_buffer, 0..8
constexpr uint32_t name_bytes = 16;
constexpr uint32_t text_variant = front_end::menu::language;         // s32 0..2
constexpr uint32_t option_178 = race::pause::globals::game_options;           // u8
constexpr uint32_t option_179 = option_178 + 1;           // u8
constexpr uint32_t option_17a = option_178 + 2;           // u8 0..1
constexpr uint32_t option_17b = option_178 + 3;           // u8 0..2
constexpr uint32_t option_17c = option_178 + 4;           // u8 0..1
constexpr uint32_t intro_sequence = option_178 + 5;       // u8: non-zero, the intro sequence runs before the title
constexpr uint32_t last_arena_track = 0x80025E6Eu;     // u8
constexpr uint32_t last_race_track = 0x80025E6Fu;      // u8
constexpr uint32_t race_variant = race::results::globals::race_class;         // s32 0..3
constexpr uint32_t race_variant_word = race::results::globals::series_race_count;    // s32: 3 + race_variant
constexpr uint32_t debug_features = car::camera::main_data::camera_extras_on;       // s32
constexpr uint32_t play_mode = tracks::track_module::race_kind;            // s32
constexpr uint32_t cheat_bytes = 0x8002CC94u;         // 10 x u8: the values of cheats 9..18, in list order
constexpr uint32_t cheat_byte_cc96 = car::camera::main_data::fog_option;      // u8 0..2
constexpr uint32_t sound_cheat = 0x8002CC9Bu;          // u8: 0 off, n sound n - 1
constexpr uint32_t button_maps = main_segment::selection::presets; // 36 bytes per player
constexpr uint32_t layout_choices = main_segment::selection::words; // s32 per player: 0..2 a preset, 3 its own layout
constexpr uint32_t layout_reset = 0x8002CD50u;         // u8: reset both custom layouts at entry
constexpr uint32_t two_controller_block = 0x8002CD54u; // 28 bytes the two-controller page clears
constexpr uint32_t layout_reset_word = 0x8002CD64u;    // s32 in that block: every custom layout reset clears it
constexpr uint32_t two_controller_word = 0x8002CD70u;  // s32
constexpr uint32_t cheat_word_cd74 = 0x8002CD74u;      // s32 0..7: cheat 1 (the eight cheat words are out of list order)
constexpr uint32_t cheat_word_cd78 = 0x8002CD78u;      // s32 0..8
constexpr uint32_t cheat_word_cd7c = 0x8002CD7Cu;      // s32 0..3: cheat 3
constexpr uint32_t cheat_word_cd80 = 0x8002CD80u;      // s32 0..6
constexpr uint32_t cheat_word_cd84 = 0x8002CD84u;      // s32 0..3: cheat 2
constexpr uint32_t cheat_word_cd88 = 0x8002CD88u;      // s32 0..3: cheat 8
constexpr uint32_t cheat_word_cd8c = 0x8002CD8Cu;      // s32 0..1
constexpr uint32_t cheat_word_cd90 = 0x8002CD90u;      // s32 0..3
/// The game's note on the Controller Pak.
constexpr uint32_t pak_status_copy = race::pause::globals::pak_status; // s16: port 0's pak status for the game
/// saveImage, the Controller Pak note's contents.
constexpr uint32_t track_records = race::results::globals::track_records;        // 6 tables of 100 bytes
constexpr uint32_t track_record_bytes = 100;
constexpr uint32_t record_name_bytes = 16;
constexpr uint32_t record_times = 0x50;                // 5 x f32 seconds
constexpr uint32_t tracks_available = main_segment::progress::unlockLevelA; // s32
constexpr uint32_t car_choice_count = main_segment::progress::unlockLevelB; // s32
constexpr uint32_t save_word_cff8 = main_segment::progress::unlockLevelC;   // s32
constexpr uint32_t save_word_cffc = main_segment::progress::awardLevel;     // s32
constexpr uint32_t arena_open_flags = main_segment::progress::arena_unlocked; // 9 bytes
constexpr uint32_t cheat_revealed_flags = main_segment::progress::cheat_unlocked; // 18 bytes
constexpr uint32_t custom_button_maps = 0x8002D01Cu;   // 36 bytes per player, players 0 and 1
constexpr uint32_t layout_choice_bytes = 0x8002D064u;  // u8 per player, players 0 and 1: copies of layout_choices
constexpr uint32_t saved_sound_levels = 0x8002D068u;   // 3 x s32
constexpr uint32_t saved_options = 0x8002D074u;        // 4 bytes
/// The game's note on the Controller Pak.
constexpr uint32_t pak_file_number = race::pause::globals::pak_file_number;       // s32: a copy of state::pak_file_number
constexpr uint32_t pak_note_name = race::pause::globals::pak_note_name;           // word: address of its 16-byte name
constexpr uint32_t pak_note_extension = race::pause::globals::pak_note_extension; // word: address of its extension
constexpr uint32_t pak_company_code = race::pause::globals::pak_company_code;     // u16
constexpr uint32_t pak_game_code = race::pause::globals::pak_game_code;           // u32
constexpr uint32_t save_image = track_records;          // 1024 bytes: the whole note
constexpr uint32_t save_image_bytes = 1024;
constexpr uint32_t saved_layout_choices = layout_choice_bytes; // u8 per player, players 0 and 1
// The game's note on the Controller Pak in port 0.
constexpr uint32_t pak_save_enabled = race::results::globals::save_file_chosen; // s16: 1 while the save is kept on the pak
} // namespace globals

/// The race set-up bytes the selection screens write in main data.
namespace race_setup {
/// The car look the player chose: 1 and 2 force a car type, 3 hides the body shell,
/// 4 to 6 stretch the body; not 0 also turns game mode 2 on.
constexpr uint32_t look_option = 0x8002CC97u;
/// The sound cheat's byte: 0 off, n plays sound n - 1 (the horn's override); the car motion
/// reads the same byte as its handling blend's mode, 0 to 4.
constexpr uint32_t sound_cheat = globals::sound_cheat;
/// 2 (outside game mode 2) makes every AI contact with the best human a wreck.
constexpr uint32_t contact_rule_option = globals::cheat_bytes;
} // namespace race_setup

/// Game states it requests.
namespace game_state {
constexpr int32_t race = 5;
constexpr int32_t battle = 6;
} // namespace game_state

} // namespace game::front_end::selection
