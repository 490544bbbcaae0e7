// The replacement database: its JSON form with the version-1 defaults and the enum
// fallbacks, hash text, wildcards and the filters that resolve "auto", and the record
// operations that keep the hash map in step with the list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "renderer/textures/replacement_database.h"

namespace replacement_database_test {
namespace {

using nlohmann::json;
using Vexo::ReplacementAutoPath;
using Vexo::ReplacementDatabase;
using Vexo::ReplacementOperation;
using Vexo::ReplacementShift;
using Vexo::ReplacementTexture;

// Starts from a default-constructed database, so what the text leaves out shows the defaults.
// Errors from parsing or from read() pass through to the caller.
ReplacementDatabase readText(const char* text) {
    ReplacementDatabase database;
    database.read(json::parse(text));
    return database;
}

// Leaves the operation, the shift and the rice hash at the defaults of the record. The hash stays
// text here and becomes a number when the database maps it.
ReplacementTexture texture(const std::string& path, const std::string& vexo) {
    ReplacementTexture out;
    out.path = path;
    out.hashes.vexo = vexo;
    return out;
}

TEST(ReplacementDatabase, AbsentKeysTakeTheDefaultsOfTheVersionTheConfigurationStates) {
    struct Case {
        const char* document;
        ReplacementShift defaultShift;
        uint32_t hashVersion;
    };
    // The default shift changes between versions 2 and 3, while the hash version falls back to 1
    // whenever a configuration is present without one, even at version 3. The 5 belongs to
    // documents with no configuration key at all. A stated value wins over the default of its
    // version, as the last row shows for a version 1 document.
    const Case cases[] = {
        // No configuration at all: the in-memory defaults.
        {R"({})", ReplacementShift::Half, 5},
        // A configuration without a version is version 1: no default shift, hash version 1.
        {R"({"configuration": {}})", ReplacementShift::None, 1},
        {R"({"configuration": {"configurationVersion": 2}})", ReplacementShift::None, 1},
        {R"({"configuration": {"configurationVersion": 3}})", ReplacementShift::Half, 1},
        {R"({"configuration": {"defaultShift": "half", "hashVersion": 4}})", ReplacementShift::Half, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const ReplacementDatabase database = readText(c.document);
        EXPECT_EQ(database.configuration.autoPath, ReplacementAutoPath::Vexo);
        EXPECT_EQ(database.configuration.defaultOperation, ReplacementOperation::Stream);
        EXPECT_EQ(database.configuration.defaultShift, c.defaultShift);
        // The stated version matters during reading, where it picks defaults. Because write()
        // states the default shift outright, an old file whose shift defaulted to none keeps it
        // when it is written as version 3 and read again.
        EXPECT_EQ(database.configuration.configurationVersion, 3u); // always 3 once read
        EXPECT_EQ(database.configuration.hashVersion, c.hashVersion);
        EXPECT_TRUE(database.textures.empty());
        EXPECT_TRUE(database.operationFilters.empty());
        EXPECT_TRUE(database.shiftFilters.empty());
        EXPECT_TRUE(database.extraFiles.empty());
    }
}

TEST(ReplacementDatabase, AnEnumTextOutsideItsTableReadsAsTheFirstRow) {
    // One JSON value is given to three enums at once, so a text known to one table can be seen
    // falling back in another.
    struct Case {
        json value;
        ReplacementOperation operation;
        ReplacementShift shift;
    };
    // "half" is a shift and no operation, so the operation falls back to Preload; "stream" is the
    // reverse and leaves the shift at None. "Stream" shows that case counts. A number or a null
    // falls back as well and does not throw, unlike the wrong types given to plain string keys.
    const Case cases[] = {
        {"preload", ReplacementOperation::Preload, ReplacementShift::None},
        {"stream", ReplacementOperation::Stream, ReplacementShift::None},
        {"stall", ReplacementOperation::Stall, ReplacementShift::None},
        {"auto", ReplacementOperation::Auto, ReplacementShift::Auto},
        {"half", ReplacementOperation::Preload, ReplacementShift::Half},
        {"Stream", ReplacementOperation::Preload, ReplacementShift::None},
        {1, ReplacementOperation::Preload, ReplacementShift::None},
        {nullptr, ReplacementOperation::Preload, ReplacementShift::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        ReplacementDatabase database;
        // The braces decide the JSON type: a list of pairs that start with a string becomes an
        // object, and the extra pair around the texture makes an array of one object. Without it
        // "textures" would be an object, which read() rejects.
        database.read({{"textures", {{{"path", "a"}, {"operation", c.value}, {"shift", c.value}}}},
                       {"configuration", {{"autoPath", c.value}, {"configurationVersion", 3}}}});
        ASSERT_EQ(database.textures.size(), 1u);
        EXPECT_EQ(database.textures[0].operation, c.operation);
        EXPECT_EQ(database.textures[0].shift, c.shift);
        // None of the values above names another path, so each of them ends at the first row.
        EXPECT_EQ(database.configuration.autoPath, ReplacementAutoPath::Vexo);
    }
    // Writing a value outside the table writes the first row.
    EXPECT_EQ(json(static_cast<ReplacementOperation>(9)), json("preload"));
    // A scoped enum can hold 9 even though no enumerator has that value, so writing must cope with
    // a value it finds no row for.
    EXPECT_EQ(json(static_cast<ReplacementShift>(9)), json("none"));
    EXPECT_EQ(json(ReplacementAutoPath::Rice), json("rice"));
}

TEST(ReplacementDatabase, WritingStatesEveryKeyAndReadingItBackGivesTheSameDatabase) {
    // The document leaves out keys, adds unknown ones, uses backslashes in wildcards and states
    // the hash under its older key, so that writing it back shows what reading made of each.
    const ReplacementDatabase database = readText(R"({
        "configuration": {"autoPath": "rice", "defaultOperation": "stall", "defaultShift": "none",
                          "hashVersion": 4},
        "textures": [
            {"path": "ui/a", "hashes": {"vexo": "00000000000000ab", "rice": "R1", "extra": 1}},
            {"path": "b.png", "hashes": {"vexov1": "cd"}, "operation": "preload", "shift": "half"},
            {"path": "c", "hashes": {"vexo": "ef", "vexov1": "12"}, "unknown": true}
        ],
        "operationFilters": [{"wildcard": "ui\\*", "operation": "stall"}, {"wildcard": "x"}],
        "shiftFilters": [{"wildcard": "big\\*", "shift": "none"}, {}],
        "extraFiles": ["z.txt", "a.txt"],
        "ignored": 3
    })");
    ASSERT_EQ(database.textures.size(), 3u);
    EXPECT_EQ(database.textures[1].hashes.vexo, "cd"); // "vexov1" when "vexo" is absent
    EXPECT_EQ(database.textures[2].hashes.vexo, "ef"); // "vexo" wins over "vexov1"
    // Backslashes become slashes on reading. Paths use slashes and the matcher compares
    // characters, so an unconverted pattern would match nothing.
    EXPECT_EQ(database.operationFilters[0].wildcard, "ui/*");
    // A filter without an operation gets Stream, not the configured default, which is "stall" in
    // this document.
    EXPECT_EQ(database.operationFilters[1].operation, ReplacementOperation::Stream);
    // Likewise Half, although the configured default shift is "none" here.
    EXPECT_EQ(database.shiftFilters[1].shift, ReplacementShift::Half);

    const json written = database.write();
    // Filters and the configuration come out with their defaults filled in, and "rice" is written
    // even when empty. A texture's operation and shift appear just where the input gave them, so
    // the first and third have neither. The old "vexov1" key comes back as "vexo", unknown keys
    // are dropped, and the extra files keep their order and are not sorted.
    const json expected = json::parse(R"({
        "configuration": {"autoPath": "rice", "configurationVersion": 3, "defaultOperation": "stall",
                          "defaultShift": "none", "hashVersion": 4},
        "textures": [
            {"path": "ui/a", "hashes": {"vexo": "00000000000000ab", "rice": "R1"}},
            {"path": "b.png", "hashes": {"vexo": "cd", "rice": ""}, "operation": "preload", "shift": "half"},
            {"path": "c", "hashes": {"vexo": "ef", "rice": ""}}
        ],
        "operationFilters": [{"wildcard": "ui/*", "operation": "stall"}, {"wildcard": "x", "operation": "stream"}],
        "shiftFilters": [{"wildcard": "big/*", "shift": "none"}, {"wildcard": "", "shift": "half"}],
        "extraFiles": ["z.txt", "a.txt"]
    })");
    EXPECT_EQ(written, expected) << written.dump(4);
    // Keys sorted, four-space indent: the library's own object and dump.
    EXPECT_TRUE(written.dump(4).starts_with("{\n    \"configuration\": {\n        \"autoPath\": \"rice\""));

    ReplacementDatabase again;
    again.read(written);
    // Compares the written forms, so a second pass through reading and writing must change
    // nothing. The hash map is not part of that form and has its own test.
    EXPECT_EQ(again.write(), written);
}

TEST(ReplacementDatabase, APresentKeyOfTheWrongTypeThrowsTheLibrarysTypeError) {
    struct Case {
        const char* document;
        const char* message;
    };
    // The rows cover a wrong container, a wrong element, a key looked up in something that is no
    // object, and numbers that do not fit. 4294967296 is 2 to the power of 32, one more than a
    // uint32_t can hold, and must be refused and not wrapped round to 0.
    const Case cases[] = {
        {R"({"textures": {}})", "type must be array, but is object"},
        {R"({"extraFiles": [1]})", "type must be string, but is number"},
        {R"({"textures": [{"path": null}]})", "type must be string, but is null"},
        {R"({"textures": [3]})", "cannot use value() with number"},
        {R"({"textures": [{"hashes": "ab"}]})", "cannot use value() with string"},
        {R"({"configuration": []})", "cannot use value() with array"},
        {R"({"configuration": {"hashVersion": "5"}})", "type must be number, but is string"},
        // A version beyond 32 bits, a fraction or a negative number is no version.
        {R"({"configuration": {"hashVersion": 3.3e78}})", "\"hashVersion\" must be a whole number"},
        {R"({"configuration": {"hashVersion": 2.5}})", "\"hashVersion\" must be a whole number"},
        {R"({"configuration": {"configurationVersion": -1}})", "\"configurationVersion\" must be a whole number"},
        {R"({"configuration": {"hashVersion": 4294967296}})", "\"hashVersion\" must be a whole number"},
        {R"({"shiftFilters": [{"wildcard": 2}]})", "type must be string, but is number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // Holds one record beforehand, so that a read which clears or replaces anything before it
        // throws can be noticed.
        ReplacementDatabase database = readText(R"({"textures": [{"path": "kept"}]})");
        try {
            database.read(json::parse(c.document));
            // Not fatal, so the state of the database is still checked below when no error came.
            ADD_FAILURE() << "no error";
        } catch (const json::type_error& error) {
            // Looks for a part of the text because the library puts its exception name and number
            // in front. A malformed document would throw parse_error, which this handler does not
            // take, so a typing slip in a row cannot pass for the expected error.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // A failed read leaves the database as it was.
        ASSERT_EQ(database.textures.size(), 1u);
        EXPECT_EQ(database.textures[0].path, "kept");
    }
}

TEST(ReplacementDatabase, HashTextParsesAsStrtoullInBaseSixteen) {
    struct Case {
        const char* text;
        uint64_t hash;
    };
    // Parsing takes the longest run of hex digits from the start: "12g4" stops at the g and gives
    // 0x12, which is 18. Text without digits gives 0, so 0 stands both for a real zero and for no
    // hash. Seventeen digits do not wrap but stay at the largest 64-bit value.
    const Case cases[] = {
        {"", 0},
        {"zz", 0},
        {"1A", 0x1a},
        {"0x00ff", 0xff},
        {"12g4", 0x12},
        {"FFFFFFFFFFFFFFFF", ~uint64_t{0}},
        {"1FFFFFFFFFFFFFFFF", ~uint64_t{0}}, // past 64 bits
        {"0123456789abcdef", 0x0123456789abcdefull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vexo::parseHash(c.text), c.hash) << c.text;
    }
    // The argument's type sets the width: 16 digits for a 64-bit value and 8 for a 32-bit one, in
    // lower case with leading zeros. The explicit types choose the overload, so 26 comes out as
    // fourteen zeros and "1a".
    EXPECT_EQ(Vexo::hashToString(uint64_t{26}), "000000000000001a");
    EXPECT_EQ(Vexo::hashToString(~uint64_t{0}), "ffffffffffffffff");
    EXPECT_EQ(Vexo::hashToString(uint32_t{0xABC}), "00000abc");
}

TEST(ReplacementDatabase, WildcardsMatchTheWholePathWithStarsAcrossFolders) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // The pattern must use up the whole text, so "*.png" fails on "dir/x.png.dds". A "?" takes
    // exactly one character, while a star may take none. For "abcbd" against "a*bd" the first b is
    // followed by c and not d, so the star has to grow to "bc" before "bd" fits.
    const Case cases[] = {
        {"", "*", true},
        {"", "", true},
        {"", "**", true},
        {"", "?", false},
        {"a", "", false},
        {"any/path.dds", "*", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"dir/x.png", "*.png", true},
        {"dir/x.png.dds", "*.png", false},
        {"textures/a/b.dds", "textures/*", true},
        {"Textures/a.dds", "textures/*", false}, // case counts
        {"aXbXc", "a*b*c", true},
        {"abcbd", "a*bd", true}, // the star gives back characters
        {"ab", "a*b*c", false},
        {"a*b", "a*b", true},
        {"axxb", "a**b", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vexo::wildcardMatch(c.text, c.pattern), c.matches) << c.text << " against " << c.pattern;
    }
}

TEST(ReplacementDatabase, AutoResolvesToTheDefaultOverriddenByTheLastMatchingFilter) {
    ReplacementDatabase database;
    database.configuration.defaultOperation = ReplacementOperation::Stream;
    database.configuration.defaultShift = ReplacementShift::Half;
    // With no filters, "auto" ends at the configured default.
    EXPECT_EQ(database.resolveOperation("b.dds", ReplacementOperation::Auto), ReplacementOperation::Stream);
    EXPECT_EQ(database.resolveShift("b.dds", ReplacementShift::Auto), ReplacementShift::Half);

    // Order matters: "ui/a.dds" matches both operation filters and the later one gives Preload.
    // With the two swapped, "*" would come last and give Stall for each path.
    database.operationFilters = {{"*", ReplacementOperation::Stall}, {"ui/*", ReplacementOperation::Preload}};
    database.shiftFilters = {{"*.png", ReplacementShift::None}, {"ui/*", ReplacementShift::Auto}};
    struct Case {
        const char* path;
        ReplacementOperation declaredOperation;
        ReplacementOperation operation;
        ReplacementShift declaredShift;
        ReplacementShift shift;
    };
    // For "ui/a.dds" the matching shift filter says Auto, and that is the final answer; it does
    // not fall through to the default Half. "b.dds" matches no shift filter and so gets Half.
    // "ui/c.png" matches both shift filters, but its declared Half never reaches them.
    const Case cases[] = {
        {"ui/a.dds", ReplacementOperation::Auto, ReplacementOperation::Preload, ReplacementShift::Auto,
         ReplacementShift::Auto}, // a filter may itself say "auto"
        {"b.dds", ReplacementOperation::Auto, ReplacementOperation::Stall, ReplacementShift::Auto,
         ReplacementShift::Half},
        {"b.png", ReplacementOperation::Stream, ReplacementOperation::Stream, ReplacementShift::Auto,
         ReplacementShift::None},
        {"ui/c.png", ReplacementOperation::Stall, ReplacementOperation::Stall, ReplacementShift::Half,
         ReplacementShift::Half}, // declared values are kept
    };
    // The keys are just positions in the case table, since resolving looks at an entry's path and
    // declared values.
    std::unordered_map<uint64_t, Vexo::PackIndexEntry> index;
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.path);
        EXPECT_EQ(database.resolveOperation(c.path, c.declaredOperation), c.operation);
        EXPECT_EQ(database.resolveShift(c.path, c.declaredShift), c.shift);
        // Creates the entry. Its resolved operation and shift are not set here, so the values
        // checked at the end come from the two update calls.
        Vexo::PackIndexEntry& entry = index[i];
        entry.relativePath = c.path;
        entry.declaredOperation = c.declaredOperation;
        entry.declaredShift = c.declaredShift;
    }
    // Resolving a whole index must give each entry what the single calls above gave for the same
    // path and declaration.
    database.updateResolvedOperations(index);
    database.updateResolvedShifts(index);
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(index[i].operation, cases[i].operation) << cases[i].path;
        EXPECT_EQ(index[i].shift, cases[i].shift) << cases[i].path;
    }
}

TEST(ReplacementDatabase, TheHashMapKeepsTheLastTextureOfAHashAndFollowsAddAndFix) {
    // "ab" and "0xAB" are different texts for the same number, so the first two records collide on
    // one key and the later one, at index 1, wins.
    ReplacementDatabase database = readText(R"({"textures": [
        {"path": "first", "hashes": {"vexo": "ab"}},
        {"path": "second", "hashes": {"vexo": "0xAB"}},
        {"path": "search", "hashes": {"vexo": "", "rice": "R"}}
    ]})");
    ASSERT_EQ(database.hashToTextureIndex.size(), 1u); // an empty hash is not mapped on reading
    EXPECT_EQ(database.hashToTextureIndex.at(0xab), 1u);
    EXPECT_EQ(database.getReplacement("AB").path, "second");

    // An add of a known hash overwrites the record the map points at.
    ReplacementTexture replaced = texture("third", "00000000000000ab");
    replaced.operation = ReplacementOperation::Stall;
    // The return value is the index of the record. The key 0xab leads to index 1, so "second" is
    // overwritten and the list stays at three; "first" has the same hash but is not reached
    // through the map and stays as it was.
    EXPECT_EQ(database.addReplacement(replaced), 1u);
    EXPECT_EQ(database.textures.size(), 3u);
    EXPECT_EQ(database.textures[1].path, "third");
    EXPECT_EQ(database.textures[1].operation, ReplacementOperation::Stall);
    EXPECT_EQ(database.textures[0].path, "first");

    // A new hash is appended; an empty one is mapped under 0 by an add.
    EXPECT_EQ(database.addReplacement(texture("new", "cd")), 3u);
    EXPECT_EQ(database.addReplacement(texture("unhashed", "")), 4u);
    EXPECT_EQ(database.getReplacement(uint64_t{0}).path, "unhashed");
    // Empty text parses to 0, a key the previous add has already mapped, so this record replaces
    // "unhashed" at index 4. Adding records without a hash therefore never keeps more than the
    // latest of them.
    EXPECT_EQ(database.addReplacement(texture("unhashed again", "")), 4u);

    // A fix moves the key to the new hash; an unknown old hash changes nothing.
    database.fixReplacement("cd", texture("fixed", "ef"));
    EXPECT_EQ(database.textures[3].path, "fixed");
    EXPECT_FALSE(database.hashToTextureIndex.contains(0xcd));
    EXPECT_EQ(database.hashToTextureIndex.at(0xef), 3u);
    // Old and new hash are the same number in different spelling. The old key has to go before the
    // new one is set; the other way round would erase the entry just made.
    database.fixReplacement("ef", texture("same hash", "0xef"));
    EXPECT_EQ(database.getReplacement("ef").path, "same hash");
    database.fixReplacement("99", texture("lost", "98"));
    EXPECT_EQ(database.textures.size(), 5u);
    EXPECT_FALSE(database.hashToTextureIndex.contains(0x98));

    // An unknown hash gives an empty "auto" record.
    const ReplacementTexture none = database.getReplacement(uint64_t{0x1234});
    EXPECT_TRUE(none.path.empty());
    EXPECT_TRUE(none.hashes.vexo.empty());
    EXPECT_EQ(none.operation, ReplacementOperation::Auto);
    EXPECT_EQ(none.shift, ReplacementShift::Auto);

    // Rebuilding keeps one key a hash, on its last texture, and forgets the 0 key.
    database.buildHashMaps();
    EXPECT_EQ(database.hashToTextureIndex.size(), 2u);
    EXPECT_EQ(database.hashToTextureIndex.at(0xab), 1u);
}

TEST(ReplacementDatabase, KnownExtensionsAreRemovedWhateverTheirCase) {
    // The rest of the path keeps its case; the extension is compared without regard to case but
    // nothing is lowered in the result.
    EXPECT_EQ(Vexo::removeKnownExtension("A/B.DDS"), "A/B");
    EXPECT_EQ(Vexo::removeKnownExtension("a/b.Png"), "a/b");
    EXPECT_EQ(Vexo::removeKnownExtension("a/b.jpg"), "a/b.jpg");
    // A name that is nothing but an extension becomes empty, while "dds" without its dot counts as
    // a name and is kept.
    EXPECT_EQ(Vexo::removeKnownExtension(".dds"), "");
    EXPECT_EQ(Vexo::removeKnownExtension("dds"), "dds");
    // Unlike the removal above, this check is exact: it wants the dot and lower case, so an
    // extension taken straight from a path has to be lowered before it is asked about.
    EXPECT_TRUE(Vexo::isKnownExtension(".png"));
    EXPECT_FALSE(Vexo::isKnownExtension(".PNG"));
}

} // namespace
} // namespace replacement_database_test
