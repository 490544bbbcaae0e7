// Reference-counted assets: loading on the first acquire through the module named
// by the type tag (itself a module file loaded by the module loader), unloading on
// the last release, texture aliases, plain values and the paths that load nothing.
#include <gtest/gtest.h>

#include "asset_directory_fixture.h"

namespace asset_acquire_release_test {
namespace {

using namespace asset_test;

constexpr uint32_t texture = ms::texture_asset_tag;
constexpr uint32_t module = ms::module_asset_tag;
constexpr uint32_t plain = ms::plain_value_asset_tag;

class Assets : public AssetWorld {
protected:
    void SetUp() override {
        AssetWorld::SetUp();
        install_standard_world();
        heap_after_init_ = free_total();
    }

    uint32_t acquire(uint32_t tag, uint32_t id) { return call(qzAssetAcquire, {tag, id}); }
    void release(uint32_t tag, uint32_t id) { call(qzAssetRelease, {tag, id}); }
    int32_t count(uint32_t type_index, uint32_t id) { return entry(type_index, id).s32(ms::asset_entry::ref_count); }
    uint32_t data(uint32_t type_index, uint32_t id) { return entry(type_index, id).u32(ms::asset_entry::data); }

    /// Calls logged since the last look, and the log emptied.
    std::vector<ModuleCall> take_calls() { return std::exchange(module_calls(), {}); }

    uint32_t heap_after_init_ = 0;
};

TEST_F(Assets, TheFirstAcquireLoadsThroughTheTypesModuleAndTheLastReleaseUnloads) {
    const uint32_t texture_data = acquire(texture, 3);
    ASSERT_NE(texture_data, 0u);
    EXPECT_EQ(word(texture_data), standard_location(qztx, 3)) << "slot 1 got the file's location";
    EXPECT_EQ(data(qztx, 3), texture_data);
    // The loader module is loaded for the call and let go again.
    std::vector<ModuleCall> calls = take_calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].call, Call::entry);
    EXPECT_EQ(calls[0].module_tag, texture_module_tag);
    EXPECT_EQ(calls[1], (ModuleCall{Call::load, texture_module_tag, standard_location(qztx, 3)}));
    EXPECT_EQ(calls[2], (ModuleCall{Call::shutdown, texture_module_tag, 0}));
    EXPECT_EQ(count(qzmo, 0), 0);
    EXPECT_EQ(data(qzmo, 0), 0u);

    EXPECT_EQ(acquire(texture, 3), texture_data);
    EXPECT_EQ(call(qzAssetGet, {texture, 3}), texture_data);
    EXPECT_EQ(call(qzAssetGetRefCount, {texture, 3}), 2u);
    EXPECT_TRUE(take_calls().empty()) << "loaded once only";

    entry(qztx, 3).set_u32(ms::asset_entry::size, 0x40); // as the loader would note it
    release(texture, 3);
    EXPECT_EQ(count(qztx, 3), 1);
    EXPECT_EQ(data(qztx, 3), texture_data);
    EXPECT_EQ(entry(qztx, 3).u32(ms::asset_entry::size), 0x40u);
    EXPECT_TRUE(take_calls().empty());

    release(texture, 3);
    EXPECT_EQ(count(qztx, 3), 0);
    EXPECT_EQ(data(qztx, 3), 0u);
    EXPECT_EQ(entry(qztx, 3).u32(ms::asset_entry::size), 0u);
    calls = take_calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].call, Call::entry);
    EXPECT_EQ(calls[1], (ModuleCall{Call::unload, texture_module_tag, texture_data}));
    EXPECT_EQ(calls[2], (ModuleCall{Call::shutdown, texture_module_tag, 0}));

    // A release without an acquire changes nothing.
    release(texture, 3);
    EXPECT_EQ(count(qztx, 3), 0);
    EXPECT_TRUE(take_calls().empty());
    EXPECT_EQ(free_total(), heap_after_init_) << "texture and module blocks all went back";
}

TEST_F(Assets, AModuleFileLoadsThroughTheModuleLoaderAndRegistersItsExportsInItsEntry) {
    const uint32_t module_entry_address = entry(qzmo, 0).address();
    const uint32_t handle = acquire(module, 0);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(data(qzmo, 0), handle);
    // While its entry ran, the entry being loaded was remembered and received the export table.
    ASSERT_EQ(entry_sightings().size(), 1u);
    EXPECT_EQ(entry_sightings()[0].loading_entry, module_entry_address);
    EXPECT_EQ(entry_sightings()[0].data_after_register, handle);
    EXPECT_EQ(word(ms::asset_globals::loading_entry), 0u);
    EXPECT_EQ(game::kit::export_slot(rdram(), handle, ms::asset_load_slot), doubles_link + load_offset);

    // Outside a load there is no entry to register into.
    call(qzModuleRegister, {0x80123456u});
    EXPECT_EQ(data(qzmo, 0), handle);

    take_calls();
    release(module, 0);
    EXPECT_EQ(take_calls(), (std::vector<ModuleCall>{{Call::shutdown, texture_module_tag, 0}}));
    EXPECT_EQ(data(qzmo, 0), 0u);
    EXPECT_EQ(free_total(), heap_after_init_) << "the module block was freed";
}

TEST_F(Assets, ALinkedTextureIdBorrowsItsTargetAndReleasesItWithItself) {
    // Only the first match counts: 7 links to 3, never to 4.
    texture_links_to_build() = {{6, 2}, {7, 3}, {7, 4}};
    const uint32_t links = acquire(ms::texture_links_asset_tag, 0);
    ASSERT_NE(links, 0u);
    call(qzAssetSetTextureLinks, {0});
    EXPECT_EQ(word(ms::asset_globals::texture_links), links);
    take_calls();

    const uint32_t alias = acquire(texture, 7);
    ASSERT_NE(alias, 0u);
    EXPECT_EQ(alias, data(qztx, 3));
    EXPECT_EQ(count(qztx, 7), 1);
    EXPECT_EQ(count(qztx, 3), 1);
    EXPECT_EQ(count(qztx, 4), 0);
    std::vector<ModuleCall> loads;
    for (const ModuleCall& c : take_calls()) {
        if (c.call == Call::load) {
            loads.push_back(c);
        }
    }
    EXPECT_EQ(loads, (std::vector<ModuleCall>{{Call::load, texture_module_tag, standard_location(qztx, 3)}}));

    EXPECT_EQ(acquire(texture, 3), alias);
    EXPECT_EQ(count(qztx, 3), 2);
    release(texture, 7);
    EXPECT_EQ(count(qztx, 7), 0);
    EXPECT_EQ(data(qztx, 7), 0u);
    EXPECT_EQ(count(qztx, 3), 1);
    EXPECT_EQ(data(qztx, 3), alias);
    EXPECT_TRUE(take_calls().empty()) << "the target is still held";
    release(texture, 3);
    std::vector<ModuleCall> unloads;
    for (const ModuleCall& c : take_calls()) {
        if (c.call == Call::unload) {
            unloads.push_back(c);
        }
    }
    EXPECT_EQ(unloads, (std::vector<ModuleCall>{{Call::unload, texture_module_tag, alias}}));

    // Without the table, 7 is a texture of its own again.
    call(qzAssetSetTextureLinks, {ms::no_texture_links_id});
    EXPECT_EQ(word(ms::asset_globals::texture_links), 0u);
    const uint32_t own = acquire(texture, 7);
    EXPECT_EQ(word(own), standard_location(qztx, 7));
    EXPECT_EQ(count(qztx, 3), 0);
    release(texture, 7);
    release(ms::texture_links_asset_tag, 0);
    EXPECT_EQ(free_total(), heap_after_init_);
}

TEST_F(Assets, PlainValueTypesHoldTheirLocationAndInvolveNoModule) {
    EXPECT_EQ(acquire(plain, 1), 0x2900u + 0x25FD0u);
    EXPECT_EQ(data(plain_type, 1), 0x2900u + 0x25FD0u);
    release(plain, 1);
    EXPECT_EQ(data(plain_type, 1), 0u);
    EXPECT_EQ(count(plain_type, 1), 0);
    // Unloading such a value, or anything of a type not in the directory, has nothing to do.
    call(qzAssetUnload, {plain, 0x80200000u});
    call(qzAssetUnload, {four_cc("NONE"), 0x80200000u});
    EXPECT_TRUE(take_calls().empty());
}

TEST_F(Assets, MissingFilesAndMissingLoadersCountTheReferenceAndLoadNothing) {
    const struct {
        uint32_t tag;
        uint32_t type_index;
        uint32_t id;
    } cases[] = {
        {texture, qztx, 5},        // directory value 0xFFFFFFFF
        {module, qzmo, 2},         // a module id without a file
        {sound_tag, sound_type, 0}, // no module is named 'SND '
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.tag << " id " << c.id);
        EXPECT_EQ(acquire(c.tag, c.id), 0u);
        EXPECT_EQ(count(c.type_index, c.id), 1);
        EXPECT_EQ(data(c.type_index, c.id), 0u);
        release(c.tag, c.id);
        EXPECT_EQ(count(c.type_index, c.id), 0);
    }
    EXPECT_TRUE(take_calls().empty());

    // Outside the directory: nothing is counted anywhere.
    EXPECT_EQ(acquire(four_cc("NONE"), 0), 0u);
    EXPECT_EQ(acquire(texture, 9), 0u);
    EXPECT_EQ(acquire(texture, 0xFFFFFFFFu), 0u);
    release(texture, 0xFFFFFFFFu);
    for (uint32_t id = 0; id < 9; ++id) {
        EXPECT_EQ(count(qztx, id), 0);
    }
    EXPECT_EQ(free_total(), heap_after_init_);
}

TEST_F(Assets, TheCountQueryReportsTheLowHalfAndClearingCountsKeepsEverythingElse) {
    for (int i = 0; i < 70000; ++i) {
        acquire(plain, 0);
    }
    EXPECT_EQ(call(qzAssetGetRefCount, {plain, 0}), 4464u);
    EXPECT_EQ(count(plain_type, 0), 70000);
    const uint32_t texture_data = acquire(texture, 1);
    entry(qztx, 1).set_u32(ms::asset_entry::size, 0x99);

    call(qzAssetClearRefCounts, {});
    for (uint32_t t = 0; t < standard_type_count; ++t) {
        for (uint32_t id = 0; id < standard_values()[t].second.size(); ++id) {
            EXPECT_EQ(count(t, id), 0) << "type " << t << " id " << id;
            EXPECT_EQ(entry(t, id).u32(ms::asset_entry::location), standard_location(t, id));
        }
    }
    EXPECT_EQ(data(plain_type, 0), 0x2800u + 0x25FD0u);
    EXPECT_EQ(data(qztx, 1), texture_data);
    EXPECT_EQ(entry(qztx, 1).u32(ms::asset_entry::size), 0x99u);
}

} // namespace
} // namespace asset_acquire_release_test
