// Texture packs loaded into a texture cache on a logging device: real folders and zips
// in a temp folder, the sources that cannot be opened, databases and low-mip caches
// that are refused while the rest of the pack loads, lookups across packs and hash
// versions, textures looked up again after a load, the wait for preloaded entries, and
// the editor's changes and saves.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "../support/texture_cache_device.h"
#include "../support/zip_archive_builder.h"
#include "low_mip_cache_file_builder.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/hash_tmem.h"
#include "renderer/textures/texture_cache.h"
#include "temp_folder.h"

namespace texture_pack_loader_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Vexo::PackSource;
using Vexo::ReplacementOperation;
using Vexo::ReplacementShift;

// Drives a real TextureCache with packs written to a temp folder, then inspects the registry, the
// files on disk and the device's log. Data runs from a test's JSON and image bytes through the
// load into one index per pack, and from there to what useTexture reports for a cached hash. The
// registry is shared with the cache's own threads, so tests read it under the texture lock. Slots
// change on the upload thread, so a test drains that thread before it checks them. Loader messages
// are compared by capturing stderr around the load.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Binary mode keeps the bytes as they are, so a saved database can be compared exactly; a file
// that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One database record. The path has no extension: the loader matches it against the pack's files,
// so "textures/a" is found as "textures/a.dds". Both "auto" values are resolved at load from the
// database's defaults, which here gives the stream operation and no shift.
json texture(const std::string& vexo, const std::string& path) {
    return {{"path", path}, {"hashes", {{"vexo", vexo}, {"rice", ""}}}, {"operation", "auto"}, {"shift", "auto"}};
}

// Version 5 is the hash version the tests treat as current. Passing 2 makes an older pack whose
// textures are looked up by a differently computed hash, and 6 a database that is refused.
json databaseOf(std::vector<json> textures, uint32_t hashVersion = 5) {
    return {{"configuration", {{"configurationVersion", 3}, {"hashVersion", hashVersion}, {"defaultShift", "none"}}},
            {"textures", textures}};
}

// One RGBA low-mip record (width up to 64, height 8) in two levels for the path.
std::string lowMipFile(const std::string& path, uint32_t width = 16) {
    // Both levels use rows of 256 bytes, so the data is 8 * 256 = 2048 bytes and then 4 * 256 =
    // 1024. At 4 bytes a pixel a row holds 64 pixels, hence the limit on the width. Results can be
    // joined into one file of several records.
    std::vector<uint8_t> file;
    test::appendLowMipRecord(file, {.width = width,
                                    .height = 8,
                                    .dxgiFormat = 28,
                                    .dataSizes = {256 * 8, 256 * 4},
                                    .rowPitches = {256, 256},
                                    .path = path});
    return std::string(file.begin(), file.end());
}

// Since 5 is odd, the pattern runs through all 256 byte values before it repeats. Different seeds
// give different contents, and the same seed gives the same hash on every run.
std::vector<uint8_t> tmemImage(uint8_t seed) {
    std::vector<uint8_t> bytes(4096);
    for (size_t i = 0; i < bytes.size(); i++) {
        bytes[i] = static_cast<uint8_t>(i * 5 + seed);
    }
    return bytes;
}

class PackLoader : public ::testing::Test {
protected:
    test::TempFolder folder{"vexo-pack-loader-"};
    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library{false, false};
    // Declared last so that it is destroyed first: it was built with pointers to the workers and
    // the library above, which have to outlive it.
    std::unique_ptr<Vexo::TextureCache> cache =
        std::make_unique<Vexo::TextureCache>(&workers.direct, &workers.copy, 1, &library);

    /// A folder pack with its database and the named files.
    PackSource folderPack(const std::string& name, const json& database, const std::vector<std::string>& files = {}) {
        const fs::path root = folder.path() / name;
        fs::create_directories(root);
        // A null database writes no vexo.json, which lets a test put a malformed one there itself.
        if (!database.is_null()) {
            writeFile(root / "vexo.json", database.dump(4));
        }
        for (const std::string& file : files) {
            // The contents are no real image. That is enough for tests that check the index, which
            // goes by file names; a test that needs the image decoded writes a PNG instead.
            writeFile(root / file, "image " + file);
        }
        return {root, ""};
    }

    // Replaces `messages` with what reached stderr during this one call, so a test can load
    // several times with the same string and see each load's output alone.
    bool load(const std::vector<PackSource>& sources, std::string& messages) {
        ::testing::internal::CaptureStderr();
        const bool loaded = cache->loadReplacementDirectories(sources);
        messages = ::testing::internal::GetCapturedStderr();
        return loaded;
    }

    /// Runs `f` on the registry under the texture lock, as every user of it does.
    template <typename F>
    auto withRegistry(F f) {
        // The lock is held until `f` has returned. The plain `auto` return type hands back a copy,
        // so no reference into the registry leaves the lock through the result.
        std::lock_guard lock(cache->textureLock());
        return f(cache->map().replacementRegistry);
    }

    /// Returns once the upload thread has applied everything handed to it before.
    void flushUploadThread() {
        // Static, so that each flush in the process queues a hash of its own. The marker is a 1x1
        // upload behind the earlier ones, and it makes a texture, which a test that counts
        // textures has to allow for.
        static uint64_t marker = 0xF1005000;
        cache->queueTMEMUpload(++marker, 0, nullptr, 0, 1, 1, 0, {}, false);
        cache->waitForUploads();
    }

    // A hash with no slot fails the test but does not end it; the caller then gets whatever the
    // failed lookup left in `out`.
    Vexo::TextureUse use(uint64_t hash) {
        Vexo::TextureUse out;
        EXPECT_TRUE(cache->useTexture(hash, 0, out)) << hash;
        return out;
    }
};

TEST_F(PackLoader, OneFolderIsEditableAndSavingKeepsThePreviousDatabase) {
    const PackSource pack =
        folderPack("pack", databaseOf({texture("00000000000000aa", "textures/a")}), {"textures/a.dds"});
    // A backup is already there, so the save has to replace it rather than rely on the name being
    // free.
    writeFile(pack.location / "vexo.json.old", "an older save");
    // Taken before the load, as the backup must match the file byte for byte and not a rewritten
    // form of the same JSON.
    const std::string original = readFile(pack.location / "vexo.json");
    std::string messages;
    ASSERT_TRUE(load({pack}, messages)) << messages;
    EXPECT_EQ(messages, "");
    withRegistry([](Vexo::ReplacementRegistry& registry) {
        EXPECT_TRUE(registry.editable);
        EXPECT_EQ(registry.packSources.size(), 1u);
        ASSERT_EQ(registry.database.textures.size(), 1u);
        EXPECT_EQ(registry.packIndexes.at(0).at(0xaa).relativePath, "textures/a.dds");
        EXPECT_EQ(registry.hashVersionsInUse, (std::vector<uint32_t>{5}));
    });

    cache->setReplacementOperation(0xaa, uint32_t(ReplacementOperation::Stall));
    cache->setReplacementOperation(0xbb, uint32_t(ReplacementOperation::Stall)); // not in the database
    // The entry for 0xaa declares its shift as auto, so it follows the default. The change has to
    // reach the entry already in the index, without another load.
    cache->setReplacementDefaultShift(uint32_t(ReplacementShift::Half));
    withRegistry([](Vexo::ReplacementRegistry& registry) {
        EXPECT_EQ(registry.database.textures.size(), 1u) << "an unknown hash changes nothing";
        const Vexo::PackIndexEntry& entry = registry.packIndexes[0].at(0xaa);
        EXPECT_EQ(entry.declaredOperation, ReplacementOperation::Stall);
        EXPECT_EQ(entry.operation, ReplacementOperation::Stall);
        // The declared value stays auto while the resolved one becomes half. Keeping the two apart
        // is what lets a later change of the default still reach this entry.
        EXPECT_EQ(entry.declaredShift, ReplacementShift::Auto);
        EXPECT_EQ(entry.shift, ReplacementShift::Half) << "the new default applies";
    });

    ASSERT_TRUE(cache->saveReplacementDatabase());
    EXPECT_EQ(readFile(pack.location / "vexo.json.old"), original);
    // No file under the temporary name remains after a successful save.
    EXPECT_FALSE(fs::exists(pack.location / "vexo.json.new"));
    const json saved = json::parse(readFile(pack.location / "vexo.json"));
    EXPECT_EQ(saved["textures"][0]["operation"], "stall");
    EXPECT_EQ(saved["configuration"]["defaultShift"], "half");

    // Reloading the saved pack brings the edits back.
    ASSERT_TRUE(load({pack}, messages)) << messages;
    withRegistry([](Vexo::ReplacementRegistry& registry) {
        EXPECT_EQ(registry.packIndexes.at(0).at(0xaa).operation, ReplacementOperation::Stall);
    });
}

// Editing needs exactly one pack, and that pack must be a folder. Each case breaks this in another
// way: too many packs, a pack that is a zip, and no pack. Loading still succeeds in all three.
TEST_F(PackLoader, PacksLoadedTogetherOrFromAnArchiveOrNoneAreNotEditable) {
    const json database = databaseOf({texture("00000000000000aa", "a")});
    const PackSource first = folderPack("first", database, {"a.png"});
    const PackSource second = folderPack("second", database, {"a.png"});
    const fs::path archive = folder.path() / "pack.vxz";
    writeFile(archive,
              test::buildZip({test::storedEntry("vexo.json", database.dump()), test::storedEntry("a.png", "image")}));
    struct Case {
        const char* name;
        std::vector<PackSource> sources;
        size_t packs;
    };
    const Case cases[] = {
        {"two folders", {first, second}, 2},
        {"an archive", {{archive, ""}}, 1},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        std::string messages;
        ASSERT_TRUE(load(c.sources, messages)) << c.name << messages;
        withRegistry([&](Vexo::ReplacementRegistry& registry) {
            EXPECT_FALSE(registry.editable) << c.name;
            EXPECT_EQ(registry.packIndexes.size(), c.packs) << c.name;
            for (const auto& index : registry.packIndexes) {
                EXPECT_EQ(index.count(0xaa), 1u) << c.name;
            }
        });
        EXPECT_FALSE(cache->saveReplacementDatabase()) << c.name;
        // The call must be ignored: the entries keep Stream, which is what their "auto" operation
        // became at load. With no pack loaded the loop below has nothing to check, and the call
        // just has to return.
        cache->setReplacementOperation(0xaa, uint32_t(ReplacementOperation::Stall));
        withRegistry([&](Vexo::ReplacementRegistry& registry) {
            for (const auto& index : registry.packIndexes) {
                EXPECT_EQ(index.at(0xaa).operation, ReplacementOperation::Stream) << c.name;
            }
        });
    }
    // A refused save must not leave a half-made file, neither in the folder pack nor beside the
    // archive.
    EXPECT_FALSE(fs::exists(first.location / "vexo.json.new"));
    EXPECT_FALSE(fs::exists(folder.path() / "vexo.json.new"));
}

// A load is all or nothing where opening is concerned: the valid pack stands first in each list,
// and still none of it may be installed once the second source fails.
TEST_F(PackLoader, ASourceThatCannotBeOpenedInstallsNoPackOfTheList) {
    const PackSource valid = folderPack("valid", databaseOf({texture("00000000000000aa", "a")}), {"a.png"});
    const fs::path notAZip = folder.path() / "notes.vxz";
    writeFile(notAZip, "just some text, no zip directory");
    struct Case {
        std::vector<PackSource> sources;
        const char* lastMessage;
    };
    const Case cases[] = {
        {{valid, {folder.path() / "missing", ""}}, "Failed to identify what type of filesystem the path is.\n"},
        {{valid, {notAZip, ""}}, "Failed to load file system as a pack for replacements.\n"},
    };
    for (const Case& c : cases) {
        std::string messages;
        EXPECT_FALSE(load(c.sources, messages));
        // Compared at the end alone, since other messages may come before the final one.
        EXPECT_TRUE(messages.ends_with(c.lastMessage)) << messages;
        withRegistry([&](Vexo::ReplacementRegistry& registry) {
            EXPECT_TRUE(registry.packIndexes.empty() && registry.fileSystems.empty());
            EXPECT_FALSE(registry.editable);
            // The requested sources and the installed packs are separate state: after a failure
            // the first has both entries and the second is empty.
            EXPECT_EQ(registry.packSources.size(), 2u) << "the list given is kept";
        });
        EXPECT_FALSE(cache->hasReplacement(0xaa));
    }
}

// Three packs, each with one fault: a database that does not parse beside a good low-mip cache, a
// database of hash version 6, and a good database beside a low-mip cache that was cut short. A
// fault may cost its own file and nothing else.
TEST_F(PackLoader, ARefusedDatabaseOrLowMipCacheLeavesTheRestOfItsPackAndTheOthers) {
    const PackSource commented = folderPack("commented", json(), {"a.png"});
    // The leading comment line is what makes the parser refuse the file; the JSON after it is well
    // formed.
    writeFile(commented.location / "vexo.json", "// a comment\n" + databaseOf({texture("a", "a")}).dump());
    writeFile(commented.location / "vexo-low-mip-cache.bin", lowMipFile("a.png"));
    const PackSource newer = folderPack("newer", databaseOf({texture("b", "b")}, 6), {"b.png"});
    const PackSource badLowMip = folderPack("badlowmip", databaseOf({texture("c", "c")}, 2), {"c.png"});
    std::string truncated = lowMipFile("c.png");
    // Without its last 100 bytes the file is shorter than its one record says, so the record
    // cannot be read whole.
    truncated.resize(truncated.size() - 100);
    writeFile(badLowMip.location / "vexo-low-mip-cache.bin", truncated);

    std::string messages;
    ASSERT_TRUE(load({commented, newer, badLowMip}, messages));
    // The packs are read from the last to the first.
    const std::string lowMipPrefix = badLowMip.location.string() + ": vexo-low-mip-cache.bin: ";
    // A search with rfind from position 0 can match at the start alone, so this asks whether the
    // text begins with the prefix.
    ASSERT_EQ(messages.rfind(lowMipPrefix, 0), 0u) << messages;
    const std::string afterLowMip = messages.substr(messages.find('\n') + 1);
    const std::string jsonPrefix =
        "Failed to load low mip cache.\nJSON parsing error: " + commented.location.string() + ": vexo.json: ";
    ASSERT_EQ(afterLowMip.rfind(jsonPrefix, 0), 0u) << messages;
    // Two lines for the low-mip cache (the reason and the failure) and one for the JSON error. The
    // database of version 6 is passed over in silence.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 3) << "nothing said of the newer database";

    withRegistry([](Vexo::ReplacementRegistry& registry) {
        ASSERT_EQ(registry.packIndexes.size(), 3u);
        EXPECT_TRUE(registry.packIndexes[0].empty());
        EXPECT_TRUE(registry.packIndexes[1].empty());
        EXPECT_EQ(registry.packIndexes[2].count(0xc), 1u);
        // A refused database leaves version 0 for its pack, and 0 is not among the versions in
        // use. Neither 5 nor 6 appears there, so no hash is computed for a pack that has no
        // entries.
        EXPECT_EQ(registry.packHashVersions, (std::vector<uint32_t>{0, 0, 2}));
        EXPECT_EQ(registry.hashVersionsInUse, (std::vector<uint32_t>{2}));
        EXPECT_EQ(registry.lowMipTextures.size(), 1u);
        EXPECT_EQ(registry.lowMipTextures.count("a.png"), 1u) << "the commented pack's cache is still read";
        EXPECT_EQ(registry.pendingByPath.size(), 3u);
        EXPECT_EQ(registry.fileSystems.size(), 3u);
    });
}

// Packs are read from the last to the first, and the first texture read for a path is kept. Both
// packs have road.png, in widths 16 and 32, so the width tells which one won.
TEST_F(PackLoader, TheLastPacksLowMipTexturesComeFirstAndArePinned) {
    const PackSource a = folderPack("a", databaseOf({}));
    const PackSource b = folderPack("b", databaseOf({}));
    writeFile(a.location / "vexo-low-mip-cache.bin", lowMipFile("road.png", 16) + lowMipFile("a-only.png", 16));
    writeFile(b.location / "vexo-low-mip-cache.bin", lowMipFile("road.png", 32));
    // The log may already hold work from setting up the cache, so the count taken here marks where
    // the load's own executions begin.
    size_t executionsBefore = 0;
    {
        std::lock_guard lock(workers.device.log.mutex);
        executionsBefore = workers.device.log.executions.size();
    }
    std::string messages;
    ASSERT_TRUE(load({a, b}, messages)) << messages;

    const uint64_t expected = withRegistry([](Vexo::ReplacementRegistry& registry) {
        EXPECT_EQ(registry.lowMipTextures.at("road.png").texture->width, 32u) << "b's, read first";
        EXPECT_EQ(registry.lowMipTextures.at("a-only.png").texture->width, 16u);
        uint64_t bytes = 0;
        for (const auto& [path, entry] : registry.lowMipTextures) {
            bytes += entry.texture->memorySize;
        }
        // Low-mip textures count as pinned and as cached from the start. The sum covers two
        // textures: the road.png of the first pack lost and must not be counted.
        EXPECT_EQ(registry.pinnedBytes, bytes);
        EXPECT_EQ(registry.cachedBytes, bytes);
        return bytes;
    });
    EXPECT_GT(expected, 0u);
    const Vexo::TextureCache::PoolStats stats = cache->getReplacementPoolStats();
    EXPECT_EQ(stats.pinnedBytes, expected);
    std::lock_guard lock(workers.device.log.mutex);
    const auto& executions = workers.device.log.executions;
    ASSERT_GT(executions.size(), executionsBefore);
    EXPECT_TRUE(std::any_of(executions.begin() + static_cast<ptrdiff_t>(executionsBefore), executions.end(),
                            [](const test::TextureCacheLog::Execution& e) {
                                return e.queue == pravik::RenderCommandListType::COPY && e.fence;
                            }))
        << "the copies ran on the copy queue, waited for";
}

TEST_F(PackLoader, TheLastPackWinsAndEachPackIsSearchedInItsHashVersion) {
    const std::vector<uint8_t> tmem = tmemImage(9);
    Vexo::TileDescriptor tile;
    tile.fmt = 2; // an 8-bit palette texture: version 3 changed how its palette is hashed
    tile.siz = 1;
    tile.line = 2;
    const uint32_t tlut = 0x8000;
    const uint64_t current = Vexo::hashTMEM(tmem.data(), tile, 16, 8, tlut, 5);
    const uint64_t version2 = Vexo::hashTMEM(tmem.data(), tile, 16, 8, tlut, 2);
    // If the two versions gave the same hash, the lookups below could not tell which pack was
    // searched by which hash, and would pass without proving anything.
    ASSERT_NE(current, version2);
    const PackSource older = folderPack(
        "older",
        databaseOf(
            {texture(Vexo::hashToString(version2), "old"), texture(Vexo::hashToString(uint64_t(0x77)), "only-old")}, 2),
        {"old.png", "only-old.png"});
    const PackSource newer =
        folderPack("newer", databaseOf({texture(Vexo::hashToString(current), "new")}), {"new.png"});
    std::string messages;
    ASSERT_TRUE(load({older, newer}, messages)) << messages;

    auto lookup = [&](bool allowOlder, uint64_t required, const std::vector<uint8_t>& bytes) {
        std::vector<Vexo::ReplacementCheck> checks;
        std::lock_guard lock(cache->textureLock());
        // The texture is cached under its current hash. For a pack of an older version the lookup
        // computes that version's hash from the TMEM bytes, which is why the bytes, the tile and
        // the palette mode are passed along. A required hash of 0 sets no condition; any other
        // value must equal the hash the pack is searched by.
        cache->lookupReplacement(current, 16, 8, tlut, tile, bytes, allowOlder, checks, required);
        EXPECT_LE(checks.size(), 1u);
        for (const auto& check : checks) {
            // Even a match found by the version-2 hash is reported under the current one, as that
            // is the hash the slot is known by.
            EXPECT_EQ(check.textureHash, current);
        }
        return checks.empty() ? std::string("(none)") : checks[0].entry.relativePath;
    };
    withRegistry([](Vexo::ReplacementRegistry& registry) {
        EXPECT_EQ(registry.hashVersionsInUse, (std::vector<uint32_t>{2, 5}));
        EXPECT_EQ(registry.packHashVersions, (std::vector<uint32_t>{2, 5}));
    });
    EXPECT_EQ(lookup(true, 0, tmem), "new.png") << "both replace it: the later pack wins";
    EXPECT_EQ(lookup(true, version2, tmem), "old.png") << "the newer pack's hash differs from the one required";
    EXPECT_EQ(lookup(true, current, tmem), "new.png");
    // Neither pack's hash equals 0x1234, so both are passed over although both replace the
    // texture.
    EXPECT_EQ(lookup(true, 0x1234, tmem), "(none)");

    const PackSource alone =
        folderPack("alone", databaseOf({texture(Vexo::hashToString(version2), "old")}, 2), {"old.png"});
    ASSERT_TRUE(load({alone}, messages)) << messages;
    EXPECT_EQ(lookup(true, 0, tmem), "old.png") << "found by its version-2 hash";
    // The single pack knows the texture by its version-2 hash alone. When older versions are not
    // allowed, that hash is never computed and nothing can match.
    EXPECT_EQ(lookup(false, 0, tmem), "(none)") << "not computed again for an undecoded texture";

    // Both packs are loaded again, since the load of the single pack replaced them. hasReplacement
    // takes a hash as it is written in a database and searches the packs for it without any TMEM.
    ASSERT_TRUE(load({older, newer}, messages)) << messages;
    EXPECT_TRUE(cache->hasReplacement(0x77)) << "only in the first pack";
    EXPECT_FALSE(cache->hasReplacement(current + 1));
}

// A replacement texture in memory, as a stream thread would have loaded it.
std::unique_ptr<Vexo::Texture> replacementImage(uint32_t width, uint32_t height) {
    auto texture = std::make_unique<Vexo::Texture>();
    texture->width = width;
    texture->height = height;
    texture->mipmaps = 1;
    // Four bytes a pixel, so that the pool's accounting has something to count: a 32x32 image is
    // 4096 bytes.
    texture->memorySize = uint64_t(width) * height * 4;
    return texture;
}

TEST_F(PackLoader, CachedTexturesAreLookedUpAgainAndTakeTheLastPacksReplacement) {
    const std::vector<uint8_t> tmem = tmemImage(3);
    // Both hashes get their slots before any pack is loaded, so a replacement can reach them only
    // by a second lookup and not on creation.
    cache->queueTMEMUpload(0xAB, 0, tmem.data(), 4096, 8, 8, 0, {}, false);
    cache->queueTMEMUpload(0xCD, 0, tmem.data(), 4096, 8, 8, 0, {}, false);
    cache->waitForUploads();
    const PackSource a =
        folderPack("a", databaseOf({texture("ab", "ab-a"), texture("cd", "cd-a")}), {"ab-a.png", "cd-a.png"});
    const PackSource b = folderPack("b", databaseOf({texture("ab", "ab-b")}), {"ab-b.png"});
    std::string messages;
    ASSERT_TRUE(load({a, b}, messages)) << messages;
    flushUploadThread();
    EXPECT_FALSE(use(0xAB).textureReplaced) << "nothing of the packs is in memory yet";

    {
        std::lock_guard lock(cache->textureLock());
        Vexo::ReplacementRegistry& registry = cache->map().replacementRegistry;
        // The three images take 1024 + 4096 + 2304 = 7424 bytes, far below this limit of 1048576,
        // so none is evicted before the lookup finds it.
        registry.poolLimitBytes = 1 << 20;
        registry.addLoaded(replacementImage(16, 16), 0, "ab-a.png", true);
        registry.addLoaded(replacementImage(32, 32), 1, "ab-b.png", true);
        registry.addLoaded(replacementImage(24, 24), 0, "cd-a.png", true);
        // With true the hash is ignored and the cached textures are all looked up again. For 0xAB
        // both packs now have an image in memory, and the one of pack 1 must win.
        cache->recheckReplacements(true, 0);
    }
    flushUploadThread();
    EXPECT_EQ(use(0xAB).textureDimensions.x, 32.0f) << "b's";
    EXPECT_EQ(use(0xCD).textureDimensions.x, 24.0f) << "a's: b has none";

    // An edit looks again only at the textures of its hash.
    {
        std::lock_guard lock(cache->textureLock());
        Vexo::ReplacementRegistry& registry = cache->map().replacementRegistry;
        // Both entries are changed directly in the index, which by itself changes no slot. Just
        // 0xab is then looked up again, so 0xCD keeps its old shift and shows how far the recheck
        // reached.
        registry.packIndexes[1].at(0xab).shift = ReplacementShift::Half;
        registry.packIndexes[0].at(0xcd).shift = ReplacementShift::Half;
        cache->recheckReplacements(false, 0xab);
    }
    flushUploadThread();
    EXPECT_TRUE(use(0xAB).shiftHalf);
    EXPECT_FALSE(use(0xCD).shiftHalf) << "another hash is not looked up again";

    // A new load drops the replacements; nothing of the empty list is found.
    ASSERT_TRUE(load({}, messages)) << messages;
    flushUploadThread();
    EXPECT_FALSE(use(0xAB).textureReplaced);
}

std::string pngOf(int width, int height) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0x80);
    std::string file;
    // The writer may call back several times with pieces of the file, so the pieces are appended.
    // The last argument is the length of a row in bytes, four for each pixel.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<char*>(data), size_t(size));
        },
        &file, width, height, 4, rgba.data(), width * 4);
    return file;
}

// Thread names are limited to 16 bytes with the terminator, so the buffer holds any of them. If
// the name cannot be read the buffer stays empty and the answer is false.
bool onStreamThread() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return std::string(name) == "Vexo Stream";
}

TEST_F(PackLoader, ALoadReturnsOnlyOnceItsPreloadEntriesAreMadeAndThenTheyStayPinned) {
    json preloaded = texture("00000000000000a1", "first");
    preloaded["operation"] = "preload";
    json alsoPreloaded = texture("00000000000000a2", "second");
    alsoPreloaded["operation"] = "preload";
    const PackSource pack =
        folderPack("pack", databaseOf({preloaded, alsoPreloaded, texture("00000000000000a3", "streamed")}));
    writeFile(pack.location / "first.png", pngOf(4, 2));
    writeFile(pack.location / "second.png", pngOf(8, 4));
    writeFile(pack.location / "streamed.png", pngOf(16, 8));

    // The stream thread's copy of a preloaded image is held until the test lets it go.
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool gateOpen = false;
    bool held = false;
    // The hook runs on whichever thread waits for a fence. Threads other than the stream thread
    // pass straight through; holding them too could stall work that has nothing to do with the
    // preload. The gate stays open once opened, so the second preload is not held again.
    workers.device.log.onFenceWait = [&] {
        if (!onStreamThread()) {
            return;
        }
        std::unique_lock lock(gateMutex);
        held = true;
        gateChanged.notify_all();
        gateChanged.wait(lock, [&] { return gateOpen; });
    };
    // Atomic because the test reads it while the loader thread is running. `loaded` can be a plain
    // bool, as it is read after the join.
    std::atomic<bool> returned = false;
    bool loaded = false;
    std::thread loader([&] {
        loaded = cache->loadReplacementDirectory(pack);
        returned = true;
    });
    {
        // Without this wait the check below could run before the load had reached its first
        // preload, and would then pass for the wrong reason.
        std::unique_lock lock(gateMutex);
        gateChanged.wait(lock, [&] { return held; });
    }
    EXPECT_FALSE(returned) << "a preload is still being made";
    {
        // Changed under the mutex, so the stream thread cannot miss the notification between
        // testing the condition and going to sleep.
        std::lock_guard lock(gateMutex);
        gateOpen = true;
    }
    gateChanged.notify_all();
    loader.join();
    ASSERT_TRUE(loaded);

    auto madeOfSize = [&](uint32_t width, uint32_t height) {
        std::lock_guard lock(workers.device.log.mutex);
        return std::count_if(workers.device.log.textures.begin(), workers.device.log.textures.end(),
                             [&](const test::TextureCacheLog::TextureRecord& record) {
                                 return record.desc.width == width && record.desc.height == height;
                             });
    };
    // One of each: a count of 2 would mean that a preload was made twice.
    EXPECT_EQ(madeOfSize(4, 2), 1) << "made before the load returned";
    EXPECT_EQ(madeOfSize(8, 4), 1);
    EXPECT_EQ(madeOfSize(16, 8), 0) << "streamed only when a texture asks for it";

    // The images exist by now, but the registry is looked at after the upload thread has applied
    // what the load handed to it.
    flushUploadThread();
    withRegistry([](Vexo::ReplacementRegistry& registry) {
        const Vexo::Texture* first = registry.findLoaded(0, "first.png");
        const Vexo::Texture* second = registry.findLoaded(0, "second.png");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(registry.findLoaded(0, "streamed.png"), nullptr);
        // Preloaded images are pinned although no slot references them, so the pool's limit does
        // not push them out.
        EXPECT_EQ(registry.pinnedBytes, first->memorySize + second->memorySize);
        EXPECT_EQ(registry.cachedBytes, registry.pinnedBytes);
    });
    // The hook refers to locals of this test, while the workers live on until the fixture is
    // destroyed. Left in place, a fence wait during teardown would use variables that are gone.
    workers.device.log.onFenceWait = nullptr;
}

TEST_F(PackLoader, AManualReplacementAddsTheFileToTheDatabaseAndShowsIt) {
    const PackSource pack = folderPack("pack", databaseOf({}), {"notes.txt"});
    writeFile(pack.location / "textures/a.png", pngOf(4, 2));
    const std::vector<uint8_t> tmem = tmemImage(1);
    cache->queueTMEMUpload(0x1111, 0, tmem.data(), 4096, 8, 8, 0, {}, false);
    cache->queueTMEMUpload(0x2222, 0, tmem.data(), 4096, 8, 8, 0, {}, false);
    cache->waitForUploads();
    std::string messages;
    ASSERT_TRUE(load({pack}, messages)) << messages;

    // The backslash is deliberate: the path must end up with forward slashes in the index, and
    // without its extension in the database, as checked below.
    ASSERT_TRUE(cache->addManualReplacement(0x1111, "textures\\a.png", ReplacementShift::None));
    flushUploadThread();
    EXPECT_TRUE(use(0x1111).textureReplaced);
    EXPECT_EQ(use(0x1111).textureDimensions.x, 4.0f);
    EXPECT_EQ(use(0x1111).textureDimensions.y, 2.0f);
    size_t texturesCreated = 0;
    {
        std::lock_guard lock(workers.device.log.mutex);
        // Taken after the first replacement is in place, so that the second one can be seen to
        // load nothing. The flush adds one texture of its own, hence the + 1 below.
        texturesCreated = workers.device.log.textures.size();
    }

    // The same file for a second hash: no new texture, both slots show the one.
    ASSERT_TRUE(cache->addManualReplacement(0x2222, "textures/a.png", ReplacementShift::Half));
    flushUploadThread();
    {
        std::lock_guard lock(workers.device.log.mutex);
        EXPECT_EQ(workers.device.log.textures.size(), texturesCreated + 1) << "only the flush's TMEM texture";
    }
    withRegistry([&](Vexo::ReplacementRegistry& registry) {
        const Vexo::TextureMap& map = cache->map();
        // Compared as pointers through each hash's slot: one shared texture, not two equal ones.
        // The shift belongs to the entry, so the two hashes can still differ in it.
        EXPECT_EQ(map.replacements.at(map.hashMap.at(0x1111)), map.replacements.at(map.hashMap.at(0x2222)));
        const Vexo::ReplacementTexture record = registry.database.getReplacement(uint64_t(0x1111));
        EXPECT_EQ(record.hashes.vexo, "0000000000001111");
        EXPECT_EQ(record.path, "textures/a");
        EXPECT_EQ(record.operation, ReplacementOperation::Auto);
        EXPECT_EQ(record.shift, ReplacementShift::None);
        const Vexo::PackIndexEntry& entry = registry.packIndexes[0].at(0x1111);
        EXPECT_EQ(entry.relativePath, "textures/a.png");
        EXPECT_EQ(entry.operation, ReplacementOperation::Stream) << "the database's default";
        EXPECT_EQ(entry.declaredOperation, ReplacementOperation::Auto);
        EXPECT_EQ(registry.packIndexes[0].at(0x2222).shift, ReplacementShift::Half);
        EXPECT_EQ(registry.database.textures.size(), 2u);
    });
    EXPECT_TRUE(use(0x2222).shiftHalf);

    // Files that are no image, or not there, change nothing.
    EXPECT_FALSE(cache->addManualReplacement(0x3333, "notes.txt", ReplacementShift::None));
    EXPECT_FALSE(cache->addManualReplacement(0x3333, "textures/missing.png", ReplacementShift::None));
    withRegistry([](Vexo::ReplacementRegistry& registry) {
        EXPECT_EQ(registry.database.textures.size(), 2u);
        EXPECT_EQ(registry.packIndexes[0].count(0x3333), 0u);
    });

    // Pruning keeps textures with a path, even when they came from the inspector.
    cache->removeUnusedReplacements();
    withRegistry([](Vexo::ReplacementRegistry& registry) { EXPECT_EQ(registry.database.textures.size(), 2u); });
}

// The same rule as for the other edits, one pack in a folder. In both lists the file is there and
// is a real PNG, so the refusal can only come from the kind or number of packs.
TEST_F(PackLoader, AManualReplacementNeedsOneFolderPack) {
    const PackSource first = folderPack("first", databaseOf({}));
    const PackSource second = folderPack("second", databaseOf({}));
    writeFile(first.location / "a.png", pngOf(2, 2));
    const fs::path archive = folder.path() / "pack.vxz";
    writeFile(archive, test::buildZip({test::storedEntry("vexo.json", databaseOf({}).dump()),
                                       test::storedEntry("a.png", pngOf(2, 2))}));
    for (const std::vector<PackSource>& sources :
         {std::vector<PackSource>{first, second}, std::vector<PackSource>{{archive, ""}}}) {
        std::string messages;
        ASSERT_TRUE(load(sources, messages)) << messages;
        EXPECT_FALSE(cache->addManualReplacement(0x1, "a.png", ReplacementShift::None));
        withRegistry([](Vexo::ReplacementRegistry& registry) {
            EXPECT_TRUE(registry.database.textures.empty());
            EXPECT_EQ(registry.packIndexes[0].count(0x1), 0u);
            // The refusal comes before any image is kept: nothing may stay in memory for a
            // replacement that was not recorded.
            EXPECT_TRUE(registry.loaded.empty());
        });
    }
}

} // namespace
} // namespace texture_pack_loader_test
