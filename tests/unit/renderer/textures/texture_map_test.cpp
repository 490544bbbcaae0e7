// The slot table: when slots are freed, which slots are reused, and what use reports
// for replaced slots.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "renderer/textures/texture_map.h"

namespace texture_map_test {
namespace {

// Builds a TextureMap with no device behind it and moves time by hand, as frame numbers passed to
// add, use and evict. Records are bare Texture objects with a size, which is enough for slot
// choice, access order and reported dimensions. A hash is added into a slot, brought to the front
// of the access order by use, and dropped by evict, which writes the removed hashes into a vector.
// The later tests attach replacements to slots and follow versions and pinned bytes.
std::unique_ptr<Vexo::Texture> record(uint32_t width, uint32_t height) {
    auto texture = std::make_unique<Vexo::Texture>();
    texture->width = width;
    texture->height = height;
    return texture;
}

// Also refreshes the slot's last use, so a call made just to read the report still moves the slot
// to the front.
Vexo::TextureUse use(Vexo::TextureMap& map, uint64_t hash, uint64_t frame) {
    Vexo::TextureUse out;
    EXPECT_TRUE(map.use(hash, frame, out));
    return out;
}

TEST(TextureMap, ASlotIsEvictedOnceItsAgeScaledWindowHasPassed) {
    struct Case {
        uint64_t created;
        uint64_t lastUse;
        uint64_t firstEvictingFrame; // one frame earlier keeps it
    };
    // The windows, counted from the last use, are 8, 128, 20 and 8 frames. They match the slot's
    // age at that use (0, 500, 20, 3) held between 8 and 128.
    for (const Case& c : {Case{100, 100, 108}, Case{0, 500, 628}, Case{0, 20, 40}, Case{0, 3, 11}}) {
        SCOPED_TRACE(c.lastUse);
        Vexo::TextureMap map;
        map.add(0xAB, c.created, record(8, 8));
        use(map, 0xAB, c.lastUse);
        // The stale 99 shows that evict empties the vector it is given, even when it frees
        // nothing.
        std::vector<uint64_t> evicted{99};
        EXPECT_FALSE(map.evict(c.firstEvictingFrame - 1, evicted));
        EXPECT_TRUE(evicted.empty());
        EXPECT_TRUE(map.evict(c.firstEvictingFrame, evicted));
        EXPECT_EQ(evicted, std::vector<uint64_t>{0xAB});
        Vexo::TextureUse out;
        EXPECT_FALSE(map.use(0xAB, c.firstEvictingFrame, out));
        EXPECT_EQ(map.get(0), nullptr);
        EXPECT_EQ(map.evictedTextures.size(), 1u);
    }
}

TEST(TextureMap, EvictionWalksFromTheLeastRecentlyUsedAndSparesThisFramesUses) {
    Vexo::TextureMap map;
    for (uint64_t hash = 1; hash <= 4; hash++) {
        map.add(hash, 0, record(4, 4));
    }
    use(map, 2, 5); // window of 8 frames: gone by frame 60
    use(map, 3, 60); // used in the evicting frame: stays, and so does everything in front
    // Front to back the order is now 1, 3, 2, 4. From the back, 4 was last used at frame 0 and 2
    // at frame 5, both past their windows at 60, and 3 stops the walk.
    use(map, 1, 60);
    map.add(5, 0, record(4, 4)); // at the front, though old: the walk never reaches it
    std::vector<uint64_t> evicted;
    EXPECT_TRUE(map.evict(60, evicted));
    EXPECT_EQ(evicted, (std::vector<uint64_t>{4, 2}));
    EXPECT_EQ(map.accessList.size(), 3u);
}

TEST(TextureMap, FreedSlotsAreReusedLastFreedFirst) {
    Vexo::TextureMap map;
    for (uint64_t hash = 0; hash < 6; hash++) {
        map.add(100 + hash, 0, record(4, 4));
    }
    std::vector<uint64_t> evicted;
    for (uint64_t hash = 0; hash < 6; hash++) {
        if (hash != 3) {
            use(map, 100 + hash, 10);
        }
    }
    // 103 was last used at its creation, frame 0, so its 8 frames are over; the others were used
    // in this very frame.
    map.evict(10, evicted); // slot 3
    EXPECT_EQ(evicted, std::vector<uint64_t>{103});
    for (uint64_t hash = 0; hash < 6; hash++) {
        if (hash != 3 && hash != 5) {
            use(map, 100 + hash, 20);
        }
    }
    // 105 was last used at 10 with an age of 10, so its window ends exactly at 20.
    map.evict(20, evicted); // slot 5
    EXPECT_EQ(evicted, std::vector<uint64_t>{105});

    // Read after the eviction, so the difference below counts just the reuse of the slot.
    const uint32_t versionBefore = map.versions[5];
    map.add(200, 20, record(4, 4));
    map.add(201, 20, record(4, 4));
    EXPECT_EQ(use(map, 200, 21).textureIndex, 5u);
    EXPECT_EQ(use(map, 201, 21).textureIndex, 3u);
    EXPECT_EQ(map.getMaxIndex(), 6u);
    EXPECT_EQ(map.versions[5], versionBefore + 1);
}

TEST(TextureMap, AHashAddedAgainIndexesTheNewestSlotUntilEitherIsEvicted) {
    Vexo::TextureMap map;
    map.add(7, 0, record(4, 4));
    map.add(7, 5, record(4, 4));
    EXPECT_EQ(use(map, 7, 5).textureIndex, 1u);
    // The older slot was last used at creation: evicting it erases the hash's lookup.
    std::vector<uint64_t> evicted;
    // Slot 0 reaches its limit at 0 + 8; slot 1, last used at 5, is kept until 13.
    EXPECT_TRUE(map.evict(8, evicted));
    Vexo::TextureUse out;
    EXPECT_FALSE(map.use(7, 8, out));
    EXPECT_NE(map.get(1), nullptr);
}

TEST(TextureMap, ReplacementsChangeWhatUseReports) {
    Vexo::TextureMap map;
    map.add(1, 0, record(32, 32));
    Vexo::Texture replacement;
    replacement.width = 64;
    replacement.height = 32;
    replacement.mipmaps = 3;

    const uint32_t version = map.versions[0];
    map.replace(1, &replacement, true, false);
    EXPECT_EQ(map.versions[0], version + 1);
    Vexo::TextureUse out = use(map, 1, 1);
    EXPECT_TRUE(out.textureReplaced);
    // Replacement size over original size: 64 / 32 and 32 / 32.
    EXPECT_EQ(out.textureScale, (Vexo::float2{2.0f, 1.0f}));
    EXPECT_EQ(out.textureDimensions, (Vexo::float3{64.0f, 32.0f, 3.0f}));
    EXPECT_TRUE(out.hasMipmaps);
    EXPECT_TRUE(out.shiftHalf);

    // The same replacement again only changes the shift.
    const uint32_t global = map.globalVersion;
    map.replace(1, &replacement, false, false);
    EXPECT_EQ(map.versions[0], version + 1);
    EXPECT_EQ(map.globalVersion, global);
    EXPECT_FALSE(use(map, 1, 1).shiftHalf);

    // The switch changes the report alone: the replacement stays attached, so switching on again
    // needs no second replace.
    map.replacementsEnabled = false;
    out = use(map, 1, 2);
    EXPECT_FALSE(out.textureReplaced);
    EXPECT_EQ(out.textureScale, (Vexo::float2{1.0f, 1.0f}));
    EXPECT_EQ(out.textureDimensions, (Vexo::float3{32.0f, 32.0f, 1.0f}));
    map.replacementsEnabled = true;
    EXPECT_TRUE(use(map, 1, 3).textureReplaced);

    map.clearReplacements();
    EXPECT_FALSE(use(map, 1, 4).textureReplaced);
    // One step for the first replace and one for clearing; the repeated replace and the switch
    // added none.
    EXPECT_EQ(map.versions[0], version + 2);

    Vexo::TextureUse missing;
    // A stale index, to show that a miss resets the report.
    missing.textureIndex = 9;
    EXPECT_FALSE(map.use(2, 4, missing));
    EXPECT_EQ(missing.textureIndex, 0u);
}

TEST(TextureMap, EvictingAReferencingSlotReturnsTheReplacementToTheRegistrysOrder) {
    Vexo::TextureMap map;
    Vexo::ReplacementRegistry& registry = map.replacementRegistry;
    auto loaded = record(64, 64);
    loaded->memorySize = 1000;
    Vexo::Texture* replacement = loaded.get();
    registry.addLoaded(std::move(loaded), 0, "a.dds", true);
    EXPECT_EQ(registry.evictionOrder.size(), 1u);

    map.add(1, 0, record(32, 32));
    map.add(2, 0, record(32, 32));
    map.replace(1, replacement, false, true);
    map.replace(2, replacement, false, true);
    EXPECT_TRUE(registry.evictionOrder.empty());
    // Two slots reference the replacement, yet its 1000 bytes count once.
    EXPECT_EQ(registry.pinnedBytes, 1000u);

    use(map, 2, 20);
    std::vector<uint64_t> evicted;
    map.evict(20, evicted); // slot 0 goes; slot 1 still references the replacement
    EXPECT_EQ(evicted, std::vector<uint64_t>{1});
    EXPECT_TRUE(registry.evictionOrder.empty());

    // Slot 1 was last used at 20 with an age of 20, so it can go from frame 40 on, and the last
    // reference goes with it.
    map.evict(100, evicted);
    EXPECT_EQ(evicted, std::vector<uint64_t>{2});
    EXPECT_EQ(registry.evictionOrder.size(), 1u);
    EXPECT_EQ(registry.pinnedBytes, 0u);

    // Over the limit, the unreferenced replacement is handed over for deletion.
    std::vector<std::unique_ptr<Vexo::Texture>> deleteLater;
    // One byte below the 1000 that are cached, so the single entry has to go.
    registry.poolLimitBytes = 999;
    registry.evict(deleteLater);
    ASSERT_EQ(deleteLater.size(), 1u);
    EXPECT_EQ(deleteLater[0].get(), replacement);
    EXPECT_EQ(registry.cachedBytes, 0u);
    EXPECT_EQ(registry.findLoaded(0, "a.dds"), nullptr);
}

} // namespace
} // namespace texture_map_test
