/*
 * Takes an override file through its stages in memory: text parsed into a JSON document, tags read
 * from it, overrides merged into it, and the document turned back into text. Class numbers and
 * list names must agree in both directions, so 2 is "right" and 6 is "sides" whether a list is
 * read or written. The tests share no state and touch no disk. Error messages and output text are
 * compared whole, so a change of wording, key order or indentation fails here.
 */
#include "qev/hud_inspector/hud_tag_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace hud_tag_file_test {
namespace {

using nlohmann::json;
using qev::HudTagFileReading;
using qev::HudTags;

HudTagFileReading parse(const std::string& text) {
    std::istringstream stream(text);
    return qev::parse_hud_tag_file(stream);
}

TEST(HudTagFile, ReadingTakesTheFirstValueAndRefusesComments) {
    struct Case {
        const char* name;
        const char* text;
        HudTagFileReading::Outcome outcome;
        HudTags tags;
    };
    using Outcome = HudTagFileReading::Outcome;
    // In the first case "left" stands later in the text, yet tex:0x1 ends as 6 and not 1, so the
    // place in the file does not decide. "center" gives nothing because its value is a bare
    // string, and "help" gives nothing although it holds an array, because it names no class. A
    // root of the wrong type still counts as parsed; only a syntax error is malformed.
    const Case cases[] = {
        {"a repeated identity ends with the last class in class order",
         R"({"sides": ["tex:0x1"], "left": ["tex:0x1", "tex:0x2"]})",
         Outcome::parsed,
         {{"tex:0x1", 6}, {"tex:0x2", 1}}},
        {"what follows the first value is ignored",
         R"({"right": ["dl:0x10"]} trailing {"left": 1)",
         Outcome::parsed,
         {{"dl:0x10", 2}}},
        {"non-string elements and keys that are not arrays are skipped",
         R"({"cover": [5, "ortho#269E7CEF", null], "center": "tex:0x3", "help": ["tex:0x9"]})",
         Outcome::parsed,
         {{"ortho#269E7CEF", 5}}},
        {"a root that is not an object gives no tags", R"(["tex:0x1"])", Outcome::parsed, {}},
        {"a comment is an error", "// tags\n{\"left\": []}", Outcome::malformed, {}},
        {"an empty file is an error", "", Outcome::malformed, {}},
        {"a cut-off object is an error", R"({"left": ["tex:0x1")", Outcome::malformed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HudTagFileReading reading = parse(c.text);
        EXPECT_EQ(reading.outcome, c.outcome);
        // An error text is present exactly when the outcome is malformed. The tags are then read
        // in both outcomes, so the document left by a failed parse must be usable and yield none.
        EXPECT_EQ(reading.outcome == Outcome::malformed, !reading.error.empty());
        EXPECT_EQ(qev::hud_tags_from_document(reading.document), c.tags);
    }
}

// The parser quotes what it last read of the file; the message must not carry the
// file's bytes to the terminal as they are, nor a long string whole.
TEST(HudTagFile, AFileThatDoesNotParseIsReportedWithItsPlaceAndNoRawBytes) {
    const std::string prefix = "[json.exception.parse_error.101] parse error at ";
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Columns count bytes from 1. In the first case the opening {"left": [" takes 11 bytes and the
    // letters 3000, which puts the bad byte at 3012; the quote keeps the last 32 bytes, 31 letters
    // and that byte. In the second, the three-byte character fills columns 4 to 6 and the delete
    // 7, so the escape is at 8. The fourth text is 10 bytes long, so its end is reported at column
    // 11.
    const Case cases[] = {
        {"a long string ends in a byte that is not UTF-8: its last bytes, escaped",
         "{\"left\": [\"" + std::string(3000, 'a') + "\xFF",
         prefix + "line 1, column 3012: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
                  "last read: '..." + std::string(31, 'a') + "\\xFF'"},
        {"a direction override, a delete and a terminal's escape on a later line",
         "{\"left\":\n [\"\xE2\x80\xAE\x7F\x1B[2J\"]}",
         prefix + "line 2, column 8: syntax error while parsing value - invalid string: control character U+001B "
                  "(ESC) must be escaped to \\u001B; last read: '\"\\xE2\\x80\\xAE\\x7F<U+001B>'"},
        {"what follows the quote stays",
         "[1,\n 2 x\xC3\xA9",
         prefix + "line 2, column 4: syntax error while parsing array - invalid literal; last read: '2 x'; "
                  "expected ']'"},
        {"a message without a quote stays as it is", R"({"left": [)",
         prefix + "line 1, column 11: syntax error while parsing value - unexpected end of input; expected '[', "
                  "'{', or a literal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HudTagFileReading reading = parse(c.text);
        EXPECT_EQ(reading.outcome, HudTagFileReading::Outcome::malformed);
        EXPECT_EQ(reading.error, c.error);
    }
}

TEST(HudTagFile, MergeMovesEachOverrideIntoItsClassAndKeepsEverythingElse) {
    // Covers what a merge can meet: a foreign key, a list with a number and a repeated identity, a
    // class key that is no list, an identity already in its target list, and an outdated help
    // text.
    const json before = json::parse(R"({
        "mine": {"notes": [1, 2]},
        "left": ["tex:0xA", 7, "tex:0xB", "tex:0xA"],
        "right": "not a list",
        "sides": ["tex:0xC"],
        "help": "old help"
    })");
    const json after = qev::merge_hud_overrides(before, {{"tex:0xA", 2}, {"tex:0xC", 6}, {"dl:0x1", 42}});
    EXPECT_EQ(after["mine"], before["mine"]);
    EXPECT_EQ(after["help"], qev::hud_tag_file_help);
    // Every copy of a moved identity goes; the rest of the list keeps its order.
    EXPECT_EQ(after["left"], json::parse(R"([7, "tex:0xB"])"));
    // The string stored under "right" cannot take an identity, so a new list replaces it.
    EXPECT_EQ(after["right"], json::array({"tex:0xA"}));
    EXPECT_EQ(after["sides"], json::array({"tex:0xC"}));
    // A class outside the table is written as "center".
    EXPECT_EQ(after["center"], json::array({"dl:0x1"}));
    for (const char* name : {"stretch", "spill", "cover"}) {
        EXPECT_EQ(after[name], json::array()) << name;
    }
    // Seven class lists, the help text and the foreign "mine" make nine keys. Starting from a
    // non-object leaves out "mine", hence eight below.
    EXPECT_EQ(after.size(), 9u);

    // Merging again moves nothing: each identity stays in exactly one list.
    EXPECT_EQ(qev::merge_hud_overrides(after, {{"tex:0xA", 2}, {"tex:0xC", 6}, {"dl:0x1", 42}}), after);
    // A document that is no object starts over.
    const json fresh = qev::merge_hud_overrides(json::array({1}), {});
    EXPECT_EQ(fresh.size(), 8u);
    EXPECT_EQ(fresh["left"], json::array());
}

TEST(HudTagFile, TextIsIndentedByFourWithSortedKeysUtf8AndAFinalNewline) {
    // The lone 0xFF is not valid UTF-8. It must come out as the replacement character U+FFFD
    // instead of making the write fail, while the valid accented letters stay as raw UTF-8 and are
    // not escaped.
    const json document = {{"zeta", "\xC3\xA9t\xC3\xA9"}, {"alpha", json::array({"tex:0x1"})}, {"bad", "\xFF"}};
    const std::string text = qev::hud_tag_file_text(document);
    EXPECT_EQ(text, "{\n    \"alpha\": [\n        \"tex:0x1\"\n    ],\n    \"bad\": \"\xEF\xBF\xBD\",\n"
                    "    \"zeta\": \"\xC3\xA9t\xC3\xA9\"\n}\n");
}

} // namespace
} // namespace hud_tag_file_test
