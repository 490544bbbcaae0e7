// The editor file on the editor's test world: save hands the file interface the version and the
// four lists in the order and sizes of the layout; load replaces the lists and their
// display objects (old ones freed, new ones made with their callbacks by index) and
// refreshes the menu; a file with a wrong version, a count above its list's capacity or
// a read that does not go through changes nothing; and a save read back by a load
// through the game's file reader, the saved bytes standing as the track's placement file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "chunk_file_bytes.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/file_reader.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/world/scene.h"
#include "track_object_editor_world.h"
#include "trelic/game_registry.h"

namespace track_object_editor_file_test {
namespace {

using namespace dev_tools_test;
namespace dobj_slot = game::engine::display_objects::slot;
namespace filr = game::front_end::file_reader;
namespace filr_slot = game::front_end::file_reader::slot;

constexpr uint32_t dobj_tag = four_cc("DOBJ");
constexpr uint32_t filr_tag = four_cc("filr");
constexpr uint32_t scen_tag = four_cc("scen");
constexpr uint32_t raw_type = four_cc("QZRW");
constexpr uint32_t no_object = game::engine::display_objects::no_object;

/// What reached the file reader's write: each write's bytes, in order.
std::vector<std::vector<uint8_t>>& written() {
    // A local static because the plain functions and lambdas that log writes have no fixture to
    // reach. It outlives each test, so SetUp empties it; otherwise one test's writes would show up
    // in the next.
    static std::vector<std::vector<uint8_t>> writes;
    return writes;
}
/// The file reader's own write, its bytes logged on the way.
void logged_filr_write(uint8_t* rdram, trelic_context* ctx) {
    // Word 1 is the guest address of the bytes and word 2 their count. The bytes are copied out
    // here, since the guest buffer may hold something else by the time a test looks.
    const game::kit::Arguments args(rdram, ctx);
    std::vector<uint8_t> bytes(args.word(2));
    for (uint32_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = game::kit::guest_u8(rdram, args.word(1) + k);
    }
    written().push_back(std::move(bytes));
    // The call goes on with its context untouched, so the editor gets the answer of the program's
    // own write.
    filr_write(rdram, ctx);
}

// Joins the writes into the file they form, for checks on content and size that do not depend on
// how the save split it.
std::vector<uint8_t> concatenated(const std::vector<std::vector<uint8_t>>& pieces) {
    std::vector<uint8_t> all;
    for (const auto& piece : pieces) {
        all.insert(all.end(), piece.begin(), piece.end());
    }
    return all;
}

/// Every list as it lies in memory: counts, whole record arrays and handle arrays.
struct ListsImage {
    std::vector<uint8_t> counts;
    // Arrays are taken at full capacity, not up to the count, so comparing two images also catches
    // a stray write past a list's last item.
    std::vector<std::vector<uint8_t>> records;
    std::vector<std::vector<uint8_t>> handles;
    bool operator==(const ListsImage&) const = default;
};

/// The editor on its test world, its entry run without a track, with the program's misc
/// handing out the file interface and the program's asset directory (the world's asset
/// and heap stand-ins left out, as the file reader reads a cartridge file through it), and
/// either the program's file reader (its write logged) or a spy of it that serves a
/// test's bytes as a file: a read that runs past them copies what there is and answers
/// 1, as the host file link does.
class EditorFileWorld : public TrackObjectEditorWorld {
protected:
    // The set names the modules that run as the program's own: misc in both cases, and the file
    // reader only when the flag is set. The same flag is kept for SetUp, which then leaves out the
    // spy's open, read and write.
    explicit EditorFileWorld(bool program_file_reader = false)
        : TrackObjectEditorWorld(program_file_reader ? std::set<uint32_t>{four_cc("misc"), filr_tag}
                                                     : std::set<uint32_t>{four_cc("misc")}),
          program_file_reader_(program_file_reader) {
        main_segment_stand_ins_.clear();
        // The assignment replaces the base's list. Each routine named here is logged in spy_calls
        // under the editor's own tag, which lets object_calls interleave them with the display
        // object calls.
        module_stand_ins_ = {
            {tedt::module.tag(), tedt::tedt_markerObjectFrame_offset, tedt_logged<tedt::tedt_markerObjectFrame_offset>},
            {tedt::module.tag(), tedt::tedt_propObjectFrame_offset, tedt_logged<tedt::tedt_propObjectFrame_offset>},
            {tedt::module.tag(), tedt::tedt_powerUpObjectFrame_offset,
             tedt_logged<tedt::tedt_powerUpObjectFrame_offset>},
            {tedt::module.tag(), tedt::tedt_letterObjectFrame_offset, tedt_logged<tedt::tedt_letterObjectFrame_offset>},
            {tedt::module.tag(), tedt::tedt_onModeChanged_offset, tedt_logged<tedt::tedt_onModeChanged_offset>},
            {tedt::module.tag(), tedt::tedt_buildMainMenu_offset, tedt_logged<tedt::tedt_buildMainMenu_offset>}};
        // Needed only with the program's reader: with the spy, writes are logged by the behaviour
        // SetUp installs. Either way they end up in written().
        if (program_file_reader) {
            module_stand_ins_.push_back({filr_tag, filr::filr_write_offset, logged_filr_write});
        }
    }

    // Returned by value when asked, so a derived fixture can still fill raw_files_ in its
    // constructor body. Left empty, the type simply has no files.
    std::vector<module_test::AssetFiles> asset_types() const override { return {{raw_type, raw_files_}}; }

    // The order matters: the base's SetUp brings up memory and modules, the scene record is then
    // put in place, and only after load is there an image whose cells can be written. The spy's
    // answers come last.
    void SetUp() override {
        written().clear();
        TrackObjectEditorWorld::SetUp();
        // The file reader's word for its strings module is filled by hand, whichever reader the
        // test uses.
        const uint32_t strings = acquire(four_cc("STRG"));
        ASSERT_NE(strings, 0u);
        ram.write_u32(filr::strings_module, strings);
        // The scene's track tag is not ended: the terrain id follows it.
        scene_ = alloc(0x100);
        ram.fill(scene_, 0x100, 0);
        namespace scene_record = game::world::scene::scene_record;
        ram.write_bytes(scene_ + scene_record::track_tag, {'s', 't', 'a', 'd'});
        // The id is not zero on purpose: code that read the tag up to a zero byte would take this
        // byte as a fifth character, and the path would no longer be "stad.plc".
        ram.write_u8(scene_ + scene_record::terrain_id, 7);
        // The word at slot_words::scene holds the address of the scene's export block, whose
        // entries are four bytes each; the record's address goes into its own entry there.
        ram.write_u32(ram.read_u32(tedt::slot_words::scene) + 4 * game::world::scene::slot::scene_record, scene_);

        load(false);
        // Only the address of this block matters to the tests: a load must hand it to the mode
        // change routine.
        mode_slider_ = alloc(0x40);
        ram.write_u32(cell(tedt::state::mode_slider), mode_slider_);

        auto& b = spy_behaviours();
        // Two counters run here. allocs_ counts every request and is matched against
        // no_object_at_, while file_objects_made_ counts only those granted. With no_object_at_ =
        // {1}, three requests get 60, no_object and 61, so the handles given out have no gap.
        b[{dobj_tag, dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            const bool free = std::find(no_object_at_.begin(), no_object_at_.end(), allocs_) == no_object_at_.end();
            ++allocs_;
            game::kit::return_unsigned(ctx, free ? first_object + file_objects_made_++ : no_object);
        };
        if (!program_file_reader_) {
            // Opening rewinds to the start of file_, so a test can load several files in a row by
            // changing file_ between runs. The name is recorded even when open_result_ makes the
            // open fail.
            b[{filr_tag, filr_slot::open}] = [this](uint8_t* rdram, trelic_context* ctx) {
                opened_.push_back(ram.read_string(game::kit::Arguments(rdram, ctx).word(0)));
                at_ = 0;
                game::kit::return_signed(ctx, open_result_);
            };
            b[{filr_tag, filr_slot::read}] = [this](uint8_t* rdram, trelic_context* ctx) {
                const game::kit::Arguments args(rdram, ctx);
                // at_ never passes the end, so the subtraction cannot wrap. With 7 bytes left and
                // 44 asked for, 7 are copied, at_ stands at the end and the answer is 1.
                const size_t count = std::min<size_t>(args.word(2), file_.size() - at_);
                for (size_t k = 0; k < count; ++k) {
                    game::kit::guest_put_u8(rdram, args.word(1) + static_cast<uint32_t>(k), file_[at_ + k]);
                }
                at_ += count;
                game::kit::return_signed(ctx, count == args.word(2) ? 0 : 1);
            };
            b[{filr_tag, filr_slot::write}] = [](uint8_t* rdram, trelic_context* ctx) {
                const game::kit::Arguments args(rdram, ctx);
                std::vector<uint8_t> bytes(args.word(2));
                for (uint32_t k = 0; k < bytes.size(); ++k) {
                    bytes[k] = game::kit::guest_u8(rdram, args.word(1) + k);
                }
                written().push_back(std::move(bytes));
            };
        }
        // Drops what the set-up and the editor's entry called, so a test's call counts start from
        // zero.
        spy_calls().clear();
    }

    // Gives the address of the count, not the count; it is read and written as a single byte.
    uint32_t count_cell(const tedt::ObjectList& list) const { return cell(tedt::state::editor + list.count); }
    int32_t handle_at(const tedt::ObjectList& list, uint32_t i) { return handle_of(list, i); }
    std::vector<uint8_t> record(const tedt::ObjectList& list, uint32_t i) {
        return ram.read_bytes(record_of(list, i), list.record_bytes);
    }
    // Takes a routine's offset in the editor module and calls it at its loaded address, without
    // arguments.
    void run(uint32_t routine) { game::kit::GuestCall::call_with_words(rdram(), &ctx_, image() + routine, {}); }

    /// A record whose every byte, padding included, tells its list, its index and its place.
    static std::vector<uint8_t> record_bytes(const tedt::ObjectList& list, uint32_t i, uint8_t seed) {
        std::vector<uint8_t> bytes(list.record_bytes);
        for (uint32_t k = 0; k < bytes.size(); ++k) {
            // The sum wraps at 256. The capacity sets the lists apart, 37 the items and 3 the
            // bytes: for markers (capacity 50), item 1 and seed 0x10, the first bytes are 16 + 37
            // + 50 = 103, then 106 and 109. A record copied to the wrong place or shifted by a
            // byte therefore does not match.
            bytes[k] = static_cast<uint8_t>(seed + 37 * i + 3 * k + list.capacity);
        }
        return bytes;
    }
    /// `count` items in a list, each with a display object of its own from `first_handle` on.
    void put_items(const tedt::ObjectList& list, uint32_t count, uint8_t seed, int32_t first_handle) {
        // Only the first `count` records and handles are written; entries after them keep what
        // they held.
        ram.write_u8(count_cell(list), static_cast<uint8_t>(count));
        for (uint32_t i = 0; i < count; ++i) {
            ram.write_bytes(records_of(list) + list.record_bytes * i, record_bytes(list, i, seed));
            ram.write_u32(handles_of(list) + 4 * i, static_cast<uint32_t>(first_handle + static_cast<int32_t>(i)));
        }
    }
    /// A file of lists of `counts[k]` records of `record_bytes`, version `version`.
    static std::vector<uint8_t> file_of(std::initializer_list<uint32_t> counts, uint8_t seed, uint8_t version = 3) {
        // The layout is the version byte, then for each list a count byte followed by its records,
        // with nothing between them. Counts {2, 1, 0, 0} with 44-byte markers and props give 1 + 4
        // + 3 * 44 = 137 bytes.
        std::vector<uint8_t> file{version};
        uint32_t k = 0;
        for (const uint32_t count : counts) {
            // The position in `counts` picks the list, so there may be at most as many counts as
            // lists. Tests give all four, since a shorter list would leave out the remaining count
            // bytes.
            const tedt::ObjectList& list = tedt::lists[k++];
            // The count is not held to the list's capacity, which lets a test build a file with 51
            // markers. It must still fit in a byte, or the count would disagree with the records
            // that follow.
            file.push_back(static_cast<uint8_t>(count));
            for (uint32_t i = 0; i < count; ++i) {
                const std::vector<uint8_t> r = record_bytes(list, i, seed);
                file.insert(file.end(), r.begin(), r.end());
            }
        }
        return file;
    }
    ListsImage lists_image() {
        ListsImage image;
        for (const tedt::ObjectList& list : tedt::lists) {
            image.counts.push_back(ram.read_u8(count_cell(list)));
            image.records.push_back(ram.read_bytes(records_of(list), list.capacity * list.record_bytes));
            image.handles.push_back(ram.read_bytes(handles_of(list), 4 * list.capacity));
        }
        return image;
    }
    /// The calls to DOBJ and to the editor's stand-ins, in order.
    std::vector<SpyCall> object_calls() {
        std::vector<SpyCall> calls;
        for (const SpyCall& call : spy_calls()) {
            // File reader calls are left out, so an expected sequence lists just the work on
            // objects, modes and menus, and an empty result means that none was done.
            if (call.tag == dobj_tag || call.tag == tedt::module.tag()) {
                calls.push_back(call);
            }
        }
        return calls;
    }
    // The loaded address of a routine, the form in which the editor hands a callback to a display
    // object.
    uint32_t routine_address(uint32_t offset) const { return image() + offset; }

    // Tests that check handles give their own items handles up to 20, so a handle from 60 on can
    // only come from a load.
    static constexpr uint32_t first_object = 60;

    bool program_file_reader_;
    std::vector<module_test::ModuleSlot> raw_files_;
    uint32_t scene_ = 0, mode_slider_ = 0;
    uint32_t file_objects_made_ = 0, allocs_ = 0;
    std::vector<uint32_t> no_object_at_; // the allocations (0 = the first) that find no free object
    std::vector<uint8_t> file_;          // the file the spy serves
    // Where the next read starts. After a load it also tells how much of the file was consumed.
    size_t at_ = 0;
    // What the spy's open answers: 0 lets the editor go on, and -1 stands for a file that does not
    // open.
    int32_t open_result_ = 0;
    std::vector<std::string> opened_;
};

using EditorFile = EditorFileWorld;

TEST_F(EditorFile, SaveWritesTheVersionAndEachListsCountAndRecordsInOrder) {
    put_items(tedt::markers, 2, 0x10, 5);
    put_items(tedt::props, 1, 0x20, 9);
    const ListsImage before = lists_image();
    run(tedt::tedt_saveFile_offset);

    // A save goes under "edited/", while a load reads "places/stad.plc" without that prefix. The
    // name holds just the tag's four letters, although no zero byte ends them in the scene record.
    EXPECT_EQ(opened_, std::vector<std::string>{"edited/places/stad.plc"});
    const std::vector<SpyCall> opens = calls_to(filr_tag, filr_slot::open);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].word(1), 0x301u);
    EXPECT_EQ(opens[0].word(2), 438u);
    // Each count goes out as a write of its own, before its records, and each record is a separate
    // write. An empty list still writes its zero count, as a reader needs all four counts to find
    // its way.
    const std::vector<std::vector<uint8_t>> expected = {{3},
                                                        {2},
                                                        record_bytes(tedt::markers, 0, 0x10),
                                                        record_bytes(tedt::markers, 1, 0x10),
                                                        {1},
                                                        record_bytes(tedt::props, 0, 0x20),
                                                        {0},
                                                        {0}};
    EXPECT_EQ(written(), expected);
    // One version byte, four counts and three records of 44 bytes: 1 + 4 + 132.
    EXPECT_EQ(concatenated(written()).size(), 137u);
    EXPECT_EQ(calls_to(filr_tag, filr_slot::close).size(), 1u);
    EXPECT_EQ(lists_image(), before);
    EXPECT_TRUE(object_calls().empty());
    // The file interface misc handed out went back.
    EXPECT_NE(ram.read_u32(cell(tedt::state::file_module)), 0u);
    // The release does not clear the editor's cell, so a word found there does not mean the module
    // is still held. This lookup is what shows that it was given back.
    EXPECT_EQ(get(filr_tag), 0u);
}

TEST_F(EditorFile, NeitherSaveNorLoadDoesAnythingWhenTheFileDoesNotOpen) {
    put_items(tedt::markers, 3, 0x10, 5);
    put_items(tedt::letters, 1, 0x30, 20);
    const ListsImage before = lists_image();
    open_result_ = -1;
    // A valid file waits behind the failed open, so a load that ignored the answer would replace
    // the three markers and be noticed.
    file_ = file_of({1, 0, 0, 0}, 0x40);
    for (const uint32_t routine : {tedt::tedt_saveFile_offset, tedt::tedt_loadFile_offset}) {
        run(routine);
    }
    EXPECT_EQ(opened_, (std::vector<std::string>{"edited/places/stad.plc", "places/stad.plc"}));
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(calls_to(filr_tag, filr_slot::read).empty());
    // A file that did not open must not be closed either, but the module is still given back, as
    // the last check shows.
    EXPECT_TRUE(calls_to(filr_tag, filr_slot::close).empty());
    EXPECT_TRUE(object_calls().empty());
    EXPECT_EQ(lists_image(), before);
    EXPECT_EQ(get(filr_tag), 0u);
}

TEST_F(EditorFile, LoadFreesTheOldObjectsAndMakesOnePerLoadedItemWithItsCallbackByIndex) {
    put_items(tedt::markers, 3, 0x10, 5);
    put_items(tedt::power_ups, 1, 0x30, 20);
    // Of the old handles 5, 6 and 7, the middle one is taken away. The sequence below must then go
    // from 5 straight to 7, with no call made on no_handle.
    ram.write_u32(handles_of(tedt::markers) + 4 * 1, static_cast<uint32_t>(tedt::no_handle)); // an item without one
    file_ = file_of({2, 1, 0, 0}, 0x50);
    run(tedt::tedt_loadFile_offset);

    EXPECT_EQ(opened_, std::vector<std::string>{"places/stad.plc"});
    const std::vector<SpyCall> opens = calls_to(filr_tag, filr_slot::open);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].word(1), 0u);
    EXPECT_EQ(opens[0].word(2), 438u);

    struct Expected {
        uint32_t tag, slot;
        std::vector<uint32_t> words;
    };
    const uint32_t t = tedt::module.tag();
    const uint32_t marker_frame = routine_address(tedt::tedt_markerObjectFrame_offset);
    const uint32_t prop_frame = routine_address(tedt::tedt_propObjectFrame_offset);
    // Lists are handled one after the other: all old objects of a list go before its new ones are
    // made. An old object has its callback set to zero before it is freed. A new one gets its
    // frame routine run once, then that routine as callback with the item's index. The power-ups
    // show a list that only loses an object. The mode change and the menu come last, when all
    // lists are in place.
    const std::vector<Expected> expected = {
        {dobj_tag, dobj_slot::set, {5, 4, 0, 0, 0}},
        {dobj_tag, dobj_slot::free, {5}},
        {dobj_tag, dobj_slot::set, {7, 4, 0, 0, 0}},
        {dobj_tag, dobj_slot::free, {7}},
        {dobj_tag, dobj_slot::alloc, {}},
        {dobj_tag, dobj_slot::set_model, {first_object, 52}},
        {t, tedt::tedt_markerObjectFrame_offset, {0}},
        {dobj_tag, dobj_slot::set, {first_object, 4, marker_frame, 0, 0}},
        {dobj_tag, dobj_slot::alloc, {}},
        {dobj_tag, dobj_slot::set_model, {first_object + 1, 52}},
        {t, tedt::tedt_markerObjectFrame_offset, {1}},
        {dobj_tag, dobj_slot::set, {first_object + 1, 4, marker_frame, 1, 0}},
        {dobj_tag, dobj_slot::alloc, {}},
        {t, tedt::tedt_propObjectFrame_offset, {0}},
        {dobj_tag, dobj_slot::set, {first_object + 2, 4, prop_frame, 0, 0}},
        {dobj_tag, dobj_slot::set, {20, 4, 0, 0, 0}},
        {dobj_tag, dobj_slot::free, {20}},
        {t, tedt::tedt_onModeChanged_offset, {mode_slider_}},
        {t, tedt::tedt_buildMainMenu_offset, {}},
    };
    const std::vector<SpyCall> calls = object_calls();
    // This must stop the test on a mismatch, as the loop uses the index of a call to look into
    // `expected`.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t n = 0; n < calls.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(calls[n].tag, expected[n].tag);
        EXPECT_EQ(calls[n].slot, expected[n].slot);
        // Only the words listed are compared; a row with an empty list checks just which call was
        // made.
        for (size_t w = 0; w < expected[n].words.size(); ++w) {
            EXPECT_EQ(calls[n].word(w), expected[n].words[w]) << "word " << w;
        }
    }
    // The file was closed before the lists were replaced, and the file module went back.
    EXPECT_EQ(calls_to(filr_tag, filr_slot::close).size(), 1u);
    EXPECT_EQ(get(filr_tag), 0u);

    const std::vector<uint8_t> counts = lists_image().counts;
    EXPECT_EQ(counts, (std::vector<uint8_t>{2, 1, 0, 0}));
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(record(tedt::markers, i), record_bytes(tedt::markers, i, 0x50));
        EXPECT_EQ(handle_at(tedt::markers, i), static_cast<int32_t>(first_object + i));
    }
    EXPECT_EQ(record(tedt::props, 0), record_bytes(tedt::props, 0, 0x50));
    EXPECT_EQ(handle_at(tedt::props, 0), static_cast<int32_t>(first_object + 2));
    for (const tedt::ObjectList& list : tedt::lists) {
        // Entries past the new count must be cleared too: marker 2 held handle 7, whose object is
        // freed, and the new list has only two markers.
        for (uint32_t i = ram.read_u8(count_cell(list)); i < list.capacity; ++i) {
            EXPECT_EQ(handle_at(list, i), tedt::no_handle);
        }
    }
}

TEST_F(EditorFile, AnItemThatFindsNoFreeDisplayObjectKeepsItsRecordWithoutOne) {
    // The second of three allocations fails. The load must go on with the third item rather than
    // stop or drop a record.
    no_object_at_ = {1};
    file_ = file_of({3, 0, 0, 0}, 0x60);
    run(tedt::tedt_loadFile_offset);

    EXPECT_EQ(ram.read_u8(count_cell(tedt::markers)), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(record(tedt::markers, i), record_bytes(tedt::markers, i, 0x60)) << i;
    }
    EXPECT_EQ(handle_at(tedt::markers, 0), static_cast<int32_t>(first_object));
    EXPECT_EQ(handle_at(tedt::markers, 1), tedt::no_handle);
    EXPECT_EQ(handle_at(tedt::markers, 2), static_cast<int32_t>(first_object + 1));
    std::vector<uint32_t> framed;
    for (const SpyCall& call : calls_to(tedt::module.tag(), tedt::tedt_markerObjectFrame_offset)) {
        framed.push_back(call.word(0));
    }
    // The frame routine gets the item's index, not a running number of objects: item 2 is framed
    // as 2 although its object is the second one made. Item 1, having no object, is not framed at
    // all.
    EXPECT_EQ(framed, (std::vector<uint32_t>{0, 2}));
    std::vector<uint32_t> models;
    for (const SpyCall& call : calls_to(dobj_tag, dobj_slot::set_model)) {
        models.push_back(call.word(0));
    }
    EXPECT_EQ(models, (std::vector<uint32_t>{first_object, first_object + 1}));
}

// Takes its own copy, so one whole file can be cut many times. `size` should not exceed the
// file's, as resize would then pad with zeros instead of cutting.
std::vector<uint8_t> cut(std::vector<uint8_t> file, size_t size) {
    file.resize(size);
    return file;
}

TEST_F(EditorFile, AFileThatIsDamagedOrHoldsMoreThanAListChangesNothing) {
    constexpr uint32_t m = tedt::marker::bytes, p = tedt::prop::bytes, u = tedt::pickup::bytes;
    const std::vector<uint8_t> whole = file_of({2, 1, 2, 1}, 0x70);
    // Offsets of the count bytes, with 44-byte markers and props and 16-byte pickups: the prop
    // count is at 2 + 88 = 90, the power-up count at 90 + 1 + 44 = 135 and the letter count at 135
    // + 1 + 32 = 168. The whole file has 185 bytes.
    const size_t after_markers = 2 + 2 * m, after_props = after_markers + 1 + p,
                 after_power_ups = after_props + 1 + 2 * u;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Each count is one above its capacity, except 255, which would be -1 in a signed byte and
    // slip under an upper limit. Version 0x83 has the low bits of 3 and needs the whole byte
    // compared. The cuts end before a count, in the middle of a record, or, in the power-ups,
    // right between two records. The late faults matter most: three good lists come before the 21
    // letters, so nothing may be replaced until the whole file has been read.
    const Case cases[] = {
        {"an empty file", {}},
        {"version 2", file_of({2, 1, 2, 1}, 0x70, 2)},
        {"version 0x83", file_of({0, 0, 0, 0}, 0x70, 0x83)},
        {"51 markers", file_of({51, 0, 0, 0}, 0x70)},
        {"101 props", file_of({0, 101, 0, 0}, 0x70)},
        {"31 power-ups", file_of({0, 0, 31, 0}, 0x70)},
        {"21 letters", file_of({1, 1, 1, 21}, 0x70)},
        {"255 markers", file_of({255, 0, 0, 0}, 0x70)},
        {"only the version", cut(whole, 1)},
        {"inside the markers", cut(whole, 2 + m + 7)},
        {"before the prop count", cut(whole, after_markers)},
        {"inside the props", cut(whole, after_markers + 1 + p - 1)},
        {"before the power-up count", cut(whole, after_props)},
        {"inside the power-ups", cut(whole, after_props + 1 + u)},
        {"before the letter count", cut(whole, after_power_ups)},
        {"inside the letters", cut(whole, whole.size() - 1)},
    };
    put_items(tedt::markers, 3, 0x10, 5);
    put_items(tedt::props, 2, 0x20, 9);
    put_items(tedt::letters, 1, 0x30, 20);
    // Taken once for all cases: a file that left a trace would also fail the cases after it.
    const ListsImage before = lists_image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy_calls().clear();
        file_ = c.file;
        run(tedt::tedt_loadFile_offset);
        EXPECT_EQ(lists_image(), before);
        EXPECT_TRUE(object_calls().empty());
        // A refused file was still opened, so it must be closed exactly once, wherever the reading
        // stopped.
        EXPECT_EQ(calls_to(filr_tag, filr_slot::close).size(), 1u);
        EXPECT_EQ(get(filr_tag), 0u);
    }
}

TEST_F(EditorFile, FullListsLoadAndBytesAfterTheLettersAreLeftUnread) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> counts;
    };
    std::vector<uint8_t> longer = file_of({1, 0, 0, 1}, 0x11);
    // The extra bytes begin with 3, like the start of another file, so reading on would find
    // something plausible.
    longer.insert(longer.end(), {3, 9, 9, 9, 9});
    const Case cases[] = {
        {"every list at its capacity", file_of({50, 100, 30, 20}, 0x21), {50, 100, 30, 20}},
        {"bytes after the letters", longer, {1, 0, 0, 1}},
        {"empty lists", {3, 0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy_calls().clear();
        file_ = c.file;
        run(tedt::tedt_loadFile_offset);
        EXPECT_EQ(lists_image().counts, c.counts);
        EXPECT_EQ(calls_to(tedt::module.tag(), tedt::tedt_buildMainMenu_offset).size(), 1u);
        // Walks the file by hand, starting past the version byte, stepping over each count and
        // then record by record.
        size_t at = 1;
        for (uint32_t k = 0; k < 4; ++k) {
            const tedt::ObjectList& list = tedt::lists[k];
            // Checks the test's own table against the file; with a wrong count the walk would lose
            // its place and compare unrelated bytes.
            ASSERT_EQ(c.file[at], c.counts[k]);
            ++at;
            for (uint32_t i = 0; i < c.counts[k]; ++i) {
                EXPECT_EQ(record(list, i),
                          std::vector<uint8_t>(c.file.begin() + static_cast<ptrdiff_t>(at),
                                               c.file.begin() + static_cast<ptrdiff_t>(at + list.record_bytes)))
                    << k << " " << i;
                at += list.record_bytes;
            }
        }
        // Nothing is read past the letters.
        EXPECT_EQ(at_, at);
    }
}

/// The program's file reader: the editor file is the track's placement file, a 'QZRW'
/// asset of the cartridge; its write stores nothing.
class EditorFileThroughTheFileReader : public EditorFileWorld {
protected:
    // Entry 0 of the asset list stays empty so that the file becomes asset 1. Filling raw_files_
    // here is early enough, as SetUp runs after the constructors.
    EditorFileThroughTheFileReader() : EditorFileWorld(true) {
        // Asset 1 is "places/stad.plc" in the reader's table: a stand-in file of the saved
        // file's size that the test replaces in the cartridge by what the save wrote.
        raw_files_ = {std::nullopt, test::chunk_file_bytes("QZRW", {{"COMM", placeholder()}})};
    }
    // Version and counts take 5 bytes, then come 3 markers, 2 props, 2 power-ups and 1 letter: 5 +
    // 220 + 48 = 273. It must follow the items the save test puts in the lists, since the saved
    // bytes are laid exactly over the placeholder.
    static constexpr uint32_t saved_size = 5 + 44 * (3 + 2) + 16 * (2 + 1);
    static std::vector<uint8_t> placeholder() {
        std::vector<uint8_t> bytes(saved_size);
        for (uint32_t k = 0; k < saved_size; ++k) {
            // A varied pattern, so that the search finds it in one place only. It starts with
            // 0xC5, 0xCE, and the first byte must differ from 3 for the placeholder to be refused
            // as an editor file.
            bytes[k] = static_cast<uint8_t>(0xC5 ^ (k * 11) ^ (k >> 3));
        }
        return bytes;
    }
    /// Puts `bytes` in the cartridge where the placeholder lies.
    static void replace_placeholder(const std::vector<uint8_t>& bytes) {
        // The cartridge is seen through a read-only view, so the change is made in a copy that
        // then replaces it whole. `bytes` must be as long as the placeholder: a longer one would
        // run over what follows, a shorter one would leave some of the placeholder behind.
        const std::span<const uint8_t> rom = trelic::get_rom();
        const std::vector<uint8_t> stand_in = placeholder();
        const auto found = std::search(rom.begin(), rom.end(), stand_in.begin(), stand_in.end());
        // These assertions end only this helper, not the test that called it. The load would then
        // meet the placeholder and the test's later checks would fail as well.
        ASSERT_NE(found, rom.end());
        // A second match would leave it unclear which copy the file reader uses.
        ASSERT_EQ(std::search(found + 1, rom.end(), stand_in.begin(), stand_in.end()), rom.end());
        std::vector<uint8_t> changed(rom.begin(), rom.end());
        std::copy(bytes.begin(), bytes.end(), changed.begin() + (found - rom.begin()));
        trelic::set_rom_contents(std::move(changed));
    }
};

TEST_F(EditorFileThroughTheFileReader, ASavedFileLoadsBackAsTheListsWereWhenSaved) {
    put_items(tedt::markers, 3, 0x81, 5);
    put_items(tedt::props, 2, 0x82, 9);
    put_items(tedt::power_ups, 2, 0x83, 12);
    put_items(tedt::letters, 1, 0x84, 15);
    const ListsImage saved = lists_image();
    run(tedt::tedt_saveFile_offset);

    // The save found the placement file by its base name and wrote to the reader, which
    // kept nothing: the cartridge still holds the placeholder.
    const std::vector<uint8_t> bytes = concatenated(written());
    ASSERT_EQ(bytes.size(), saved_size);
    // One write for the version, four for the counts and one for each of the eight records.
    EXPECT_EQ(written().size(), 1u + 4 + 3 + 2 + 2 + 1);
    std::vector<uint8_t> expected{3};
    for (uint32_t k = 0; k < 4; ++k) {
        expected.push_back(saved.counts[k]);
        const auto from = saved.records[k].begin();
        expected.insert(expected.end(), from,
                        from + static_cast<ptrdiff_t>(tedt::lists[k].record_bytes * saved.counts[k]));
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(get(filr_tag), 0u);

    // The lists change, and the saved bytes become the placement file.
    for (const tedt::ObjectList& list : tedt::lists) {
        // Every list is half filled with other contents: 25 markers, 50 props, 15 power-ups and 10
        // letters. The saved state can then come back only from the file, and each of these
        // objects has to be freed.
        put_items(list, list.capacity / 2, 0x33, 30);
    }
    replace_placeholder(bytes);
    run(tedt::tedt_loadFile_offset);

    ListsImage loaded = lists_image();
    EXPECT_EQ(loaded.counts, saved.counts);
    // Records are compared up to the saved counts only. Handles cannot match the old ones, as the
    // objects are new, so it is enough that each item has one.
    for (uint32_t k = 0; k < 4; ++k) {
        const tedt::ObjectList& list = tedt::lists[k];
        for (uint32_t i = 0; i < saved.counts[k]; ++i) {
            const auto from = saved.records[k].begin() + static_cast<ptrdiff_t>(list.record_bytes * i);
            EXPECT_EQ(record(list, i), std::vector<uint8_t>(from, from + list.record_bytes)) << k << " " << i;
            EXPECT_NE(handle_at(list, i), tedt::no_handle);
        }
    }
    EXPECT_EQ(calls_to(dobj_tag, dobj_slot::free).size(), 25u + 50 + 15 + 10);
    // One allocation for each saved item: 3 + 2 + 2 + 1.
    EXPECT_EQ(calls_to(dobj_tag, dobj_slot::alloc).size(), 8u);
    EXPECT_EQ(calls_to(tedt::module.tag(), tedt::tedt_buildMainMenu_offset).size(), 1u);
    EXPECT_EQ(get(filr_tag), 0u);
}

TEST_F(EditorFileThroughTheFileReader, ThePlaceholderIsNoEditorFileAndLoadsNothing) {
    // Its first byte is not the version: the lists stay as they are.
    put_items(tedt::markers, 2, 0x81, 5);
    const ListsImage before = lists_image();
    // Guards the test's premise: if the pattern were changed to begin with 3, the load would go on
    // to read the next byte as a marker count.
    ASSERT_NE(placeholder()[0], 3);
    run(tedt::tedt_loadFile_offset);
    EXPECT_EQ(lists_image(), before);
    EXPECT_TRUE(object_calls().empty());
    EXPECT_EQ(get(filr_tag), 0u);
}

} // namespace
} // namespace track_object_editor_file_test
