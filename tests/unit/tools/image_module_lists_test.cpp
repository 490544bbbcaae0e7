// The synthetic image's modules come from the program's list and the not-translated
// list, each from exactly one assembly stand-in; the check of those lists finds each way
// they can disagree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kit/guest_module.h"
#include "game/sections/program_modules.h"
#include "synthetic_rom/image_module_lists.h"
#include "synthetic_rom/test_module_objects.h"
#include "synthetic_rom/test_modules.h"

namespace image_module_lists_test {
namespace {

namespace sr = synthetic_rom;
using sr::four_cc;

// Checks the real lists and the modules actually built from them, while the next test feeds
// made-up lists to the checking function.
TEST(ImageModuleLists, TheImageHoldsTheNotTranslatedModulesThenTheProgramsEachFromItsOwnStandIn) {
    EXPECT_EQ(sr::image_module_list_faults(), std::vector<std::string>{});

    // The expected sequence is built from the two lists themselves, so a module moved from one
    // list to the other needs no edit here. The loop order matters: not-translated tags go in
    // first, then the program's.
    std::vector<uint32_t> expected;
    for (const sr::NotTranslatedModule& module : sr::not_translated_modules()) {
        expected.push_back(module.tag);
    }
    for (const game::kit::GuestModule* module : game::sections::program_modules()) {
        expected.push_back(module->tag());
    }
    std::vector<uint32_t> held;
    for (const sr::TestModule& module : sr::build_test_modules()) {
        held.push_back(module.tag);
    }
    // Vector equality compares order as well as content, so the right modules in a different
    // sequence still fail.
    EXPECT_EQ(held, expected);
    // One file per module, so no stand-in is left out of the image.
    EXPECT_EQ(sr::test_module_objects().size(), expected.size());
}

TEST(ImageModuleLists, CheckFindsEachWayTheListsDisagree) {
    // Tags are case-sensitive: 'isct' and 'ISCT' are two different modules of the game table
    // below, and 'Isct' is in neither spelling there, which makes it the unknown one.
    const uint32_t gmgr = four_cc("GMGR"), cbck = four_cc("CBCK"), cont = four_cc("CONT");
    const uint32_t font = four_cc("FONT"), isct = four_cc("isct"), intersection = four_cc("ISCT");
    const uint32_t unknown = four_cc("Isct");
    // CBCK is in this table but in neither list of the first case, which expects no faults: a game
    // module that nobody lists is not an error.
    const std::vector<uint32_t> game = {gmgr, cbck, cont, font, isct, intersection};
    struct Case {
        const char* what;
        std::vector<uint32_t> program;
        std::vector<uint32_t> not_translated;
        std::vector<uint32_t> files;
        std::vector<uint32_t> game_modules;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"lists that agree", {gmgr, isct}, {cont}, {cont, isct, gmgr}, game, {}},
        {"a program module the game lacks",
         {gmgr, unknown},
         {cont},
         {cont, gmgr, unknown},
         game,
         {"'Isct' of the program's list is in the game's tag table 0 times, not once"}},
        {"a tag the game's table has twice",
         {gmgr, isct},
         {cont},
         {cont, gmgr, isct},
         {gmgr, cbck, cont, isct, gmgr},
         {"'GMGR' of the program's list is in the game's tag table 2 times, not once"}},
        {"a tag twice in the program's list",
         {gmgr, isct, gmgr},
         {cont},
         {cont, gmgr, isct},
         game,
         {"'GMGR' is in the program's list twice"}},
        {"a not-translated module the program lists",
         {gmgr, cont},
         {cont},
         {cont, gmgr},
         game,
         {"'CONT' is not translated yet but in the program's list"}},
        {"a not-translated module the game lacks",
         {gmgr},
         {cont, unknown},
         {cont, gmgr, unknown},
         game,
         {"'Isct' is not translated yet and names no game module"}},
        {"a module added to the image but to no list",
         {gmgr},
         {cont},
         {cont, gmgr, intersection},
         game,
         {"the stand-in file of 'ISCT' stands in for a module neither the program's list nor the not-translated "
          "list has"}},
        {"listed modules without a stand-in file",
         {gmgr, isct},
         {cont, font},
         {gmgr, cont},
         game,
         {"'FONT' has no stand-in file", "'isct' has no stand-in file"}},
        {"a module with two stand-in files",
         {gmgr, isct},
         {cont},
         {cont, isct, gmgr, isct},
         game,
         {"'isct' has 2 stand-in files"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole fault list must match, so an extra message or a changed order fails too:
        // 'FONT' has to come before 'isct'. The first four members of a case share one type, so
        // swapping two here would still compile.
        EXPECT_EQ(sr::module_list_faults({c.program, c.not_translated, c.files, c.game_modules}), c.faults);
    }
}

} // namespace
} // namespace image_module_lists_test
