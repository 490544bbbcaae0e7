#pragma once
// A texture pack's replacement database ("vexo.json"): which image of the pack replaces
// which texture, how it is loaded and at what shift, with the wildcard filters that
// decide both for entries that leave them to "auto". No lock of its own: the texture
// cache holds its texture lock around every use.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "renderer/textures/texture.h"

namespace Vexo {

enum class ReplacementAutoPath : uint32_t {
    Vexo = 0,
    Rice = 1,
};

struct ReplacementConfiguration {
    ReplacementAutoPath autoPath = ReplacementAutoPath::Vexo;
    ReplacementOperation defaultOperation = ReplacementOperation::Stream;
    ReplacementShift defaultShift = ReplacementShift::Half;
    uint32_t configurationVersion = 3;
    uint32_t hashVersion = 5;
};

struct ReplacementHashes {
    std::string vexo; // the renderer's texture hash as hexadecimal text
    std::string rice; // the identity in a rice dump's file name
};

struct ReplacementTexture {
    std::string path; // in the pack, '/' or '\' separators, extension optional; empty: search
    ReplacementHashes hashes;
    ReplacementOperation operation = ReplacementOperation::Auto;
    ReplacementShift shift = ReplacementShift::Auto;
};

struct ReplacementOperationFilter {
    std::string wildcard; // '/' separators only
    ReplacementOperation operation = ReplacementOperation::Stream;
};

struct ReplacementShiftFilter {
    std::string wildcard; // '/' separators only
    ReplacementShift shift = ReplacementShift::Half;
};

struct ReplacementDatabase {
    ReplacementConfiguration configuration;
    std::vector<ReplacementTexture> textures;
    std::vector<ReplacementOperationFilter> operationFilters;
    std::vector<ReplacementShiftFilter> shiftFilters;
    std::vector<std::string> extraFiles; // kept in file order and written back as read
    std::unordered_map<uint64_t, uint32_t> hashToTextureIndex;

    /// Replaces the content with the JSON document's. A present member of the wrong type
    /// throws the JSON library's type error; the caller drops the database then.
    void read(const nlohmann::json& json);
    /// The whole document: every key stated, so the file keeps its meaning.
    nlohmann::json write() const;

    /// Stores the texture under its parsed vexo hash (0 when empty): an existing record of
    /// that hash is overwritten, else the texture is appended. Returns its index.
    uint32_t addReplacement(const ReplacementTexture& texture);
    /// Overwrites the record stored under `oldHash` and moves its key to the texture's hash.
    void fixReplacement(const std::string& oldHash, const ReplacementTexture& texture);
    /// A copy of the record of the hash; an empty "auto" record when there is none.
    ReplacementTexture getReplacement(uint64_t hash) const;
    ReplacementTexture getReplacement(const std::string& hash) const;
    void buildHashMaps();

    /// The declared value when it is not Auto; otherwise the default, overridden by the
    /// last filter whose wildcard matches the path.
    ReplacementOperation resolveOperation(const std::string& path, ReplacementOperation operation) const;
    ReplacementShift resolveShift(const std::string& path, ReplacementShift shift) const;
    void updateResolvedOperations(std::unordered_map<uint64_t, PackIndexEntry>& packIndex) const;
    void updateResolvedShifts(std::unordered_map<uint64_t, PackIndexEntry>& packIndex) const;
};

/// The enumerations' JSON texts; anything else reads as, and an unknown value writes as,
/// the first row.
void to_json(nlohmann::json& json, ReplacementAutoPath value);
void from_json(const nlohmann::json& json, ReplacementAutoPath& value);
void to_json(nlohmann::json& json, ReplacementOperation value);
void from_json(const nlohmann::json& json, ReplacementOperation& value);
void to_json(nlohmann::json& json, ReplacementShift value);
void from_json(const nlohmann::json& json, ReplacementShift& value);

/// "*" any run (also across '/'), "?" one character, the rest byte for byte.
bool wildcardMatch(std::string_view text, std::string_view pattern);

/// Hexadecimal as strtoull reads it: "0x" allowed, stops at the first non-digit, 0 when
/// nothing parses, all ones past 64 bits.
uint64_t parseHash(const std::string& text);
std::string hashToString(uint64_t hash); // 16 lower-case digits
std::string hashToString(uint32_t value); // 8 lower-case digits

std::string toLower(std::string_view text);
std::string forwardSlashes(std::string path); // every backslash turned into '/'
bool endsWith(std::string_view text, std::string_view suffix);
bool isKnownExtension(std::string_view extension); // exactly ".dds" or ".png"
/// The path without a trailing ".dds" or ".png" of any case; otherwise unchanged.
std::string removeKnownExtension(const std::string& path);

} // namespace Vexo
