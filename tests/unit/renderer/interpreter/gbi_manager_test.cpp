// Microcode detection: synthetic microcode images in emulated RAM, hashed over the
// database entries' prefixes, against databases the tests fill themselves.
#include "renderer/interpreter/gbi_manager.h"
#include "renderer/interpreter/rdp_commands.h"

#include "../support/console_ram.h"
#include "child_process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace gbi_manager_test {
namespace {

using Vexo::GBI;
using Vexo::GBIFlags;
using Vexo::GBIInstance;
using Vexo::GBIManager;
using Vexo::GBISegment;
using Vexo::GBIUCode;
using Vexo::UCodeDatabase;

constexpr uint32_t rdramSize = test::ConsoleRam::size;
// The two addresses are 1 MiB apart, so the 0x2000-byte text image, and the second one a test
// writes 0x4000 further up, stay clear of the data images.
constexpr uint32_t textAddress = 0x100000;
constexpr uint32_t dataAddress = 0x200000;

// The console's 8 MiB with everything past it closed: detection that reads past the
// end of emulated RAM ends the test.
class DetectionRam {
public:
    uint8_t* bytes() const { return console_.rdram(); }

    /// Fills `size` bytes at `address` with bytes of `seed`.
    void writeImage(uint32_t address, uint32_t size, uint32_t seed) {
        // The standard fixes the output sequence of std::mt19937, so one seed yields the same
        // image, and therefore the same hashes, on each run. Each byte is the low eight bits of
        // one draw.
        std::mt19937 random(seed);
        for (uint32_t i = 0; i < size; ++i) {
            bytes()[address + i] = static_cast<uint8_t>(random());
        }
    }
    // Hashes the bytes as the host stores them, without the ^ 3 of the console order. Detection
    // has to hash the same way for the entries built from this to match.
    uint64_t hashOf(uint32_t address, uint32_t size) const { return XXH3_64bits(bytes() + address, size); }

    // Console-order writers: byte a is host byte a ^ 3, halfword a is host halfword a ^ 2.
    void writeConsoleText(uint32_t address, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            // With "RSP " at 0x3001A0, the 'R' goes to host byte 0x3001A3 and the space to
            // 0x3001A0, so a little-endian host word holds the four characters in console order.
            bytes()[(address + i) ^ 3u] = static_cast<uint8_t>(text[i]);
        }
    }
    // A whole word needs no change of address, as the host word already has the console's value;
    // the address must be a multiple of 4.
    void writeConsoleWord(uint32_t address, uint32_t value) { std::memcpy(bytes() + address, &value, 4); }
    // The two halves of a word trade places: offset 0x414 is stored at 0x416.
    void writeConsoleHalf(uint32_t address, uint16_t value) { std::memcpy(bytes() + (address ^ 2u), &value, 2); }

private:
    test::ConsoleRam console_;
};

const GBIInstance& builtIn(const char* name) {
    for (const GBIInstance& variant : Vexo::builtInUCodeVariants()) {
        if (std::strcmp(variant.name, name) == 0) {
            return variant;
        }
    }
    // A fatal assertion would need a function that returns void. This one marks the test as failed
    // and lets it go on with the first variant, so the returned reference still refers to a real
    // object.
    ADD_FAILURE() << "no built-in variant " << name;
    return Vexo::builtInUCodeVariants().front();
}

// Tests compare the whole of stderr with this text, so the wording and the final newline both
// count.
const std::string noMatchLine =
    "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n";
const std::string noSharedLine =
    "Unable to find a GBI that is shared between the text and data segment. Is the GBI database configured "
    "incorrectly?\n";

class Detection : public ::testing::Test {
protected:
    void SetUp() override {
        // Different seeds keep the hashes of one segment from matching the other. 0x2000 bytes
        // cover the largest text size an entry uses, 0x18D0.
        ram.writeImage(textAddress, 0x2000, 1);
        ram.writeImage(dataAddress, 0x1000, 2);
    }
    // The hash is taken when the entry is built, so the image must be in RAM by then; bytes
    // changed later turn the entry into a mismatch.
    GBISegment text(uint32_t size, std::vector<const GBIInstance*> variants, uint32_t address = textAddress) const {
        return {size, ram.hashOf(address, size), std::move(variants)};
    }
    GBISegment data(uint32_t size, std::vector<const GBIInstance*> variants, uint32_t address = dataAddress) const {
        return {size, ram.hashOf(address, size), std::move(variants)};
    }
    GBI* detect(UCodeDatabase& database, std::string* errors = nullptr) {
        GBIManager manager(database);
        return detectWith(manager, errors);
    }
    GBI* detectWith(GBIManager& manager, std::string* errors = nullptr, uint32_t text = textAddress,
                    uint32_t dataSegment = dataAddress) {
        // The capture runs even when the caller passes no `errors`, which keeps expected messages
        // out of the test log. GoogleTest allows one stderr capture at a time, so it ends before
        // the function returns.
        testing::internal::CaptureStderr();
        GBI* gbi = manager.getGBIForRDRAM(ram.bytes(), text, dataSegment);
        const std::string printed = testing::internal::GetCapturedStderr();
        if (errors) {
            *errors = printed;
        }
        return gbi;
    }

    DetectionRam ram;
    // The three variants differ in family and in flags, so a result can be traced to one of them.
    // Database entries point at these members, which outlive the databases local to the test
    // bodies.
    const GBIInstance ex2{"test F3DEX2", GBIUCode::F3DEX2, {.hVariant = true}};
    const GBIInstance ex{"test F3DEX", GBIUCode::F3DEX, {.lxVariant = true}};
    const GBIInstance s2d{"test S2DEX", GBIUCode::S2DEX, {.rejVariant = true}};
};

TEST_F(Detection, MatchesTheEntriesWhoseSizedPrefixesHashAlike) {
    // Entries in no particular order; decoys carry the hash of another prefix length
    // or of another segment.
    UCodeDatabase database;
    // Two entries really match, at 0x1390 and 0x1188. Taking the shorter one would give `ex`,
    // which the matching data entry does not list, so nothing would be found. The decoys carry
    // `s2d`, which that data entry does list, so a decoy accepted by mistake could surface as
    // S2DEX.
    database.text = {
        {0x1188, ram.hashOf(textAddress, 0x1390), {&s2d}},
        text(0x1390, {&ex2}),
        {0x1390, ram.hashOf(dataAddress, 0x1390), {&s2d}},
        {0x18D0, 0x1234, {&s2d}},
        text(0x1188, {&ex}),
    };
    // Of the three sizes, just 0x420 is paired with the hash of its own prefix; the other two
    // carry that same hash under a wrong length.
    database.data = {
        {0x800, ram.hashOf(dataAddress, 0x420), {&ex2}},
        data(0x420, {&ex2, &s2d}),
        {0x390, ram.hashOf(dataAddress, 0x420), {&ex2}},
    };
    // Constructing the manager sorts both lists of the caller's database in place, by ascending
    // size. That is why the lists are filled before it and inspected after it.
    GBIManager manager(database);
    ASSERT_TRUE(database.sortedBySize);
    for (const auto* segments : {&database.text, &database.data}) {
        EXPECT_TRUE(std::is_sorted(segments->begin(), segments->end(),
                                   [](const GBISegment& a, const GBISegment& b) { return a.size < b.size; }));
    }

    std::string errors;
    GBI* gbi = detectWith(manager, &errors);
    ASSERT_NE(gbi, nullptr) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(gbi->ucode, GBIUCode::F3DEX2);
    EXPECT_EQ(gbi->flags, ex2.flags);
    EXPECT_NE(gbi->map[0], nullptr) << "the RDP commands come first";
    EXPECT_EQ(detectWith(manager), gbi) << "one table per family";
}

TEST_F(Detection, AmongSharedVariantsTheLaterOneOfTheTextEntryWins) {
    struct Case {
        std::vector<const GBIInstance*> textVariants;
        std::vector<const GBIInstance*> dataVariants;
        const GBIInstance* expected;
    };
    // The orders rule out other rules. In the first case the last data variant is `ex`, yet `ex2`
    // wins; in the second the first data variant is `ex2`, yet `ex` wins. In the third, `ex2` ends
    // the text list but is missing from the data list, so the choice falls back to `s2d`, which
    // stands after the equally shared `ex`.
    const Case cases[] = {
        {{&ex, &ex2}, {&ex2, &ex}, &ex2},
        {{&ex2, &ex}, {&ex2, &ex}, &ex},
        {{&ex, &s2d, &ex2}, {&s2d, &ex}, &s2d},
        {{&s2d, &ex2}, {&ex2}, &ex2},
    };
    for (const Case& c : cases) {
        UCodeDatabase database;
        database.text = {text(0x1390, c.textVariants)};
        database.data = {data(0x420, c.dataVariants)};
        GBI* gbi = detect(database);
        ASSERT_NE(gbi, nullptr) << c.expected->name;
        EXPECT_EQ(gbi->ucode, c.expected->ucode) << c.expected->name;
        EXPECT_EQ(gbi->flags, c.expected->flags) << c.expected->name;
    }
}

TEST_F(Detection, WhenSeveralEntriesMatchTheLargestCounts) {
    UCodeDatabase database;
    // Both text entries match and the data entry lists both variants, so either could be resolved.
    // The longer prefix, 0x1390 against 0x1188, decides for `ex2`.
    database.text = {text(0x1390, {&ex2}), text(0x1188, {&ex})};
    database.data = {data(0x420, {&ex, &ex2})};
    GBI* gbi = detect(database);
    ASSERT_NE(gbi, nullptr);
    EXPECT_EQ(gbi->ucode, GBIUCode::F3DEX2);
}

TEST_F(Detection, AVariantWithoutATableOfItsOwnGetsTheRDPCommandsOnly) {
    UCodeDatabase database;
    // The text entry names two variants, but the data entry shares just the first, so the later
    // one in the text list is passed over.
    database.text = {text(0xFF0, {&builtIn("L3DEX 1.21"), &builtIn("L3DEX 1.23 (Variant)")})};
    database.data = {data(0x800, {&builtIn("L3DEX 1.21")})};
    GBIManager manager(database);
    GBI expected;
    // The reference table is built with `true`, whereas the raw RDP table further down is compared
    // with one built with `false`.
    Vexo::setupRDPCommands(expected, true);

    // The second round meets a manager that has already handled this microcode, and has to give
    // the same bare table as the first.
    for (int detection = 0; detection < 2; ++detection) {
        std::string errors;
        GBI* gbi = detectWith(manager, &errors);
        ASSERT_NE(gbi, nullptr) << errors;
        EXPECT_EQ(gbi->ucode, GBIUCode::Unknown);
        EXPECT_EQ(gbi->map, expected.map);
        EXPECT_TRUE(gbi->constants.empty());
        // No family setup has filled the reset handlers, so code that runs them has to allow for
        // null.
        EXPECT_EQ(gbi->resetFromTask, nullptr);
        EXPECT_EQ(gbi->resetFromLoad, nullptr);
    }
}

TEST_F(Detection, TheFlagsOfASharedTableFollowTheVariantDetectedLast) {
    // Both variants belong to F3DEX2 and therefore share one table; they differ in their flags,
    // none against `noN` and `hVariant`.
    const GBIInstance& plain = builtIn("F3DEX2.fifo 2.04");
    const GBIInstance& noNH = builtIn("F3DEX2.NoN.fifo 2.08H");
    // New seeds give the second pair of images other hashes. The entries for both pairs have equal
    // sizes, so the hash alone tells them apart.
    ram.writeImage(textAddress + 0x4000, 0x1390, 3);
    ram.writeImage(dataAddress + 0x4000, 0x420, 4);
    UCodeDatabase database;
    database.text = {text(0x1390, {&plain}), text(0x1390, {&noNH}, textAddress + 0x4000)};
    database.data = {data(0x420, {&plain}), data(0x420, {&noNH}, dataAddress + 0x4000)};
    GBIManager manager(database);

    GBI* first = detectWith(manager);
    ASSERT_NE(first, nullptr);
    // Checked before the second detection, because that one rewrites the flags of the very object
    // `first` points to.
    EXPECT_EQ(first->flags, GBIFlags{});
    GBI* second = detectWith(manager, nullptr, textAddress + 0x4000, dataAddress + 0x4000);
    ASSERT_EQ(second, first);
    EXPECT_EQ(second->ucode, GBIUCode::F3DEX2);
    EXPECT_EQ(second->flags, (GBIFlags{.noN = true, .hVariant = true}));
}

TEST_F(Detection, UnmatchedOrUnsharedSegmentsAreNotRecognised) {
    struct Case {
        const char* what;
        bool textMatches;
        bool dataMatches;
        std::vector<const GBIInstance*> dataVariants;
        std::string message;
    };
    // A segment without a matching hash and a pair of matches without a common variant are
    // reported by different messages. The text entry lists `ex` and `ex2`, so `s2d` or an empty
    // data list leaves nothing to share.
    const Case cases[] = {
        {"text unknown", false, true, {&ex}, noMatchLine},
        {"data unknown", true, false, {&ex}, noMatchLine},
        {"no variant in common", true, true, {&s2d}, noSharedLine},
        {"empty data list", true, true, {}, noSharedLine},
    };
    for (const Case& c : cases) {
        UCodeDatabase database;
        // The failing entry keeps its proper size and carries a wrong hash, so the hash comparison
        // is what turns it down.
        database.text = {c.textMatches ? text(0x1390, {&ex, &ex2}) : GBISegment{0x1390, 0x5555, {&ex, &ex2}}};
        database.data = {c.dataMatches ? data(0x420, c.dataVariants) : GBISegment{0x420, 0x5555, c.dataVariants}};
        std::string errors;
        EXPECT_EQ(detect(database, &errors), nullptr) << c.what;
        EXPECT_EQ(errors, c.message) << c.what;
    }
}

TEST_F(Detection, SegmentsCutOffByTheEndOfEmulatedRamMatchOnlyWhatExists) {
    // With 0x400 bytes left before the end, a 0x390-byte prefix fits and a 0x800-byte one does
    // not.
    constexpr uint32_t nearEnd = rdramSize - 0x400;
    ram.writeImage(nearEnd, 0x400, 5);
    UCodeDatabase database;
    database.text = {text(0x1390, {&ex2})};
    // If the length were cut down to the 0x400 bytes that exist, the second entry would match and,
    // being larger, win. Its `s2d` is not in the text entry, so detection would then return null.
    database.data = {
        data(0x390, {&ex2}, nearEnd),
        // The hash of everything that exists, under a size that reaches past the end.
        {0x800, ram.hashOf(nearEnd, 0x400), {&s2d}},
    };
    GBIManager manager(database);
    GBI* gbi = detectWith(manager, nullptr, textAddress, nearEnd);
    ASSERT_NE(gbi, nullptr);
    EXPECT_EQ(gbi->ucode, GBIUCode::F3DEX2) << "the entry reaching past 8 MiB never matches";

    // A text segment that runs past the end, and one beyond the 8 MiB altogether.
    for (const uint32_t address : {rdramSize - 0x1000, rdramSize, 0xFFFFF8u}) {
        // The data segment still matches here, so the text address alone causes the failure. At
        // `rdramSize - 0x1000` there are 0x1000 bytes left, fewer than the 0x1390 the text entry
        // needs.
        std::string errors;
        EXPECT_EQ(detectWith(manager, &errors, address, nearEnd), nullptr) << std::hex << address;
        EXPECT_EQ(errors, noMatchLine);
    }
}

TEST_F(Detection, AComputedHashAgreesWithXxhsumAndAPlaceholderEntryPrintsIt) {
    test::TempFolder folder("gbi-hash-");
    const auto file = folder.path() / "text.bin";
    {
        // The enclosing block closes the stream, so the file is complete before xxhsum reads it.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(ram.bytes() + textAddress), 0x1390);
    }
    // The xxhsum program has to be installed; -H3 selects the 64-bit XXH3 hash, the one `hashOf`
    // computes.
    const test::ChildResult xxhsum = test::run_command({"xxhsum", "-H3", file.string()});
    ASSERT_TRUE(xxhsum.exited_with(0)) << xxhsum.describe();
    // The search runs from the end because the digest follows the last "= ", and the file's path
    // is printed before it.
    const size_t equals = xxhsum.out.rfind("= ");
    ASSERT_NE(equals, std::string::npos) << xxhsum.out;
    const uint64_t oracle = std::stoull(xxhsum.out.substr(equals + 2, 16), nullptr, 16);

    UCodeDatabase database;
    // Both entries have the same size. The placeholder makes the manager print the hash it
    // computed, while the match itself comes from the entry with the oracle's value.
    database.text = {{0x1390, Vexo::placeholderSegmentHash, {&s2d}}, {0x1390, oracle, {&ex2}}};
    database.data = {data(0x420, {&ex2})};
    GBIManager manager(database);
    testing::internal::CaptureStdout();
    GBI* gbi = detectWith(manager);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(gbi, nullptr);
    EXPECT_EQ(gbi->ucode, GBIUCode::F3DEX2);
    char expected[64];
    // %016 keeps leading zeros, so the expected line has 16 hex digits whatever the hash is.
    std::snprintf(expected, sizeof expected, "HASH: 0x%016" PRIX64 "ULL SIZE: 0x1390\n", oracle);
    EXPECT_EQ(printed, expected);
}

TEST_F(Detection, AnUnrecognisedMicrocodePrintsTheNameItsDataCarries) {
    struct Case {
        const char* what;
        uint32_t data;       // segment address
        uint32_t nameOffset; // where the name text lies in it
        std::string name;    // written up to its terminator
        std::string printed; // after the no-match line
    };
    const std::string f3dex2 = "RSP Gfx ucode F3DEX       fifo 2.08  Yoshitaka Yasumoto 1999 Nintendo.";
    const std::string s2dex2 = "RSP Gfx ucode S2DEX  fifo 2.05  Yoshitaka Yasumoto 1998 Nintendo.";
    // The name ends at a newline, a zero byte or another control character. At offset 0x7FD three
    // characters remain before 0x800, hence "RSP". Sizes are printed just for the two 2.x names
    // whose size words lie within RAM.
    const Case cases[] = {
        {"F3DEX 2.x", 0x300000, 0x1A0, f3dex2 + "\n",
         "Detected name in data: " + f3dex2 + "\nDetected text size is 0x1F80\nEstimated data size is 0x800\n"},
        {"S2DEX 2.x", 0x300000, 0x1A0, s2dex2 + '\0', "Detected name in data: " + s2dex2 + "\nDetected text size is 0x17C0\n"},
        {"F3DEX 1.x", 0x300000, 0x10, "RSP SW Version: F3DEX 1.23\x01", "Detected name in data: RSP SW Version: F3DEX 1.23\n"},
        {"no version", 0x300000, 0x40, "RSP Gfx ucode F3DEX\n", "Detected name in data: RSP Gfx ucode F3DEX\n"},
        {"cut by the buffer's end", 0x300000, 0x7FD, "RSP Gfx", "Detected name in data: RSP\n"},
        {"no RSP", 0x300000, 0x10, "Gfx ucode F3DEX fifo 2.08\n", ""},
        // Near the end of emulated RAM: the name is read, the size words lie outside.
        {"cut by the end of RAM", rdramSize - 0x100, 0x20, f3dex2 + "\n", "Detected name in data: " + f3dex2 + "\n"},
        {"beyond the end of RAM", 0xFFFFF8, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.data < rdramSize) {
            // Several cases reuse 0x300000, so the leftovers of the one before are cleared. The
            // length is limited to the end of RAM: 0x100 bytes in the case that starts there.
            std::memset(ram.bytes() + c.data, 0, std::min<uint32_t>(0x1000, rdramSize - c.data));
            ram.writeConsoleText(c.data + c.nameOffset, c.name);
        }
        // The size words are written for names without a version too, so the missing size lines
        // show that the name decides whether they are read.
        if (c.data + 0x420 <= rdramSize) {
            // These give the F3DEX 2.x text size: 0x1000 + 0x0F7F + 1 = 0x1F80. The halfword at
            // 0x380 is the data size, 0x800.
            ram.writeConsoleWord(c.data + 0x410, 0x1000);
            ram.writeConsoleHalf(c.data + 0x414, 0x0F7F);
            ram.writeConsoleHalf(c.data + 0x380, 0x0800);
            // The S2DEX 2.x text size comes from other offsets: 0x1000 + 0x07BF + 1 = 0x17C0.
            ram.writeConsoleWord(c.data + 0x31C, 0x1000);
            ram.writeConsoleHalf(c.data + 0x320, 0x07BF);
        }
        // An empty database matches nothing, so each case reaches the search for a name.
        UCodeDatabase database;
        GBIManager manager(database);
        std::string errors;
        EXPECT_EQ(detectWith(manager, &errors, textAddress, c.data), nullptr);
        EXPECT_EQ(errors, noMatchLine + c.printed);
    }
}

TEST_F(Detection, TheRawRDPTableIsBuiltOnceInRawMode) {
    UCodeDatabase database;
    GBIManager manager(database);
    GBI* rdp = manager.getGBIForRDP();
    GBI expected;
    Vexo::setupRDPCommands(expected, false);
    EXPECT_EQ(rdp->ucode, GBIUCode::RDP);
    EXPECT_EQ(rdp->map, expected.map);
    // A second request returns the same table, so pointers to it may be kept while the manager
    // lives.
    EXPECT_EQ(manager.getGBIForRDP(), rdp);
}

TEST_F(Detection, TheExtendedDispatcherIgnoresIndicesPastTheTable) {
    UCodeDatabase database;
    GBIManager manager(database);
    const Vexo::GBIFunction dispatch = manager.getExtendedFunction();
    ASSERT_NE(dispatch, nullptr);
    Vexo::DisplayList commands[2] = {{0xDD000034u, 0}, {0xDDFFFFFFu, 0}};
    for (Vexo::DisplayList& command : commands) {
        Vexo::DisplayList* cursor = &command;
        // The state is null, so the dispatcher has to turn the index down before it touches the
        // state. It must leave the cursor where it was as well.
        dispatch(nullptr, &cursor);
        EXPECT_EQ(cursor, &command);
    }
}

} // namespace
} // namespace gbi_manager_test

#undef XXH_INLINE_ALL
