/*
 * Turns a pack's JSON database into records that are looked up by hash, and writes them back.
 * Reading builds a whole database aside, indexes it and then moves it into place. Records sit in a
 * vector, and a map leads from the parsed hash to a position in it, so code that changes one must
 * keep the other in step. Records keep Auto as declared; the effective operation or shift is
 * worked out on request from the default and the filters. The text helpers at the end supply the
 * hash, path and wildcard handling.
 */
#include "renderer/textures/replacement_database.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace Vexo {

namespace {

using nlohmann::json;

// One table per enumeration; its first row is the fallback in both directions.
template <typename Enum>
struct EnumText {
    Enum value;
    const char* text;
};

constexpr EnumText<ReplacementAutoPath> autoPathTexts[] = {
    {ReplacementAutoPath::Vexo, "vexo"},
    {ReplacementAutoPath::Rice, "rice"},
};
// An unknown text reads as Preload, the first row, while an absent key takes the default its
// reader passes. Reordering the rows would therefore change how files are read.
constexpr EnumText<ReplacementOperation> operationTexts[] = {
    {ReplacementOperation::Preload, "preload"},
    {ReplacementOperation::Stream, "stream"},
    {ReplacementOperation::Stall, "stall"},
    {ReplacementOperation::Auto, "auto"},
};
constexpr EnumText<ReplacementShift> shiftTexts[] = {
    {ReplacementShift::None, "none"},
    {ReplacementShift::Half, "half"},
    {ReplacementShift::Auto, "auto"},
};

template <typename Enum, size_t N>
void writeEnum(json& out, Enum value, const EnumText<Enum> (&table)[N]) {
    for (const EnumText<Enum>& row : table) {
        if (row.value == value) {
            out = row.text;
            return;
        }
    }
    out = table[0].text;
}

template <typename Enum, size_t N>
void readEnum(const json& in, Enum& value, const EnumText<Enum> (&table)[N]) {
    // Set first, so that a value that is not a string, or a text found in no row, ends as the
    // fallback and not as an error.
    value = table[0].value;
    if (!in.is_string()) {
        return;
    }
    const auto& text = in.get_ref<const std::string&>();
    for (const EnumText<Enum>& row : table) {
        if (text == row.text) {
            value = row.value;
            return;
        }
    }
}

// A version number must be a whole number within 32 bits. value() would convert any
// number to the unsigned type, which for a fraction or a float out of range is undefined.
uint32_t readVersion(const json& configuration, const char* key) {
    // Raises the error value() would raise here; find alone would just report the key as absent.
    if (!configuration.is_object()) {
        throw json::type_error::create(306, std::string("cannot use value() with ") + configuration.type_name(),
                                       &configuration);
    }
    const auto found = configuration.find(key);
    if (found == configuration.end()) {
        // A file that does not state the version counts as version 1.
        return 1;
    }
    if (found->is_number_float()) {
        const double number = found->get<double>();
        // The range is tested before the cast, since converting a double out of range is
        // undefined. 3.0 passes and gives 3; 3.5 is cut to 3, no longer equals itself and falls
        // through to the error below. NaN already fails the first comparison.
        if (number >= 0.0 && number <= 4294967295.0 && number == static_cast<double>(static_cast<uint64_t>(number))) {
            return static_cast<uint32_t>(number);
        }
    } else if (found->is_number_unsigned()) {
        if (found->get<uint64_t>() <= 0xFFFFFFFFu) {
            return found->get<uint32_t>();
        }
    } else if (found->is_number_integer()) {
        // Parsed text gives an unsigned number, a document built in code a signed one.
        const int64_t number = found->get<int64_t>();
        if (number >= 0 && number <= 0xFFFFFFFF) {
            return static_cast<uint32_t>(number);
        }
    } else if (!found->is_number()) {
        return found->get<uint32_t>(); // the library's own type error
    }
    // Reached by numbers that are negative, fractional or too large, such as 4294967296.
    throw json::type_error::create(302, std::string("\"") + key + "\" must be a whole number from 0 to 4294967295",
                                   &*found);
}

// Present members must have their type: value() throws the library's type error.
ReplacementConfiguration readConfiguration(const json& configuration) {
    ReplacementConfiguration out;
    out.configurationVersion = readVersion(configuration, "configurationVersion");
    out.autoPath = configuration.value("autoPath", ReplacementAutoPath::Vexo);
    out.defaultOperation = configuration.value("defaultOperation", ReplacementOperation::Stream);
    // Before version 3 a database had no default shift: its textures were drawn unshifted.
    const ReplacementShift shiftWhenAbsent =
        out.configurationVersion >= 3 ? ReplacementShift::Half : ReplacementShift::None;
    // Without the key a version 2 file gets None and a version 3 file Half; a stated key wins in
    // both.
    out.defaultShift = configuration.value("defaultShift", shiftWhenAbsent);
    out.hashVersion = readVersion(configuration, "hashVersion");
    return out;
}

ReplacementTexture readTexture(const json& texture) {
    ReplacementTexture out;
    out.path = texture.value("path", std::string());
    // Without a "hashes" object both texts stay empty, and buildHashMaps then leaves the record
    // out of the index.
    const json hashes = texture.value("hashes", json::object());
    // "vexov1" is the older name of "vexo"; only read when "vexo" is absent.
    out.hashes.vexo = hashes.contains("vexo") ? hashes.value("vexo", std::string())
                                              : hashes.value("vexov1", std::string());
    out.hashes.rice = hashes.value("rice", std::string());
    out.operation = texture.value("operation", ReplacementOperation::Auto);
    out.shift = texture.value("shift", ReplacementShift::Auto);
    return out;
}

// The member pointer names the field to fill, so one reader serves both filter types. Wildcards
// are turned to forward slashes because the matcher compares separators byte for byte: a filter
// written with a backslash would not match ui/logo.
template <typename Filter, typename Value>
Filter readFilter(const json& filter, const char* valueKey, Value valueWhenAbsent, Value Filter::*member) {
    Filter out;
    out.wildcard = forwardSlashes(filter.value("wildcard", std::string()));
    out.*member = filter.value(valueKey, valueWhenAbsent);
    return out;
}

} // namespace

// These overloads must stay in the namespace of the enumerations, where the JSON library finds
// them by argument-dependent lookup. The value() calls above and the assignments in write go
// through them; without them the library would store plain numbers.
void to_json(json& out, ReplacementAutoPath value) { writeEnum(out, value, autoPathTexts); }
void from_json(const json& in, ReplacementAutoPath& value) { readEnum(in, value, autoPathTexts); }
void to_json(json& out, ReplacementOperation value) { writeEnum(out, value, operationTexts); }
void from_json(const json& in, ReplacementOperation& value) { readEnum(in, value, operationTexts); }
void to_json(json& out, ReplacementShift value) { writeEnum(out, value, shiftTexts); }
void from_json(const json& in, ReplacementShift& value) { readEnum(in, value, shiftTexts); }

void ReplacementDatabase::read(const json& root) {
    // Built aside, so that a type error leaves the database as it was.
    ReplacementDatabase next;
    // Without a "configuration" the in-memory defaults hold, not the version-1 ones.
    if (root.contains("configuration")) {
        next.configuration = readConfiguration(root.at("configuration"));
    }
    // A root that is not an object skips the configuration above and throws here, because value()
    // accepts only objects.
    for (const json& texture : root.value("textures", json::array_t())) {
        next.textures.push_back(readTexture(texture));
    }
    for (const json& filter : root.value("operationFilters", json::array_t())) {
        next.operationFilters.push_back(readFilter<ReplacementOperationFilter>(
            filter, "operation", ReplacementOperation::Stream, &ReplacementOperationFilter::operation));
    }
    for (const json& filter : root.value("shiftFilters", json::array_t())) {
        next.shiftFilters.push_back(readFilter<ReplacementShiftFilter>(filter, "shift", ReplacementShift::Half,
                                                                       &ReplacementShiftFilter::shift));
    }
    next.extraFiles = root.value("extraFiles", std::vector<std::string>());
    next.buildHashMaps();
    // The default shift has been settled by the file's own version, so the data can now count as
    // version 3. A version 2 file without that key, read and saved again, states "none" and keeps
    // its meaning.
    next.configuration.configurationVersion = 3;
    *this = std::move(next);
}

json ReplacementDatabase::write() const {
    json root = json::object();
    root["configuration"] = {
        {"configurationVersion", 3u},
        {"autoPath", configuration.autoPath},
        {"defaultOperation", configuration.defaultOperation},
        {"defaultShift", configuration.defaultShift},
        {"hashVersion", configuration.hashVersion},
    };
    json textureArray = json::array();
    for (const ReplacementTexture& texture : textures) {
        json entry = {
            {"path", texture.path},
            {"hashes", {{"vexo", texture.hashes.vexo}, {"rice", texture.hashes.rice}}},
        };
        // Auto may be left out because readTexture takes an absent operation or shift as Auto.
        if (texture.operation != ReplacementOperation::Auto) {
            entry["operation"] = texture.operation;
        }
        if (texture.shift != ReplacementShift::Auto) {
            entry["shift"] = texture.shift;
        }
        textureArray.push_back(std::move(entry));
    }
    root["textures"] = std::move(textureArray);
    json operationArray = json::array();
    for (const ReplacementOperationFilter& filter : operationFilters) {
        operationArray.push_back({{"wildcard", filter.wildcard}, {"operation", filter.operation}});
    }
    root["operationFilters"] = std::move(operationArray);
    json shiftArray = json::array();
    for (const ReplacementShiftFilter& filter : shiftFilters) {
        shiftArray.push_back({{"wildcard", filter.wildcard}, {"shift", filter.shift}});
    }
    root["shiftFilters"] = std::move(shiftArray);
    root["extraFiles"] = extraFiles;
    return root;
}

// The key is the parsed number, so "ff" and "0x00FF" name the same record. Overwriting keeps the
// record's index, and a new record goes to the end, so indexes returned earlier still point to the
// same place.
uint32_t ReplacementDatabase::addReplacement(const ReplacementTexture& texture) {
    const uint64_t key = texture.hashes.vexo.empty() ? 0 : parseHash(texture.hashes.vexo);
    const auto found = hashToTextureIndex.find(key);
    if (found != hashToTextureIndex.end()) {
        textures[found->second] = texture;
        return found->second;
    }
    const auto index = static_cast<uint32_t>(textures.size());
    textures.push_back(texture);
    hashToTextureIndex[key] = index;
    return index;
}

// An old hash that is not in the index changes nothing.
void ReplacementDatabase::fixReplacement(const std::string& oldHash, const ReplacementTexture& texture) {
    const uint64_t oldKey = parseHash(oldHash);
    const auto found = hashToTextureIndex.find(oldKey);
    if (found == hashToTextureIndex.end()) {
        return;
    }
    // Copied out now, because the erase below invalidates the iterator.
    const uint32_t index = found->second;
    textures[index] = texture;
    const uint64_t newKey = parseHash(texture.hashes.vexo);
    if (newKey != oldKey) {
        hashToTextureIndex.erase(found);
        hashToTextureIndex[newKey] = index;
    }
}

// Returning a copy keeps the caller's record valid when the vector grows or is replaced.
ReplacementTexture ReplacementDatabase::getReplacement(uint64_t hash) const {
    const auto found = hashToTextureIndex.find(hash);
    return found != hashToTextureIndex.end() ? textures[found->second] : ReplacementTexture{};
}

ReplacementTexture ReplacementDatabase::getReplacement(const std::string& hash) const {
    return getReplacement(parseHash(hash));
}

// Must run again after the texture list is changed directly. When two records share a hash the
// later one takes the key; the earlier stays in the list and is still written out.
void ReplacementDatabase::buildHashMaps() {
    hashToTextureIndex.clear();
    for (size_t i = 0; i < textures.size(); i++) {
        if (!textures[i].hashes.vexo.empty()) {
            hashToTextureIndex[parseHash(textures[i].hashes.vexo)] = static_cast<uint32_t>(i);
        }
    }
}

namespace {

/// The declared value unless it is Auto; else the default, overridden by the last
/// filter whose wildcard matches the path.
template <typename Value, typename Filter>
Value resolve(const std::string& path, Value declared, Value fallback, const std::vector<Filter>& filters,
              Value Filter::*member) {
    if (declared != Value::Auto) {
        return declared;
    }
    Value result = fallback;
    for (const Filter& filter : filters) {
        if (wildcardMatch(path, filter.wildcard)) {
            result = filter.*member;
        }
    }
    return result;
}

} // namespace

ReplacementOperation ReplacementDatabase::resolveOperation(const std::string& path,
                                                           ReplacementOperation operation) const {
    return resolve(path, operation, configuration.defaultOperation, operationFilters,
                   &ReplacementOperationFilter::operation);
}

ReplacementShift ReplacementDatabase::resolveShift(const std::string& path, ReplacementShift shift) const {
    return resolve(path, shift, configuration.defaultShift, shiftFilters, &ReplacementShiftFilter::shift);
}

// Starts from the declared operation, not from the one resolved before. An earlier result is no
// longer Auto and would be taken for a declared value, so changed filters or defaults would have
// no effect.
void ReplacementDatabase::updateResolvedOperations(std::unordered_map<uint64_t, PackIndexEntry>& packIndex) const {
    for (auto& [hash, entry] : packIndex) {
        entry.operation = resolveOperation(entry.relativePath, entry.declaredOperation);
    }
}

// Works as for operations: an entry declared Auto follows the present default and filters, one
// declared Half stays Half.
void ReplacementDatabase::updateResolvedShifts(std::unordered_map<uint64_t, PackIndexEntry>& packIndex) const {
    for (auto& [hash, entry] : packIndex) {
        entry.shift = resolveShift(entry.relativePath, entry.declaredShift);
    }
}

std::string forwardSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

// Walks both strings once and remembers only the latest star as the place to return to. For "abcb"
// against "a*b" the star first takes nothing and the b matches, but text is left over; the star is
// widened to "b", then to "bc", and the last b ends both.
bool wildcardMatch(std::string_view text, std::string_view pattern) {
    if (text.empty()) {
        return pattern.find_first_not_of('*') == std::string_view::npos;
    }
    size_t t = 0;
    size_t p = 0;
    size_t starPattern = std::string_view::npos;
    size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            t++;
            p++;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p;
            starText = t;
            p++;
        } else if (starPattern == std::string_view::npos) {
            // With no star behind it, a mismatch cannot be repaired.
            return false;
        } else {
            // Let the last star take one more character and try the rest again.
            starText++;
            t = starText;
            p = starPattern + 1;
        }
    }
    // Stars left at the end may stand for nothing; any other character left over still wants text,
    // so the match fails.
    while (p < pattern.size() && pattern[p] == '*') {
        p++;
    }
    return p == pattern.size();
}

// Case, leading zeros and the prefix do not matter: "ff", "00FF" and "0xff" all give 255.
uint64_t parseHash(const std::string& text) {
    return std::strtoull(text.c_str(), nullptr, 16);
}

std::string hashToString(uint64_t hash) {
    // Room for 16 digits and the terminating zero. The padding gives every hash the same width,
    // 255 becoming 00000000000000ff, and parseHash turns the text back into the same number.
    char text[17];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

std::string hashToString(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof(text), "%08" PRIx32, value);
    return text;
}

std::string toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast is needed because tolower is undefined for negative values, which bytes above
        // 127 have where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    // The length is tested first; for a shorter text the subtraction would wrap around and substr
    // would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Case counts here, so ".PNG" is known only after it has been lowered.
bool isKnownExtension(std::string_view extension) {
    return extension == ".dds" || extension == ".png";
}

std::string removeKnownExtension(const std::string& path) {
    // The lowered copy serves only the test, so UI/Logo.PNG becomes UI/Logo with its case kept.
    // Lowering goes byte by byte, so both strings have the same length, and either extension is 4
    // characters long. One extension is removed at most: a.png.dds becomes a.png.
    const std::string lower = toLower(path);
    if (endsWith(lower, ".dds") || endsWith(lower, ".png")) {
        return path.substr(0, path.size() - 4);
    }
    return path;
}

} // namespace Vexo
