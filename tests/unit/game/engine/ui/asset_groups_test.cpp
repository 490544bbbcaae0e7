// QZDS as the asset directory uses it: group files loaded through qzAssetAcquire and
// freed through qzAssetRelease, with real raw-data members, a spy in the slots of a
// member type and a module acquired by id. The main segment's module and asset
// services are recorded where QZDS calls them by address, so the order of every
// acquire and release shows; refused files leave the heap and every count as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine_world.h"
#include "game/engine/ui/asset_groups.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/module_directory.h"
#include "synthetic_rom/asset_group_file.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace asset_groups_test {
namespace {

namespace qzds = game::engine::asset_groups;
namespace ms = game::main_segment;
namespace sr = synthetic_rom;

constexpr uint32_t group_tag = four_cc("QZDS");
constexpr uint32_t raw_tag = four_cc("QZRW");   // real members: heap copies of their files
constexpr uint32_t spied_tag = four_cc("QZTS"); // a member type whose loader is a spy
constexpr uint32_t by_id_tag = four_cc("TSEQ"); // a spied module listed by its id
constexpr uint32_t module_tag = ms::module_asset_tag;
constexpr uint32_t raw_ids = 3;
constexpr uint32_t spied_ids = 8;

/// The 'QZMO' id of a module of the world: its place in the world's list.
constexpr uint16_t module_id(uint32_t tag) {
    return static_cast<uint16_t>(std::find(std::begin(world_tags), std::end(world_tags), tag) - std::begin(world_tags));
}

// ---- What QZDS asks of the main segment, in order ----------------------------------

enum class Op { module_acquire, module_release, asset_acquire, asset_release };

struct Service {
    Op op;
    uint32_t tag;
    uint32_t id; // 0 for a module's
    bool operator==(const Service&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Service& s) {
    static const char* const names[] = {"module acquire", "module release", "asset acquire", "asset release"};
    std::string tag;
    for (int shift = 24; shift >= 0; shift -= 8) {
        tag += static_cast<char>(s.tag >> shift);
    }
    return out << names[static_cast<int>(s.op)] << " '" << tag << "' " << s.id;
}

std::vector<Service>& services() {
    static std::vector<Service> log;
    return log;
}

/// The main-segment routine `Real`, logged first when it is called by its address.
template <trelic_func_t* Real, Op Kind>
void recorded(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const bool module_op = Kind == Op::module_acquire || Kind == Op::module_release;
    services().push_back({Kind, args.word(0), module_op ? 0 : args.word(1)});
    Real(rdram, ctx);
}

Service module_acquired(uint32_t tag) {
    return {Op::module_acquire, tag, 0};
}
Service module_released(uint32_t tag) {
    return {Op::module_release, tag, 0};
}
Service acquired(uint32_t tag, uint32_t id) {
    return {Op::asset_acquire, tag, id};
}

/// What freeing a group asks, given what loading it asked: the same walk with releases.
std::vector<Service> as_released(std::vector<Service> log) {
    for (Service& s : log) {
        s.op = s.op == Op::asset_acquire ? Op::asset_release : s.op;
    }
    return log;
}

// ---- The group files ------------------------------------------------------------------

sr::Chunk comm(std::vector<uint8_t> data, bool packed = false) {
    return {four_cc("COMM"), std::move(data), packed};
}

/// A group of the directory: its file and what loading it asks, in order.
struct GroupCase {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<Service> load;
};

/// Groups that load.
std::vector<GroupCase> loading_groups() {
    constexpr uint16_t by_id = module_id(by_id_tag);
    return {
        {"members of three types, one twice",
         sr::asset_group_list_file({{spied_tag, {3, 5, 3}}, {raw_tag, {0}}, {module_tag, {by_id}}}),
         {module_acquired(spied_tag), acquired(spied_tag, 3), acquired(spied_tag, 5), acquired(spied_tag, 3),
          module_released(spied_tag), module_acquired(raw_tag), acquired(raw_tag, 0), module_released(raw_tag),
          acquired(module_tag, by_id)}},
        {"a group of count 0",
         sr::asset_group_list_file({{spied_tag, {}}}),
         {module_acquired(spied_tag), module_released(spied_tag)}},
        {"a first tag of 0", sr::asset_group_list_file({}), {}},
        // Two ids end the first group at offset 10: the next tag starts off a word boundary.
        {"a tag at an offset that is no multiple of 4",
         sr::asset_group_list_file({{spied_tag, {1, 2}}, {raw_tag, {1}}}),
         {module_acquired(spied_tag), acquired(spied_tag, 1), acquired(spied_tag, 2), module_released(spied_tag),
          module_acquired(raw_tag), acquired(raw_tag, 1), module_released(raw_tag)}},
        {"two lists, a chunk of another tag between them, bytes after a closing tag",
         sr::asset_group_file({comm(sr::asset_group_list({{raw_tag, {2}}})),
                               {four_cc("INFO"), sr::asset_group_list({{spied_tag, {7}}}), false},
                               comm([] {
                                   std::vector<uint8_t> list = sr::asset_group_list({{spied_tag, {6}}});
                                   const std::vector<uint8_t> ignored = sr::asset_group_list({{raw_tag, {0}}});
                                   list.insert(list.end(), ignored.begin(), ignored.end());
                                   return list;
                               }())}),
         {module_acquired(raw_tag), acquired(raw_tag, 2), module_released(raw_tag), module_acquired(spied_tag),
          acquired(spied_tag, 6), module_released(spied_tag)}},
        {"a packed list",
         sr::asset_group_file({comm(sr::asset_group_list({{raw_tag, {1, 1}}}), true)}),
         {module_acquired(raw_tag), acquired(raw_tag, 1), acquired(raw_tag, 1), module_released(raw_tag)}},
        {"no list at all", sr::asset_group_file({{four_cc("INFO"), {1, 2, 3, 4}, false}}), {}},
    };
}

/// A list cut `cut` bytes before its end.
std::vector<uint8_t> cut_list(const std::vector<sr::AssetGroupEntry>& entries, size_t cut, bool closed = true) {
    std::vector<uint8_t> list = sr::asset_group_list(entries, closed);
    list.resize(list.size() - cut);
    return list;
}

/// Files whose lists run past their chunks: refused.
std::vector<GroupCase> refused_groups() {
    std::vector<uint8_t> count_past_chunk = sr::asset_group_list({{raw_tag, {0, 1}}});
    count_past_chunk[5] = 5; // five ids stated: two there, then only the closing tag's four bytes
    return {
        {"the closing tag cut", sr::asset_group_file({comm(cut_list({{raw_tag, {0}}}, 2))}), {}},
        {"no closing tag", sr::asset_group_file({comm(cut_list({{raw_tag, {0}}}, 0, false))}), {}},
        {"a count cut off", sr::asset_group_file({comm(cut_list({{raw_tag, {}}}, 2, false))}), {}},
        {"ids past the chunk", sr::asset_group_file({comm(cut_list({{raw_tag, {0, 1, 2}}}, 4 + 2))}), {}},
        {"a count past the chunk", sr::asset_group_file({comm(count_past_chunk)}), {}},
        {"an empty list chunk", sr::asset_group_file({comm({})}), {}},
        {"a whole list, then one that runs past its chunk",
         sr::asset_group_file({comm(sr::asset_group_list({{spied_tag, {1}}, {raw_tag, {0}}})),
                               comm(cut_list({{raw_tag, {1, 2}}}, 4 + 2))}),
         {}},
    };
}

// The group ids of the directory.
constexpr uint32_t first_loading_id = 0;
const uint32_t first_refused_id = first_loading_id + static_cast<uint32_t>(loading_groups().size());
const uint32_t inner_id = first_refused_id + static_cast<uint32_t>(refused_groups().size());
const uint32_t outer_id = inner_id + 1;

class AssetGroups : public EngineWorld {
protected:
    AssetGroups() : EngineWorld({spied_tag, by_id_tag}) {
        main_segment_stand_ins_ = {
            {ms::qzModuleAcquire_address, recorded<qzModuleAcquire, Op::module_acquire>, true},
            {ms::qzModuleRelease_address, recorded<qzModuleRelease, Op::module_release>, true},
            {ms::qzAssetAcquire_address, recorded<qzAssetAcquire, Op::asset_acquire>, true},
            {ms::qzAssetRelease_address, recorded<qzAssetRelease, Op::asset_release>, true},
        };
    }

    void SetUp() override {
        services().clear();
        EngineWorld::SetUp();
        // The spied type loads every id to data of its own, which its unload is given back.
        spy_behaviours()[{spied_tag, 1}] = [](uint8_t* rdram, trelic_context* ctx) {
            ctx->r2 = game::kit::Arguments(rdram, ctx).word(0) | 1;
        };
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::ModuleSlot> groups;
        for (const GroupCase& g : loading_groups()) {
            groups.emplace_back(g.file);
        }
        for (const GroupCase& g : refused_groups()) {
            groups.emplace_back(g.file);
        }
        groups.emplace_back(sr::asset_group_list_file({{raw_tag, {2}}}));                                 // inner
        groups.emplace_back(sr::asset_group_list_file({{group_tag, {static_cast<uint16_t>(inner_id)}}})); // outer
        std::vector<module_test::ModuleSlot> raw, spied;
        for (uint8_t id = 0; id < raw_ids; ++id) {
            raw.emplace_back(sr::write_chunk_file(raw_tag, {comm({id, 0x5A, id, 0xA5, 0, 0, 0, id})}));
        }
        for (uint8_t id = 0; id < spied_ids; ++id) {
            spied.emplace_back(sr::write_chunk_file(spied_tag, {comm({id, 1})}));
        }
        return {{group_tag, groups}, {raw_tag, raw}, {spied_tag, spied}};
    }

    uint32_t acquire_group(uint32_t id) { return call(qzAssetAcquire, {group_tag, id}); }
    void release_group(uint32_t id) { call(qzAssetRelease, {group_tag, id}); }
    uint32_t references(uint32_t tag, uint32_t id) { return call(qzAssetGetRefCount, {tag, id}); }
    uint32_t location_of(uint32_t tag, uint32_t id) { return call(qzAssetGetLocation, {tag, id}); }

    /// Every member's count, and every module's.
    std::vector<uint32_t> all_references() {
        std::vector<uint32_t> counts;
        for (uint32_t id = 0; id < raw_ids; ++id) {
            counts.push_back(references(raw_tag, id));
        }
        for (uint32_t id = 0; id < spied_ids; ++id) {
            counts.push_back(references(spied_tag, id));
        }
        for (uint32_t id = 0; id < std::size(world_tags); ++id) {
            counts.push_back(references(module_tag, id));
        }
        return counts;
    }
    /// What QZDS asked of the main segment since the last call.
    std::vector<Service> taken_services() {
        std::vector<Service> log = services();
        services().clear();
        return log;
    }
};

TEST_F(AssetGroups, LoadsAtTwoAddressesAndEachLoadWalksAGroupAlike) {
    uint32_t previous = 0;
    std::vector<std::vector<Service>> walks;
    for (int load_number = 0; load_number < 2; ++load_number) {
        const uint32_t block = acquire(group_tag);
        ASSERT_NE(block, 0u);
        EXPECT_NE(block, previous);
        previous = block;
        const uint32_t image = image_of(group_tag, block);
        EXPECT_EQ(qzds::module.base(), image);
        for (uint32_t slot = 0; slot < qzds::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + qzds::module.exports()[slot]) << slot;
        }
        for (const game::kit::Routine& routine : qzds::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        // The slots called as the directory calls them: the location in, the location out.
        const uint32_t location = location_of(group_tag, first_loading_id);
        const std::vector<uint32_t> before = all_references();
        taken_services();
        EXPECT_EQ(call_slot(block, qzds::slot::load, {location}).v0, location);
        call_slot(block, qzds::slot::unload, {location});
        walks.push_back(taken_services());
        EXPECT_EQ(all_references(), before);
        call_slot(block, qzds::slot::shutdown);
        release(group_tag);
        ASSERT_NE(alloc(0x400), 0u); // the next load lies elsewhere
    }
    EXPECT_EQ(walks[0], walks[1]);
    EXPECT_FALSE(walks[0].empty());
}

TEST_F(AssetGroups, LoadingAcquiresEveryMemberInFileOrderAndFreeingReleasesThemAgain) {
    const std::vector<GroupCase> groups = loading_groups();
    for (uint32_t k = 0; k < groups.size(); ++k) {
        SCOPED_TRACE(groups[k].what);
        const uint32_t id = first_loading_id + k;
        const uint32_t heap = free_total();
        const std::vector<uint32_t> before = all_references();
        taken_services();
        // The group's data is its file's location.
        EXPECT_EQ(acquire_group(id), location_of(group_tag, id));
        EXPECT_EQ(taken_services(), groups[k].load);
        EXPECT_TRUE(every_file_slot_free());
        EXPECT_EQ(get(group_tag), 0u) << "the directory holds the loader only for the call";
        release_group(id);
        EXPECT_EQ(taken_services(), as_released(groups[k].load));
        EXPECT_EQ(all_references(), before);
        EXPECT_EQ(free_total(), heap);
        EXPECT_TRUE(every_file_slot_free());
    }
}

TEST_F(AssetGroups, WhileLoadedEachListedIdHoldsOneReferencePerListing) {
    const uint32_t heap = free_total();
    // A member another user holds already stays loaded, with its data, after the group goes.
    const uint32_t held_raw = call(qzAssetAcquire, {raw_tag, 0});
    ASSERT_NE(held_raw, 0u);
    ASSERT_NE(acquire_group(first_loading_id), 0u);
    EXPECT_EQ(references(spied_tag, 3), 2u) << "listed twice";
    EXPECT_EQ(references(spied_tag, 5), 1u);
    EXPECT_EQ(references(raw_tag, 0), 2u);
    EXPECT_EQ(references(module_tag, module_id(by_id_tag)), 1u) << "a module acquired by its id";
    EXPECT_EQ(call(qzAssetGet, {raw_tag, 0}), held_raw);
    EXPECT_EQ(get(by_id_tag), call(qzAssetGet, {module_tag, module_id(by_id_tag)}));
    EXPECT_EQ(get(spied_tag), 0u) << "the member type's module is held only around its group";

    // The spy's slots: each id loaded once, with its own file, while the module was held for the group.
    const std::vector<SpyCall> loads = calls_to(spied_tag, 1);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].word(0), location_of(spied_tag, 3));
    EXPECT_EQ(loads[1].word(0), location_of(spied_tag, 5));
    EXPECT_EQ(std::count(spy_loads().begin(), spy_loads().end(), spied_tag), 1);
    EXPECT_EQ(calls_to(spied_tag, 0).size(), 1u) << "shut down once, after the group";

    release_group(first_loading_id);
    EXPECT_EQ(references(spied_tag, 3), 0u);
    EXPECT_EQ(references(raw_tag, 0), 1u);
    EXPECT_EQ(call(qzAssetGet, {raw_tag, 0}), held_raw);
    EXPECT_EQ(references(module_tag, module_id(by_id_tag)), 0u);
    EXPECT_EQ(calls_to(by_id_tag, 0).size(), 1u) << "the module listed by id shut down when freed";
    const std::vector<SpyCall> unloads = calls_to(spied_tag, 2);
    ASSERT_EQ(unloads.size(), 2u);
    EXPECT_EQ(unloads[0].word(0), location_of(spied_tag, 5) | 1) << "id 3 still had a reference then";
    EXPECT_EQ(unloads[1].word(0), location_of(spied_tag, 3) | 1);
    call(qzAssetRelease, {raw_tag, 0});
    EXPECT_EQ(free_total(), heap);
}

TEST_F(AssetGroups, AGroupListedInAGroupLoadsAndFreesWithIt) {
    const uint32_t heap = free_total();
    const std::vector<uint32_t> before = all_references();
    taken_services();
    ASSERT_NE(acquire_group(outer_id), 0u);
    const std::vector<Service> load = {module_acquired(group_tag), acquired(group_tag, inner_id),
                                       module_acquired(raw_tag),   acquired(raw_tag, 2),
                                       module_released(raw_tag),   module_released(group_tag)};
    EXPECT_EQ(taken_services(), load);
    EXPECT_EQ(references(group_tag, inner_id), 1u);
    EXPECT_EQ(references(raw_tag, 2), 1u);
    EXPECT_TRUE(every_file_slot_free());
    release_group(outer_id);
    EXPECT_EQ(taken_services(), as_released(load));
    EXPECT_EQ(references(group_tag, inner_id), 0u);
    EXPECT_EQ(all_references(), before);
    EXPECT_EQ(free_total(), heap);
}

TEST_F(AssetGroups, FilesWithAListPastItsChunkAreRefusedWithTheHeapAndEveryCountAsBefore) {
    const std::vector<GroupCase> groups = refused_groups();
    for (uint32_t k = 0; k < groups.size(); ++k) {
        SCOPED_TRACE(groups[k].what);
        const uint32_t id = first_refused_id + k;
        const uint32_t heap = free_total();
        const std::vector<uint32_t> before = all_references();
        taken_services();
        EXPECT_EQ(acquire_group(id), 0u) << "the directory's failed load";
        EXPECT_EQ(taken_services(), std::vector<Service>{}) << "refused before anything is acquired";
        EXPECT_EQ(all_references(), before);
        EXPECT_EQ(free_total(), heap);
        EXPECT_TRUE(every_file_slot_free());
        // A failed load is never freed: the release walks nothing.
        release_group(id);
        EXPECT_EQ(taken_services(), std::vector<Service>{});
        EXPECT_EQ(references(group_tag, id), 0u);
        EXPECT_EQ(free_total(), heap);
    }
}

TEST_F(AssetGroups, AGroupWhoseFileCannotBeOpenedIsRefused) {
    ASSERT_NE(acquire(group_tag), 0u); // loaded before the file slots are taken
    const uint32_t location = location_of(group_tag, first_loading_id);
    std::vector<uint32_t> files;
    for (uint32_t k = 0; k < ms::file_slot::count; ++k) {
        files.push_back(call(qzFileOpen, {location}));
        ASSERT_LT(files.back(), ms::file_slot::count);
    }
    const uint32_t heap = free_total();
    const std::vector<uint32_t> before = all_references();
    taken_services();
    EXPECT_EQ(acquire_group(first_loading_id), 0u);
    EXPECT_EQ(taken_services(), std::vector<Service>{});
    EXPECT_EQ(all_references(), before);
    EXPECT_EQ(free_total(), heap);
    for (const uint32_t file : files) {
        call(qzFileClose, {file});
    }
    // Once refused, the release frees nothing; a later acquire loads the group whole.
    release_group(first_loading_id);
    EXPECT_EQ(taken_services(), std::vector<Service>{});
    EXPECT_EQ(acquire_group(first_loading_id), location);
    EXPECT_EQ(taken_services(), loading_groups()[0].load);
    release_group(first_loading_id);
    EXPECT_EQ(all_references(), before);
    release(group_tag);
}

} // namespace
} // namespace asset_groups_test
} // namespace engine_test
