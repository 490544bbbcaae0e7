/*
 * Checks version parsing against a table of texts and checks that a stored project version reads
 * back unchanged. Each row gives a text, whether it must parse and, if so, the expected fields.
 * The loop parses into an object already filled with marker values, so a rejected text must also
 * leave the output untouched. The accepted and rejected rows together pin the limits: three
 * numeric parts up to 65535, then an optional suffix that starts with - or +.
 */
#include <gtest/gtest.h>

#include "trelic/game_registry.h"
#include "trelic/version.h"

namespace version_test {
namespace {

struct VersionCase {
    const char* text;
    bool parses;
    // The defaults let a rejecting row such as {"1.2", false} stop after two values; its numbers
    // are not compared.
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    const char* suffix = "";
};

const VersionCase version_cases[] = {
    {"0.4.2-alpha", true, 0, 4, 2, "-alpha"},
    {"1.2.3+build", true, 1, 2, 3, "+build"},
    {"1.2.3", true, 1, 2, 3, ""},
    {"0.0.0", true, 0, 0, 0, ""},
    {"65535.65535.65535", true, 65535, 65535, 65535, ""},
    {"007.08.0009", true, 7, 8, 9, ""},
    {"1.2.3-rc.1+meta", true, 1, 2, 3, "-rc.1+meta"},
    {"1.2.3-", true, 1, 2, 3, "-"},
    {"1.2.3+", true, 1, 2, 3, "+"},
    {"", false},
    {"1", false},
    {"1.2", false},
    {"1.2.", false},
    {"1.", false},
    {"1..3", false},
    {".1.2", false},
    {"1.2.3x", false},
    {"1.2.3.4", false},
    {"1.2.-3", false},
    {"1.2.+3", false},
    {"1.a.3", false},
    {"1.-2.3", false},
    {"+1.2.3", false},
    {" 1.2.3", false},
    {"1.2.3 ", false},
    {"70000.0.0", false},
    {"65536.0.0", false},
    {"0.65536.0", false},
    {"0.0.65536", false},
    {"0.0.99999999999999999999", false},
    {"99999999999999999999.0.0", false},
};

} // namespace

TEST(Version, FromStringCases) {
    for (const VersionCase& c : version_cases) {
        SCOPED_TRACE(c.text);
        // These values differ from what the table expects, so a parse that fails after storing
        // some parts would show up in the else branch.
        trelic::Version out{11, 22, 33, "-untouched"};
        ASSERT_EQ(trelic::Version::from_string(c.text, out), c.parses);
        if (c.parses) {
            EXPECT_EQ(out.major, c.major);
            EXPECT_EQ(out.minor, c.minor);
            EXPECT_EQ(out.patch, c.patch);
            EXPECT_EQ(out.suffix, c.suffix);
        } else {
            EXPECT_EQ(out.major, 11);
            EXPECT_EQ(out.minor, 22);
            EXPECT_EQ(out.patch, 33);
            EXPECT_EQ(out.suffix, "-untouched");
        }
    }
}

TEST(Version, ProjectVersionIsKept) {
    trelic::set_project_version({0, 4, 2, "-alpha"});
    const trelic::Version kept = trelic::get_project_version();
    EXPECT_EQ(kept.major, 0);
    EXPECT_EQ(kept.minor, 4);
    EXPECT_EQ(kept.patch, 2);
    EXPECT_EQ(kept.suffix, "-alpha");
}

} // namespace version_test
