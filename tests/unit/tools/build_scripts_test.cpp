// The build's scripts as a newcomer meets them: the ROM hash setting that CMake
// refuses unless it is a hash, and tools/run.sh, whose arguments are the program's
// and so name files relative to the caller's folder, and which passes VANTOR_ROM_HASH
// to the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_folder.h"

namespace build_scripts_test {
namespace {

namespace fs = std::filesystem;

const fs::path source_folder = fs::path(TEST_FIXTURES_DIR).parent_path().parent_path();

TEST(RomHashSetting, OnlyAHashOrZeroIsTaken) {
    const struct {
        std::string value;
        bool taken;
    } cases[] = {
        {"0", true},
        {"0x0123456789abcdef", true},
        {"0X0123456789ABCDEF", true},
        {"0x1", true},
        {"0x", false}, // the README's line with the hash left out
        {"", false},
        {"0x0123456789abcdef0", false}, // more than 64 bits
        {"0xZZ", false},
        {"0123456789abcdef", false}, // a printed hash without its 0x
        {"4096123456789012", false}, // one of decimal digits only, which would be read as decimal
        {"00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("VANTOR_ROM_HASH=" + c.value);
        const test::ChildResult result = test::run_command(
            {"cmake", "-DVANTOR_ROM_HASH=" + c.value, "-P", (source_folder / "cmake" / "rom_hash.cmake").string()});
        ASSERT_TRUE(result.failure.empty()) << result.failure << " (cmake builds the project)";
        if (c.taken) {
            EXPECT_TRUE(result.exited_with(0)) << result.describe();
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_TRUE(result.died()) << result.describe();
            EXPECT_NE(result.err.find("VANTOR_ROM_HASH is \"" + c.value + "\", which is not a ROM hash"),
                      std::string::npos)
                << result.err;
        }
    }
}

void write_script(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

// run.sh in a copy of the tree whose install, build and program stand-ins only say
// what they were given and where they ran.
TEST(RunScript, TheProgramRunsInTheCallersFolderWithItsArgumentsAsGiven) {
    test::TempFolder temp("run-script-");
    const fs::path tree = temp.path() / "tree";
    fs::create_directories(tree / "tools");
    fs::copy_file(source_folder / "tools" / "run.sh", tree / "tools" / "run.sh");
    write_script(tree / "tools" / "install-deps.sh", "#!/bin/sh\necho installed\n");
    write_script(tree / "tools" / "build.sh", "#!/bin/sh\necho built\n");
    write_script(tree / "build" / "bin" / "VantorTrelic",
                 "#!/bin/sh\necho \"program in $(pwd)\"\nfor a in \"$@\"; do echo \"argument $a\"; done\n"
                 "[ -f \"$1\" ] && echo \"found $1\"\nexit 7\n");
    const fs::path caller = temp.path() / "caller's folder";
    fs::create_directories(caller / "roms");
    std::ofstream(caller / "roms" / "game.z64") << "rom";

    const test::ChildResult result =
        test::run_command({"bash", "../tree/tools/run.sh", "roms/game.z64", "--game", "qev"},
                          test::ChildOptions().working_folder(caller));
    EXPECT_TRUE(result.exited_with(7)) << result.describe(); // the program's own status
    EXPECT_EQ(result.out, "installed\nbuilt\nprogram in " + fs::canonical(caller).string() +
                              "\nargument roms/game.z64\nargument --game\nargument qev\nfound roms/game.z64\n");
}

// VANTOR_ROM_HASH reaches the build as its setting, so that a real ROM is not "Wrong
// version"; unset, the build is given nothing and keeps what it has.
TEST(RunScript, TheRomHashVariableBecomesTheBuildsSetting) {
    test::TempFolder temp("run-script-hash-");
    const fs::path tree = temp.path() / "tree";
    fs::create_directories(tree / "tools");
    fs::copy_file(source_folder / "tools" / "run.sh", tree / "tools" / "run.sh");
    write_script(tree / "tools" / "install-deps.sh", "#!/bin/sh\n");
    write_script(tree / "tools" / "build.sh", "#!/bin/sh\necho \"built with [$*]\"\n");
    write_script(tree / "build" / "bin" / "VantorTrelic", "#!/bin/sh\n");
    const std::string script = (tree / "tools" / "run.sh").string();

    const test::ChildResult hashed = test::run_command(
        {"bash", script}, test::ChildOptions().set("VANTOR_ROM_HASH", "0x0123456789ABCDEF"));
    EXPECT_TRUE(hashed.exited_with(0)) << hashed.describe();
    EXPECT_EQ(hashed.out, "built with [-DVANTOR_ROM_HASH=0x0123456789ABCDEF]\n");

    const test::ChildResult unset = test::run_command({"bash", script}, test::ChildOptions().unset("VANTOR_ROM_HASH"));
    EXPECT_TRUE(unset.exited_with(0)) << unset.describe();
    EXPECT_EQ(unset.out, "built with []\n");
}

} // namespace
} // namespace build_scripts_test
