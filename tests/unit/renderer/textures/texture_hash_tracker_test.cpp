// Texture requests from the interpreter's State: each hash asked of the cache once,
// asked again after an eviction, and the dump files a newly seen texture writes into
// a real temporary folder, RDRAM ranges computed from the recorded load operations.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../support/console_ram.h"
#include "../support/texture_cache_device.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/hash_tmem.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/textures/texture_dump_json.h"

namespace texture_hash_tracker_test {
namespace {

namespace fs = std::filesystem;
using Vexo::LoadOperation;
using Vexo::LoadOperationType;
using Vexo::TileDescriptor;

// A file that cannot be opened gives an empty vector rather than an error, so callers must check
// the size or compare both lengths before they trust a match.
std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Parsing throws on a file that is missing or malformed, which fails the calling test at that
// point.
nlohmann::json fileJson(const fs::path& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file);
}

// The order of the members matters: state keeps company with pointers to ram and miInterrupt, and
// cache with pointers to workers and library, so those are declared first and destroyed last.
class TextureHashTrackerTest : public ::testing::Test {
protected:
    TextureHashTrackerTest() {
        for (uint32_t i = 0; i < 4096; i++) {
            // 5 is odd, so the bytes run through all 256 values before they repeat.
            state.rdp->tmem[i] = static_cast<uint8_t>(i * 5 + 1);
        }
        for (uint32_t i = 0; i < 0x100000; i++) {
            // The shifted term adds one every 2048 bytes. Without it the ranges at 0x10000 and
            // 0x20000 would look alike, and a dump read from the wrong address would pass. Only
            // the first MiB is filled.
            ram.rdram()[i] = static_cast<uint8_t>(i * 3 + (i >> 11));
        }
    }
    // Removing a folder that does not exist is no error, so tests that dump nothing need no
    // special case.
    ~TextureHashTrackerTest() override { fs::remove_all(folder); }

    // Requests that reached the cache's queue so far: one copy per request with bytes.
    size_t uploadsWithBytes() {
        // Waiting comes first, since the copies are recorded as uploads are worked off; the log is
        // then read under its own mutex.
        cache.waitForUploads();
        std::lock_guard lock(workers.device.log.mutex);
        return workers.device.log.copies.size();
    }

    fs::path dumped(uint64_t hash, const char* suffix) {
        char base[32];
        // The hash is padded to 16 hex digits, so 0x42 becomes 0000000000000042.v5. With the
        // terminator that takes 20 of the 32 bytes.
        std::snprintf(base, sizeof(base), "%016llx.v5", static_cast<unsigned long long>(hash));
        return folder / (base + std::string(suffix));
    }

    // Besides switching dumping on, this stands for a restart when called again in a test: the
    // folder is kept and the record of hashes already dumped is emptied.
    void startDumping() {
        fs::create_directories(folder);
        state.dumpPath = folder.wstring();
        tracker().dumpedHashes.clear();
    }

    Vexo::TextureHashTracker& tracker() { return state.textureHashTracker; }

    test::ConsoleRam ram;
    uint32_t miInterrupt = 0;
    // The unary plus turns the empty lambda into a plain function pointer.
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library{false, false};
    Vexo::TextureCache cache{&workers.direct, &workers.copy, 1, &library};
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("texture_dumps_" + std::to_string(getpid()));
};

TEST_F(TextureHashTrackerTest, EachHashIsRequestedOnceUntilTheCacheEvictsIt) {
    TileDescriptor tile;
    tile.fmt = 2;
    tile.siz = 0;
    tile.line = 2;
    tile.tmem = 8;
    tile.palette = 4;
    const uint64_t hash = tracker().requestTile(state, tile, cache, 1, 32, 16, 0x8000);
    EXPECT_EQ(hash, Vexo::hashTMEM(state.rdp->tmem.data(), tile, 32, 16, 0x8000, 5));
    EXPECT_EQ(tracker().requestTile(state, tile, cache, 1, 32, 16, 0x8000), hash);
    // A changed fourth argument gives the same hash and no second upload.
    EXPECT_EQ(tracker().requestTile(state, tile, cache, 2, 32, 16, 0x8000), hash);
    EXPECT_EQ(uploadsWithBytes(), 1u);

    uint32_t index = 0;
    ASSERT_TRUE(cache.useTexture(hash, 2, index));
    const Vexo::Texture* record = cache.getTexture(index);
    EXPECT_TRUE(record->decodeTMEM);
    EXPECT_EQ(record->tlut, 0x8000u);
    EXPECT_EQ(record->tile, tile);
    // The request carries the whole of TMEM, although 16 rows of 2 words of 8 bytes cover just 256
    // bytes.
    EXPECT_EQ(record->bytesTMEM.size(), 4096u);

    // 0x1234 was not requested before, so forgetting an unknown hash has to pass without effect.
    tracker().forgetHashes({hash, 0x1234});
    tracker().requestTile(state, tile, cache, 3, 32, 16, 0x8000);
    EXPECT_EQ(uploadsWithBytes(), 2u);

    // A known hash is requested without bytes and without decoding.
    tracker().requestHashed(state, cache, 4, 8, 8, 0xFEED);
    tracker().requestHashed(state, cache, 4, 8, 8, 0xFEED);
    EXPECT_EQ(uploadsWithBytes(), 2u);
    ASSERT_TRUE(cache.useTexture(0xFEED, 4, index));
    EXPECT_FALSE(cache.getTexture(index)->decodeTMEM);
    EXPECT_TRUE(cache.getTexture(index)->bytesTMEM.empty());
}

// The expected hash covers the bytes in TMEM followed by address and count, low byte first. For
// address 2432 (0x0980) and count 256 the four extra bytes are 80 09 00 01.
TEST_F(TextureHashTrackerTest, ARawRangeHashesItsBytesAndItsPlace) {
    struct Case {
        uint16_t address;
        uint16_t count;
        uint32_t inside; // bytes of TMEM hashed
    };
    // The last range would end at 4200, past the 4096 bytes of TMEM, so 96 bytes are hashed while
    // the count that follows them stays 200.
    for (const Case& c : {Case{0, 4096, 4096}, Case{2048 + 3 * 128, 256, 256}, Case{4000, 200, 96}}) {
        std::vector<uint8_t> bytes(state.rdp->tmem.begin() + c.address, state.rdp->tmem.begin() + c.address + c.inside);
        bytes.insert(bytes.end(),
                     {uint8_t(c.address), uint8_t(c.address >> 8), uint8_t(c.count), uint8_t(c.count >> 8)});
        EXPECT_EQ(tracker().requestTMEMRange(state, {}, cache, 1, c.address, c.count, 0, 0, 0),
                  XXH3_64bits(bytes.data(), bytes.size()))
            << c.address;
    }
    // Three different hashes mean three uploads, even though width and height were zero.
    EXPECT_EQ(uploadsWithBytes(), 3u);
}

TEST_F(TextureHashTrackerTest, ATileLoadDumpsTheBytesItReadAndTheDescriptions) {
    startDumping();
    // A 32 x 32 16-bit texture tile-loaded from an image 320 texels wide at 0x10000.
    LoadOperation load;
    load.type = LoadOperationType::Tile;
    // The rows are 320 texels of 2 bytes, 640 bytes in RDRAM. The dump holds whole image rows, not
    // just the 32 texels the tile uses.
    load.texture = {0x10000, 0, 2, 320};
    load.tile.siz = 2;
    load.tile.uls = 0;
    load.tile.ult = 0;
    // Tile coordinates count quarter texels: 124 is row 31, so rows 0 to 31 are read. The JSON
    // keeps the raw 124.
    load.tile.lrt = 31 * 4;
    // The load is recorded at TMEM word 16, the word the tile below starts at; that is how the
    // dump finds it.
    state.rdp->tmemLoadOps[16] = load;
    TileDescriptor tile;
    tile.siz = 2;
    tile.line = 8;
    tile.tmem = 16;
    tile.cms = 2;

    tracker().dumpTexture(0xDEADBEEF, state, tile, 32, 32, 0);
    EXPECT_EQ(dumped(0xDEADBEEF, ".tmem").filename(), "00000000deadbeef.v5.tmem");
    const std::vector<uint8_t> tmem = fileBytes(dumped(0xDEADBEEF, ".tmem"));
    // The form with four iterators also compares the lengths, so an empty or short file fails
    // here.
    EXPECT_TRUE(std::equal(tmem.begin(), tmem.end(), state.rdp->tmem.begin(), state.rdp->tmem.end()));

    const std::vector<uint8_t> rdram = fileBytes(dumped(0xDEADBEEF, ".rice.rdram"));
    ASSERT_EQ(rdram.size(), 20480u); // 32 rows of 640 bytes
    EXPECT_TRUE(std::equal(rdram.begin(), rdram.end(), ram.rdram() + 0x10000));

    const nlohmann::json rice = fileJson(dumped(0xDEADBEEF, ".rice.json"));
    EXPECT_EQ(rice["type"], "Tile");
    EXPECT_EQ(rice["texture"]["width"], 320);
    EXPECT_EQ(rice["tile"]["lrt"], 124);
    const nlohmann::json tileJson = fileJson(dumped(0xDEADBEEF, ".tile.json"));
    EXPECT_EQ(tileJson["tlut"], "None");
    EXPECT_EQ(tileJson["width"], 32);
    EXPECT_EQ(Vexo::tileFromJson(tileJson["tile"]), tile);
    // With a TLUT mode of 0 no palette description is written.
    EXPECT_FALSE(fs::exists(dumped(0xDEADBEEF, ".rice.palette.json")));
    // Written with an indent of four spaces.
    std::ifstream text(dumped(0xDEADBEEF, ".tile.json"));
    std::string first, second;
    std::getline(text, first);
    std::getline(text, second);
    // The second line holds the first key, so four spaces must be followed by its opening quote.
    EXPECT_EQ(second.substr(0, 5), "    \"");
}

TEST_F(TextureHashTrackerTest, BlockLoadsPalettesAndRangesPastRDRAM) {
    startDumping();
    // A block load of 16-bit texels: uls 0 to lrs 511 texels, starting at row ult 2.
    LoadOperation block;
    block.type = LoadOperationType::Block;
    block.texture = {0x20000, 0, 2, 64}; // rows of 128 bytes
    block.tile.siz = 2;
    block.tile.uls = 0;
    block.tile.ult = 2;
    block.tile.lrs = 511;
    state.rdp->tmemLoadOps[0] = block;
    // The palette: a TLUT load of 16 entries at word 256 + 16 x 3.
    LoadOperation palette;
    palette.type = LoadOperationType::TLUT;
    // RDRAM ends at 0x800000, which is 16 bytes after this address.
    palette.texture = {0x7FFFF0, 0, 2, 16}; // 32 bytes a row, but only 16 lie inside RDRAM
    palette.tile.uls = 0;
    palette.tile.lrs = 15 << 2;
    // The slot follows from palette 3 of the tile below: 256 + 48 = 304.
    state.rdp->tmemLoadOps[256 + 16 * 3] = palette;
    TileDescriptor tile;
    tile.fmt = 2;
    tile.siz = 0;
    tile.line = 2;
    tile.palette = 3;

    tracker().dumpTexture(0x42, state, tile, 16, 8, 0x8000);
    // B = (511 >> 2) x 8 + 8 = 1024; rows are 128 bytes: N = max(128 x 8, 1024).
    const std::vector<uint8_t> rdram = fileBytes(dumped(0x42, ".rice.rdram"));
    ASSERT_EQ(rdram.size(), 1024u);
    // Here ult counts whole rows, not quarters: the data starts 2 x 128 = 256 bytes into the
    // image.
    EXPECT_TRUE(std::equal(rdram.begin(), rdram.end(), ram.rdram() + 0x20000 + 2 * 128));
    EXPECT_EQ(fileJson(dumped(0x42, ".rice.json"))["type"], "Block");
    // P = 15 x 8 + 8 = 128 bytes from 0x7FFFF0: clipped at the end of RDRAM.
    EXPECT_EQ(fileBytes(dumped(0x42, ".rice.palette.rdram")).size(), 16u);
    EXPECT_EQ(fileJson(dumped(0x42, ".rice.palette.json"))["type"], "TLUT");
    EXPECT_EQ(fileJson(dumped(0x42, ".tile.json"))["tlut"], "RGBA16");
}

TEST_F(TextureHashTrackerTest, DumpingRulesForRangesTilesAndRestarts) {
    startDumping();
    // Ranges with a zero width or a side above 4096 still get a hash but leave no dump; the 4096 x
    // 1 range further down is just within the limit.
    const uint64_t zeroWide = tracker().requestTMEMRange(state, {}, cache, 1, 0, 4096, 0, 8, 0);
    const uint64_t tooTall = tracker().requestTMEMRange(state, {}, cache, 1, 0, 2048, 8, 4097, 0);
    EXPECT_FALSE(fs::exists(dumped(zeroWide, ".tmem")));
    EXPECT_FALSE(fs::exists(dumped(tooTall, ".tmem")));
    const uint64_t raw = tracker().requestTMEMRange(state, {}, cache, 1, 0, 1024, 4096, 1, 0);
    EXPECT_TRUE(fs::exists(dumped(raw, ".tile.json")));

    TileDescriptor tile;
    tile.siz = 2;
    // Unlike a raw range, a tile of size 0 x 0 is dumped.
    const uint64_t hash = tracker().requestTile(state, tile, cache, 1, 0, 0, 0);
    ASSERT_TRUE(fs::exists(dumped(hash, ".tmem")));
    // Deleting the file makes a second dump visible, as the file would be back.
    fs::remove(dumped(hash, ".tmem"));
    tracker().requestTile(state, tile, cache, 2, 0, 0, 0);
    EXPECT_FALSE(fs::exists(dumped(hash, ".tmem"))); // dumped once per run
    startDumping();
    // The cache already knows this hash, yet the dump is written again: requests and dumps are
    // remembered separately.
    tracker().requestTile(state, tile, cache, 3, 0, 0, 0);
    EXPECT_TRUE(fs::exists(dumped(hash, ".tmem")));

    state.dumpPath.clear();
    // The record is emptied too, so that the empty path alone accounts for the absent file.
    tracker().dumpedHashes.clear();
    fs::remove(dumped(hash, ".tmem"));
    tracker().requestTile(state, tile, cache, 4, 0, 0, 0);
    EXPECT_FALSE(fs::exists(dumped(hash, ".tmem")));
}

TEST(TextureDumpJson, ReadingTakesMissingOrMalformedKeysAsZero) {
    TileDescriptor tile;
    tile.fmt = 3;
    tile.lrt = 0x1FC;
    tile.palette = 9;
    EXPECT_EQ(Vexo::tileFromJson(Vexo::tileToJson(tile)), tile);
    // One key of each bad kind: siz is text, line is negative and tmem exceeds 16 bits. Each reads
    // as zero without spoiling the good keys fmt and uls.
    const nlohmann::json partial = {{"fmt", 2}, {"siz", "big"}, {"line", -4}, {"tmem", 70000}, {"uls", 12}};
    const TileDescriptor read = Vexo::tileFromJson(partial);
    EXPECT_EQ(read.fmt, 2);
    EXPECT_EQ(read.siz, 0);
    EXPECT_EQ(read.line, 0);
    EXPECT_EQ(read.tmem, 0);
    EXPECT_EQ(read.uls, 12);
    // A value that is not an object at all reads as a default tile.
    EXPECT_EQ(Vexo::tileFromJson(nlohmann::json::array()), TileDescriptor{});
    const Vexo::TextureImage image{0x123456, 0, 2, 320};
    EXPECT_EQ(Vexo::textureImageFromJson(Vexo::textureImageToJson(image)), image);
    // Unknown values fall back to a name: load type 7 reads as Tile and TLUT mode 0x4000 as None.
    EXPECT_EQ(Vexo::loadTypeName(7), "Tile");
    EXPECT_EQ(Vexo::tlutName(0x4000), "None");
    EXPECT_EQ(Vexo::tlutName(0xC000), "IA16");
}

} // namespace
} // namespace texture_hash_tracker_test

#undef XXH_STATIC_LINKING_ONLY
