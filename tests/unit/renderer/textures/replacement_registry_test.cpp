// The replacement registry: pack indexes built from a database and the files of a real
// folder or zip pack (paths found by their case on disk, auto-path keys of both kinds,
// the first resolving texture keeping a hash, preloads requested), eviction and clear
// with their byte counts, and the database written back and pruned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/zip_archive_builder.h"
#include "renderer/textures/pack_file_system_directory.h"
#include "renderer/textures/pack_file_system_zip.h"
#include "renderer/textures/replacement_registry.h"
#include "temp_folder.h"

namespace replacement_registry_test {
namespace {

namespace fs = std::filesystem;
using Vexo::PackIndexEntry;
using Vexo::ReplacementOperation;
using Vexo::ReplacementShift;
using Index = std::unordered_map<uint64_t, PackIndexEntry>;

// The parent folders come first because an output stream does not create them. The stream is a
// temporary, so it is closed and its bytes are flushed by the end of the statement, before a pack
// is opened on the folder.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Goes through the JSON reader instead of setting fields, so the tests also depend on the key
// names and on what read makes of sections a test leaves out.
Vexo::ReplacementDatabase database(const nlohmann::json& json) {
    Vexo::ReplacementDatabase out;
    out.read(json);
    return out;
}

// An empty path leaves the file to be found by its auto-path key. The rice hash starts empty, and
// a test that needs one overwrites it in the returned JSON.
nlohmann::json texture(const std::string& vexo, const std::string& path, const std::string& operation = "auto") {
    return {{"path", path}, {"hashes", {{"vexo", vexo}, {"rice", ""}}}, {"operation", operation}, {"shift", "auto"}};
}

// Holds what one buildPackIndex call fills in. path gives "(none)" for a hash without an entry, so
// a failed comparison prints a readable value instead of throwing as at() would.
struct Built {
    Index index;
    std::set<std::string> requested;
    std::string path(uint64_t hash) const {
        const auto found = index.find(hash);
        return found == index.end() ? "(none)" : found->second.relativePath;
    }
};

// Starts from an empty index and an empty request set on each call, so results from one pack
// cannot hide a miss in the next.
Built build(Vexo::FileSystem& files, const Vexo::ReplacementDatabase& db, uint32_t packIndex = 0) {
    Built out;
    Vexo::buildPackIndex(packIndex, db, files, out.index, out.requested);
    return out;
}

class PackIndex : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so each one writes into a folder object
    // of its own.
    test::TempFolder folder{"vexo-pack-index-"};
};

TEST_F(PackIndex, DatabasePathsFindTheirFilesInFolderAndZipPacks) {
    const std::vector<std::string> files = {"textures/A.png", "textures/b.dds", "textures/b.png",
                                            "textures/c.jpg.png", "textures/second.dds", "Sub/d.DDS"};
    for (const std::string& name : files) {
        writeFile(folder.path() / "pack" / name, "image " + name);
    }
    // The archive gets the same names and contents as the folder, so a single set of expectations
    // must hold for both kinds of pack.
    std::vector<test::ZipBuilderEntry> entries;
    for (const std::string& name : files) {
        entries.push_back(test::storedEntry(name, "image " + name));
    }
    writeFile(folder.path() / "pack.vxz", test::buildZip(entries));

    const auto db = database({{"textures",
                               {
                                   texture("00000000000000a1", "textures/a.PNG"),   // case on disk differs
                                   texture("00000000000000b2", "textures\\b"),      // .dds before .png
                                   texture("00000000000000c3", "textures/c.jpg"),   // not an image extension
                                   texture("00000000000000d4", "textures/missing"), // first one misses...
                                   texture("00000000000000d4", "textures/second"),  // ...the second one counts
                                   texture("00000000000000d4", "textures/b"),       // a third does not
                                   texture("00000000000000e5", "sub/d"),
                                   texture("00000000000000f6", "textures/none.png"),
                               }}});

    Vexo::FileSystemDirectory directory(folder.path() / "pack");
    std::unique_ptr<Vexo::FileSystemZip> zip = Vexo::FileSystemZip::openArchive(folder.path() / "pack.vxz", "");
    // The loop below dereferences this pointer, so the test has to stop here if the archive did
    // not open.
    ASSERT_NE(zip, nullptr);
    // The casts give both list elements one type; without them the braced list has no common type
    // to deduce.
    for (Vexo::FileSystem* files : {static_cast<Vexo::FileSystem*>(&directory), static_cast<Vexo::FileSystem*>(zip.get())}) {
        // A pack index other than the default 0 shows that the number passed in reaches the
        // entries.
        const Built built = build(*files, db, 3);
        EXPECT_EQ(built.path(0xa1), "textures/A.png");
        EXPECT_EQ(built.path(0xb2), "textures/b.dds");
        EXPECT_EQ(built.path(0xc3), "textures/c.jpg.png");
        EXPECT_EQ(built.path(0xd4), "textures/second.dds");
        EXPECT_EQ(built.path(0xe5), "Sub/d.DDS");
        EXPECT_EQ(built.index.count(0xf6), 0u);
        // Eight textures name six different hashes: d4 appears three times, and f6 names a file
        // that does not exist, which leaves five.
        EXPECT_EQ(built.index.size(), 5u);
        EXPECT_EQ(built.index.at(0xa1).packIndex, 3u);
        EXPECT_EQ(built.index.at(0xa1).hash, 0xa1u);
    }
}

TEST_F(PackIndex, TexturesWithoutPathsFindFilesByTheirAutoPathKeys) {
    writeFile(folder.path() / "vexo/Sub/0123456789ABCDEF.dds", "x");
    // The key is the part before ".v5", and the upper-case extension still counts as an image.
    writeFile(folder.path() / "vexo/fedcba9876543210.v5.PNG", "x");
    writeFile(folder.path() / "vexo/1111111111111111.txt", "x");
    // Nothing precedes the extension here, and one texture below has an empty hash. The two must
    // not be paired as equal empty keys, or the index would hold a third entry.
    writeFile(folder.path() / "vexo/.png", "x");
    writeFile(folder.path() / "rice/ROAD#1A2B3C4D#3#1_all.png", "x");
    // Without a '#' the name has no rice key, so the texture whose rice hash is "road" must not
    // find it.
    writeFile(folder.path() / "rice/ROAD_all.png", "x");
    // The underscore stands before the '#', the reverse of the usual order, so a key cannot simply
    // be cut from the first '#' to the last underscore. The file must add no entry.
    writeFile(folder.path() / "rice/ODD_x#99.png", "x");

    Vexo::FileSystemDirectory vexoPack(folder.path() / "vexo");
    const Built vexo = build(vexoPack, database({{"textures",
                                                 {
                                                     texture("0123456789ABCDEF", ""), // compared as written
                                                     texture("0123456789abcdef", ""),
                                                     texture("fedcba9876543210", ""),
                                                     texture("1111111111111111", ""),
                                                     texture("", ""),
                                                 }}}));
    EXPECT_EQ(vexo.path(0x0123456789abcdef), "Sub/0123456789ABCDEF.dds");
    EXPECT_EQ(vexo.path(0xfedcba9876543210), "fedcba9876543210.v5.PNG");
    EXPECT_EQ(vexo.index.size(), 2u) << "no .txt file, no upper-case key";

    nlohmann::json riceTexture = texture("", "");
    riceTexture["hashes"]["rice"] = "1a2b3c4d#3#1";
    nlohmann::json riceMisses = texture("0000000000000042", "");
    riceMisses["hashes"]["rice"] = "road";
    Vexo::FileSystemDirectory ricePack(folder.path() / "rice");
    // The autoPath setting switches matching to the rice hash. The pack above has no configuration
    // and is matched by the vexo hash.
    const Built rice = build(ricePack, database({{"configuration", {{"autoPath", "rice"}}},
                                                 {"textures", {riceTexture, riceMisses}}}));
    EXPECT_EQ(rice.path(0), "ROAD#1A2B3C4D#3#1_all.png") << "an empty vexo hash indexes under 0";
    EXPECT_EQ(rice.index.size(), 1u);
}

TEST_F(PackIndex, EntriesCarryTheDeclaredAndEffectiveLoadingAndPreloadsAreRequested) {
    for (const char* name : {"hud/a.png", "hud/b.png", "road/c.png", "road/d.png"}) {
        writeFile(folder.path() / name, "x");
    }
    const auto db = database({{"configuration", {{"defaultOperation", "stream"}, {"defaultShift", "none"}}},
                              {"operationFilters", {{{"wildcard", "hud/*"}, {"operation", "preload"}}}},
                              {"shiftFilters", {{{"wildcard", "road/?.png"}, {"shift", "half"}}}},
                              {"textures",
                               {
                                   texture("a", "hud/a"),
                                   texture("b", "hud/b", "stall"),
                                   texture("c", "road/c"),
                                   texture("d", "road/d", "preload"),
                               }}});
    Vexo::FileSystemDirectory pack(folder.path());
    const Built built = build(pack, db);
    struct Case {
        uint64_t hash;
        ReplacementOperation operation;
        ReplacementOperation declaredOperation;
        ReplacementShift shift;
    };
    const Case cases[] = {
        {0xa, ReplacementOperation::Preload, ReplacementOperation::Auto, ReplacementShift::None},
        {0xb, ReplacementOperation::Stall, ReplacementOperation::Stall, ReplacementShift::None},
        {0xc, ReplacementOperation::Stream, ReplacementOperation::Auto, ReplacementShift::Half},
        {0xd, ReplacementOperation::Preload, ReplacementOperation::Preload, ReplacementShift::Half},
    };
    for (const Case& c : cases) {
        const PackIndexEntry& entry = built.index.at(c.hash);
        EXPECT_EQ(entry.operation, c.operation) << c.hash;
        EXPECT_EQ(entry.declaredOperation, c.declaredOperation) << c.hash;
        EXPECT_EQ(entry.shift, c.shift) << c.hash;
        EXPECT_EQ(entry.declaredShift, ReplacementShift::Auto) << c.hash;
    }
    // The effective operation decides: a is preloaded through the filter and d through its own
    // setting. The set holds paths as found in the pack, with extension.
    EXPECT_EQ(built.requested, (std::set<std::string>{"hud/a.png", "road/d.png"}));
}

// Only the size is set, since that is what the registry's byte counts are checked against.
std::unique_ptr<Vexo::Texture> textureOf(uint64_t bytes) {
    auto texture = std::make_unique<Vexo::Texture>();
    texture->memorySize = bytes;
    return texture;
}

TEST(ReplacementRegistry, EvictionFreesTheLeastRecentUntilUnderTheLimitAndTheFileCanBeAskedForAgain) {
    Vexo::ReplacementRegistry registry;
    registry.poolLimitBytes = 250;
    // One set per pack, here for pack 0 only. Eviction must take the evicted paths out, because a
    // path left in the set would still count as requested.
    registry.requestedPaths.assign(1, {"a.png", "b.png", "c.png", "d.png"});
    registry.addLoaded(textureOf(100), 0, "a.png", true);
    registry.addLoaded(textureOf(100), 0, "b.png", true);
    registry.addLoaded(textureOf(100), 0, "c.png", true);
    registry.addLoaded(textureOf(500), 0, "d.png", false); // preloaded: the caller counts it pinned
    // addLoaded with false leaves the byte counts to the caller, so both are raised by hand. The
    // total is then 3 x 100 + 500 = 800 bytes.
    registry.pinnedBytes += 500;
    registry.cachedBytes += 500;
    Vexo::Texture* b = registry.findLoaded(0, "b.png");
    registry.addReference(b); // a slot shows it: not evictable meanwhile

    std::vector<std::unique_ptr<Vexo::Texture>> deleted;
    // The limit is compared with all cached bytes, pinned ones included: a and c alone are 200
    // bytes, under 250, yet both go because the total is 800. That leaves 600, all pinned: 500 for
    // d and 100 for the referenced b.
    registry.evict(deleted);
    EXPECT_EQ(deleted.size(), 2u) << "a and c go; b is referenced and d is pinned";
    EXPECT_EQ(registry.cachedBytes, 600u);
    EXPECT_EQ(registry.pinnedBytes, 600u);
    EXPECT_EQ(registry.findLoaded(0, "a.png"), nullptr);
    EXPECT_EQ(registry.findLoaded(0, "c.png"), nullptr);
    EXPECT_EQ(registry.requestedPaths[0], (std::set<std::string>{"b.png", "d.png"}));

    // Dropping the last reference makes b evictable again. The 600 cached bytes are still over
    // 250, so the next call removes it.
    registry.removeReference(b);
    registry.evict(deleted);
    // evict appends to the list it is given, so the count is the two from before plus b.
    EXPECT_EQ(deleted.size(), 3u);
    EXPECT_EQ(registry.cachedBytes, 500u) << "only the pinned texture is left, over the limit";
    EXPECT_EQ(registry.loadedKey(1, "a.png"), registry.loadedKey(1, "a.png"));
    // Two packs may hold the same relative path, so the pack index has to be part of the key.
    EXPECT_NE(registry.loadedKey(0, "a.png"), registry.loadedKey(1, "a.png"));
}

TEST(ReplacementRegistry, ClearHandsOverEveryTextureOnceAndForgetsThePacks) {
    Vexo::ReplacementRegistry registry;
    registry.poolLimitBytes = 1 << 20;
    registry.addLoaded(textureOf(10), 0, "a.png", true);
    registry.addLoaded(textureOf(20), 1, "a.png", false);
    // Low mip textures are owned outside the loaded ones, so clear has to hand these over as well.
    registry.lowMipTextures["a.png"].texture = textureOf(30);
    registry.packIndexes.resize(2);
    registry.packHashVersions = {5, 5};
    registry.hashVersionsInUse = {5};
    registry.packSources.resize(2);
    registry.editable = true;
    registry.pinnedBytes = 50;
    // The pointers must be collected before clear, since the lookups find nothing afterwards.
    std::vector<Vexo::Texture*> before = {registry.findLoaded(0, "a.png"), registry.findLoaded(1, "a.png"),
                                          registry.lowMipTextures["a.png"].texture.get()};

    std::vector<std::unique_ptr<Vexo::Texture>> deleted;
    registry.clear(deleted);
    std::vector<Vexo::Texture*> after;
    for (const auto& texture : deleted) {
        after.push_back(texture.get());
    }
    // The order of handing over is not part of the contract. Comparing sorted lists still catches
    // a texture that is missing or handed over twice.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(registry.pinnedBytes, 0u);
    EXPECT_EQ(registry.cachedBytes, 0u);
    EXPECT_FALSE(registry.editable);
    EXPECT_TRUE(registry.packIndexes.empty() && registry.packSources.empty() && registry.lowMipTextures.empty() &&
                registry.hashVersionsInUse.empty() && registry.evictionOrder.empty());
    EXPECT_EQ(registry.poolLimitBytes, 1u << 20) << "the limit stays";
}

TEST(ReplacementRegistry, TheDatabaseIsWrittenIndentedAndPrunedOfTexturesThatNameNoFile) {
    Vexo::ReplacementRegistry registry;
    registry.database = database({{"textures",
                                   {
                                       texture("0000000000000001", "missing/file"), // a path: always kept
                                       texture("0000000000000002", ""),             // matched a file
                                       texture("0000000000000003", ""),             // matched nothing
                                   }}});
    registry.packIndexes.resize(1);
    // This entry stands for a file found for hash 2. The path in the database stays empty, so the
    // index alone tells it apart from hash 3.
    registry.packIndexes[0][2] = PackIndexEntry{0, 2, "0000000000000002.png"};

    registry.removeUnusedEntries();
    ASSERT_EQ(registry.database.textures.size(), 2u);
    EXPECT_EQ(registry.database.textures[0].hashes.vexo, "0000000000000001");
    EXPECT_EQ(registry.database.textures[1].hashes.vexo, "0000000000000002");
    // Lookups by hash must follow the pruned list: a removed hash gives a texture with empty
    // hashes, and a kept one is still found.
    EXPECT_EQ(registry.database.getReplacement(uint64_t(3)).hashes.vexo, "");
    EXPECT_EQ(registry.database.getReplacement(uint64_t(2)).hashes.vexo, "0000000000000002");

    // The literal is split because a hex escape takes in every hex digit that follows: joined, the
    // 'e' would be read as part of \x9f.
    registry.database.textures[0].path = "stra\xc3\x9f" "e/a";
    std::ostringstream out;
    ASSERT_TRUE(registry.writeDatabase(out));
    const std::string text = out.str();
    EXPECT_EQ(text, registry.database.write().dump(4) + "\n");
    EXPECT_NE(text.find("stra\xc3\x9f" "e/a"), std::string::npos) << "non-ASCII kept as it is";
    EXPECT_NE(text.find("\n    \""), std::string::npos) << "four spaces";

    // The byte 0xff never occurs in valid UTF-8, so the JSON library refuses to serialize the
    // string. writeDatabase has to turn that into a false result and a message.
    registry.database.textures[0].path = "bad \xff";
    std::ostringstream bad;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(registry.writeDatabase(bad));
    // Searching backwards from position 0 can match only at the start, so 0 means the output
    // begins with this prefix.
    EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("JSON writing error: ", 0), 0u);
}

} // namespace
} // namespace replacement_registry_test
