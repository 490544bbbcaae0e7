// The audio manager from the synthetic image, on a guest game thread in a child
// process: its entry with the parameter block's defaults and the heap formula, the
// frame sizes from the rate and the TV type, the thread it starts at priority 110
// (which registers with the scheduler once the entry's start message arrives), loads
// at two addresses that start afresh, the shutdown, the settings and the reverb's
// parameters, the callback lists through a spy in CBCK's slots, and the thread's life
// cycle message by message.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio_world.h"
#include "game/main_segment/audio_library/audio_effects.h"
#include "game/main_segment/audio_library/audio_globals.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/engine_parameters.h"

namespace engine_test {
namespace audio_manager_test {
namespace {

using namespace audio_world;
namespace al = game::audio_library;

constexpr uint32_t manager_tag = four_cc("AMGR");
// The manager takes this module for its two callback lists, so whether its tag resolves through
// get() tells the tests if the manager holds it.
constexpr uint32_t callbacks_tag = four_cc("CBCK");

// Fixture for scenarios that set up a parameter block, load AMGR and then look at its state
// through cells of its image. Each test body runs through run_scenario, because the manager starts
// a guest thread and its slots must be called from the guest game thread.
class AudioManager : public AudioWorld {
protected:
    // The tags name the modules whose slots are replaced by spies. The default of none lets plain
    // TEST_F cases build the fixture, while SpiedCallbacks passes CBCK.
    explicit AudioManager(std::set<uint32_t> spied = {}) : AudioWorld(std::move(spied)) {}

    // The offset counts from the image of the manager loaded now and is resolved again on each
    // call, so after a second load the same offset reads the new copy. It needs load_manager()
    // first, since manager_ is 0 before that.
    uint32_t cell(uint32_t offset) { return ram.read_u32(manager_cell(offset)); }
    uint16_t cell16(uint32_t offset) { return ram.read_u16(manager_cell(offset)); }
    int32_t cell_s32(uint32_t offset) { return static_cast<int32_t>(cell(offset)); }

    /// A parameter block of engine parameter 2 written from (offset, value, width) fields.
    struct Field {
        uint32_t offset;
        uint32_t value;
        int bytes;
    };
    // Builds a zeroed block and stores its address in the engine parameter's word. The manager's
    // entry picks the block up, so this must come before load_manager(). Fields left out stay
    // zero: sizes then fall back to their defaults, but callback capacities are taken as zero. The
    // block is not freed here, so a test that compares heap totals must take its first reading
    // after this call.
    void set_parameters(std::initializer_list<Field> fields) {
        const uint32_t block = alloc(0x20);
        ram.fill(block, 0x20, 0);
        for (const Field& f : fields) {
            // Field widths matter because the guest reads big halfword and word fields at fixed
            // offsets; a halfword field written as a word would also overwrite its neighbour.
            if (f.bytes == 2) {
                ram.write_u16(block + f.offset, static_cast<uint16_t>(f.value));
            } else {
                ram.write_u32(block + f.offset, f.value);
            }
        }
        ram.write_u32(ms::engine_parameter_word(amgr::params::key), block);
    }
    // A zero word means no block at all, which differs from a block full of zeros: without a block
    // the callback capacities become 10 each, with a zeroed one they stay 0.
    void clear_parameters() { ram.write_u32(ms::engine_parameter_word(amgr::params::key), 0); }

    // The getter slots write their result through a guest pointer and not to a return register, so
    // the value is read back from scratch_. The next call overwrites it.
    float get_float(uint32_t slot) {
        call_slot(manager_, slot, {scratch_});
        return ram.read_f32(scratch_);
    }
};

TEST_F(AudioManager, LoadsAtTwoAddressesWithItsDefaultsThreadAndSettingsFreshEachTime) {
    run_scenario([this] {
        // Taken before the first load, so that the total after the release can be compared with it
        // and a block the manager kept would show up as a difference.
        const uint32_t free_before = free_total();
        const auto expect_fresh = [&](uint32_t loads) {
            EXPECT_EQ(amgr::module.base(), manager_image());
            // Indexed by slot number, as offsets from the image base. The table needs an entry for
            // every slot below slot::count, and adding the base of the current image checks that
            // the exports were relocated for this load.
            const uint32_t offsets[] = {0x8C0,  0x000,  0x1160, 0x1168, 0x1170, 0x11A8, 0x11B4, 0x11C4, 0x11D0,
                                        0x11E0, 0x11EC, 0x11FC, 0x1208, 0x1218, 0x1228, 0x129C, 0x12E4};
            for (uint32_t slot = 0; slot < amgr::slot::count; ++slot) {
                EXPECT_EQ(game::kit::export_slot(rdram(), manager_, slot), manager_image() + offsets[slot]) << slot;
            }
            // No parameter block: every default, and the heap the formula gives.
            EXPECT_EQ(cell16(amgr::state::dma_buffer_count), 16u);
            EXPECT_EQ(cell16(amgr::state::dma_buffer_bytes), 2048u);
            EXPECT_EQ(cell16(amgr::state::dma_message_count), 24u);
            EXPECT_EQ(cell16(amgr::state::list_capacity), 1000u);
            EXPECT_EQ(cell16(amgr::state::voices), 16u);
            EXPECT_EQ(cell16(amgr::state::updates), 256u);
            EXPECT_EQ(cell16(amgr::state::unused_parameter), 256u);
            EXPECT_EQ(cell(amgr::state::requested_rate), 22050u);
            EXPECT_EQ(cell16(amgr::state::built_capacity), 10u);
            EXPECT_EQ(cell16(amgr::state::done_capacity), 10u);
            // 22050 Hz over 60 frames a second is 367.5, which becomes 368, the next multiple of
            // 16. The minimum is 16 less (352) and the maximum 272 more (640).
            EXPECT_EQ(cell_s32(amgr::state::nominal_samples), 368);
            EXPECT_EQ(cell_s32(amgr::state::min_samples), 352);
            EXPECT_EQ(cell_s32(amgr::state::max_samples), 640);
            // The terms are DMA buffers, command lists, output buffers, updates, voices and a
            // fixed part: 32768 + 16000 + 7680 + 7168 + 8512 + 12844 = 84972 bytes.
            EXPECT_EQ(cell(amgr::state::heap_size), 16u * 2048 + 16 * 1000 + 12 * 640 + 28 * 256 + 532 * 16 + 12844);
            // The value is 1 when the manager allocated its heap itself and 0 when the parameter
            // block gave the address, which decides whether the shutdown frees it.
            EXPECT_EQ(cell16(amgr::state::flags), 1u);
            EXPECT_EQ(cell(amgr::state::halted), 0u);
            EXPECT_EQ(get_float(amgr::slot::get_sfx_volume), 1.0f);
            EXPECT_EQ(get_float(amgr::slot::get_music_volume), 1.0f);
            EXPECT_EQ(get_float(amgr::slot::get_fx_level), 0.0f);
            call_slot(manager_, amgr::slot::get_output_mode, {scratch_});
            EXPECT_EQ(ram.read_u32(scratch_), 2u);
            EXPECT_EQ(call_slot(manager_, amgr::slot::get_heap_size).v0, cell(amgr::state::heap_size));

            // The synthesizer: the configuration handed to it, with the reverb from the image.
            const uint32_t config = manager_cell(amgr::state::synth_config);
            EXPECT_EQ(ram.read_u32(config + 0x00), 16u);
            EXPECT_EQ(ram.read_u32(config + 0x04), 16u);
            EXPECT_EQ(ram.read_u32(config + 0x08), 256u);
            EXPECT_EQ(ram.read_u32(config + 0x0C), 8u);
            // This word and the heap, effect parameter and driver addresses below are computed
            // from the current image, so a pointer left over from the first load would fail on the
            // second.
            EXPECT_EQ(ram.read_u32(config + 0x10), manager_image() + amgr::qzAudioMgrDmaNew_offset);
            EXPECT_EQ(ram.read_u32(config + 0x14), manager_cell(amgr::state::heap));
            EXPECT_EQ(ram.read_u32(config + 0x18), 22050u);
            EXPECT_EQ(ram.read_u8(config + 0x1C), 6u);
            EXPECT_EQ(ram.read_u32(config + 0x20), manager_cell(amgr::state::effect_parameters));
            EXPECT_EQ(ram.read_u32(al::alGlobals), manager_cell(amgr::state::driver)) << "alInit ran";
            EXPECT_NE(cell(amgr::state::effect), 0u);
            // The first word of the reverb's parameters is compared with the module's image at
            // 0x1310, which shows that they were copied from there into the manager's state.
            EXPECT_EQ(ram.read_u32(manager_cell(amgr::state::effect_parameters)), image_word(manager_tag, 0x1310));
            // Only the last two entries are compared, because rates from an earlier load are still
            // in the vector.
            EXPECT_EQ(std::vector<uint32_t>(neighbours().rates.end() - 2, neighbours().rates.end()),
                      (std::vector<uint32_t>{22050, 22050}))
                << "the rate is set twice";

            // The thread: id 3 at 110, already registered with the scheduler for the frame queue.
            const uint32_t thread = manager_cell(amgr::state::thread);
            EXPECT_EQ(ram.read_u32(thread + 0x14), 3u);
            EXPECT_EQ(ram.read_u32(thread + 0x04), 110u);
            // The manager's thread outranks the game thread, 110 against 10, so it has already run
            // and registered by the time the load returns. An ASSERT here leaves only this lambda,
            // and the scenario goes on.
            ASSERT_EQ(neighbours().added_clients.size(), loads);
            EXPECT_EQ(neighbours().added_clients.back(),
                      (std::array<uint32_t, 3>{scheduler_, manager_cell(amgr::state::scheduler_client),
                                               manager_cell(amgr::state::frame_queue)}));
            // The two callback lists from CBCK, ten entries each.
            EXPECT_EQ(cell(amgr::state::callback_module), get(callbacks_tag));
            for (const uint32_t which : {1u, 2u}) {
                const uint32_t list = call_slot(manager_, amgr::slot::get_callback_list, {which}).v0;
                EXPECT_NE(list, 0u);
                EXPECT_EQ(ram.read_u32(list + game::engine::callback_lists::list::capacity), 10u);
            }
            // Only 1 and 2 name a list. The numbers on both sides of that range, 0 and 3, must
            // answer 0.
            EXPECT_EQ(call_slot(manager_, amgr::slot::get_callback_list, {3}).v0, 0u);
            EXPECT_EQ(call_slot(manager_, amgr::slot::get_callback_list, {0}).v0, 0u);
        };
        load_manager();
        expect_fresh(1);
        // Settings the next load must not see.
        caller().single(0.25f).call_export(manager_, amgr::slot::set_sfx_volume);
        caller().single(0.5f).call_export(manager_, amgr::slot::set_music_volume);
        caller().single(0.75f).call_export(manager_, amgr::slot::set_fx_level);
        call_slot(manager_, amgr::slot::set_output_mode, {1});
        EXPECT_EQ(get_float(amgr::slot::get_sfx_volume), 0.25f);
        EXPECT_EQ(get_float(amgr::slot::get_music_volume), 0.5f);
        EXPECT_EQ(get_float(amgr::slot::get_fx_level), 0.75f);
        // Sets the halted cell as well, so the second load has to clear this along with the
        // volumes, the effect level and the output mode.
        call_slot(manager_, amgr::slot::halt);
        EXPECT_EQ(cell(amgr::state::halted), 1u);

        const uint32_t first = manager_;
        release(manager_tag);
        EXPECT_EQ(get(manager_tag), 0u);
        EXPECT_EQ(get(callbacks_tag), 0u) << "the shutdown releases CBCK";
        EXPECT_EQ(ram.read_u32(al::alGlobals), 0u) << "alClose ran";
        EXPECT_EQ(free_total(), free_before) << "heap, DMA records and messages go back";

        // The block stays allocated, so the module cannot be placed where the first load was.
        // Without it the second load could land at the same address and hide a pointer that was
        // not relocated.
        alloc(0x100); // the next load lands elsewhere
        load_manager();
        EXPECT_NE(manager_, first);
        expect_fresh(2);
        release(manager_tag);
    });
}

TEST_F(AudioManager, ParameterBlockFieldsAndTheTvTypeSetTheSizes) {
    struct Case {
        const char* name;
        // An empty list stands for no parameter block, not for a block of zeros. The lists'
        // backing arrays live as long as the cases array because they are initialised directly in
        // its braces.
        std::initializer_list<Field> fields;
        uint32_t tv_type;
        int32_t nominal, minimum, maximum;
        uint16_t buffers, messages;
        uint32_t heap_size;
    };
    // The frame sizes follow from rate and TV type, rounded up to a multiple of 16. PAL gives
    // 22050 / 50 = 441, so 448, with 432 and 720 as limits. At 32000 Hz and 60 frames a second,
    // 533.3 becomes 544, with 528 and 816. The MPAL total of 84972 is the default formula written
    // out.
    const Case cases[] = {
        {"PAL", {}, 0, 448, 432, 720, 16, 24, 16u * 2048 + 16000 + 12 * 720 + 28 * 256 + 532 * 16 + 12844},
        {"MPAL", {}, 2, 368, 352, 640, 16, 24, 84972},
        {"32000 Hz",
         {{amgr::params::output_rate, 32000, 4}},
         1, 544, 528, 816, 16, 24, 16u * 2048 + 16000 + 12 * 816 + 28 * 256 + 532 * 16 + 12844},
        {"own sizes",
         {{amgr::params::dma_buffer_count, 5, 2}, {amgr::params::dma_buffer_bytes, 0x300, 2},
          {amgr::params::list_capacity, 300, 2}, {amgr::params::voices, 7, 2}, {amgr::params::updates, 99, 2}},
         1, 368, 352, 640, 5, 7, 5u * 0x300 + 16 * 300 + 12 * 640 + 28 * 99 + 532 * 7 + 12844},
        {"own heap size", {{amgr::params::heap_size, 0x30000, 4}}, 1, 368, 352, 640, 16, 24, 0x30000},
    };
    // Capturing the table by reference is fine here, since run_scenario waits for the child before
    // this function returns.
    run_scenario([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Every case sets or clears the parameter word, because the one before it may have
            // left a block in place.
            if (c.fields.size() == 0) {
                clear_parameters();
            } else {
                set_parameters(c.fields);
            }
            // Must be written before the load, which derives the frame sizes from it. SetUp left
            // it at 1, and each case writes its own value, so the order of cases does not matter.
            ram.write_u32(trelic::boot_tv_type_address, c.tv_type);
            load_manager();
            EXPECT_EQ(cell_s32(amgr::state::nominal_samples), c.nominal);
            EXPECT_EQ(cell_s32(amgr::state::min_samples), c.minimum);
            EXPECT_EQ(cell_s32(amgr::state::max_samples), c.maximum);
            EXPECT_EQ(cell16(amgr::state::dma_buffer_count), c.buffers);
            // The message count is one and a half times the buffer count, rounded down: 16 buffers
            // give 24 messages and 5 give 7.
            EXPECT_EQ(cell16(amgr::state::dma_message_count), c.messages);
            // A heap size in the block replaces the formula. With the case's own sizes the formula
            // gives 3840 + 4800 + 7680 + 2772 + 3724 + 12844 = 35660.
            EXPECT_EQ(cell(amgr::state::heap_size), c.heap_size);
            // Still 1 for the case that names a heap size, since the block gives no address and
            // the manager has to allocate the heap itself.
            EXPECT_EQ(cell16(amgr::state::flags), 1u);
            // Each output record's buffer holds the maximum frame.
            const uint32_t info = cell(amgr::state::output_records);
            // The reply message lies inside the record and its payload points back to the record's
            // start, so whoever receives the reply can find the output record it belongs to.
            EXPECT_EQ(ram.read_u16(info + amgr::info::reply), 2u);
            EXPECT_EQ(ram.read_u32(info + amgr::info::reply_payload), info);
            release(manager_tag);
        }
    });
}

TEST_F(AudioManager, AHeapTheBlockNamesIsZeroedUsedAndKeptAtShutdown) {
    run_scenario([this] {
        // 163840 bytes, well above the 84972 the default sizes need, so the end of the heap stays
        // unused and can be checked below.
        constexpr uint32_t heap_bytes = 0x28000;
        const uint32_t heap = alloc(heap_bytes);
        // A pattern other than zero, so that the zero read at the heap's end later proves that the
        // manager cleared it.
        ram.fill(heap, heap_bytes, 0x5A);
        set_parameters({{amgr::params::heap_size, heap_bytes, 4}, {amgr::params::heap_address, heap, 4}});
        // Read after the heap and the parameter block are allocated, so neither counts as memory
        // the manager took.
        const uint32_t free_before = free_total();
        load_manager();
        EXPECT_EQ(cell(amgr::state::heap_address), heap);
        EXPECT_EQ(cell(amgr::state::heap_size), heap_bytes);
        EXPECT_EQ(cell16(amgr::state::flags), 0u);
        // The lists, records and DMA buffers came out of it; its unused end was zeroed.
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t list = cell(amgr::state::command_lists + 4 * k);
            EXPECT_GE(list, heap);
            EXPECT_LT(list, heap + heap_bytes);
        }
        EXPECT_EQ(ram.read_u32(heap + heap_bytes - 4), 0u);
        release(manager_tag);
        // Had the shutdown freed the heap it was given, the total would now be higher by at least
        // the size of that heap.
        EXPECT_EQ(free_total(), free_before + 0) << "only the module's own blocks went back";
        EXPECT_EQ(ram.read_u32(heap + heap_bytes - 4), 0u);
    });
}

TEST_F(AudioManager, CallbackListsOfZeroCapacityFromTheBlockLeaveCbckUnacquired) {
    run_scenario([this] {
        // A block that names a voice count but no callback capacities.
        set_parameters({{amgr::params::voices, 12, 2}});
        load_manager();
        // Zero capacities are taken as they stand when a block exists. With both zero no list is
        // needed, and the manager does not acquire CBCK.
        EXPECT_EQ(get(callbacks_tag), 0u);
        EXPECT_EQ(call_slot(manager_, amgr::slot::get_callback_list, {1}).v0, 0u);
        EXPECT_EQ(call_slot(manager_, amgr::slot::get_callback_list, {2}).v0, 0u);
        // Frames run without lists.
        EXPECT_NE(send_to_manager(amgr::message::retrace), 0u);
        release(manager_tag);

        // One capacity alone still makes both lists, the other with no entries.
        set_parameters({{amgr::params::done_capacity, 3, 2}});
        load_manager();
        EXPECT_NE(get(callbacks_tag), 0u);
        const uint32_t built = call_slot(manager_, amgr::slot::get_callback_list, {1}).v0;
        const uint32_t done = call_slot(manager_, amgr::slot::get_callback_list, {2}).v0;
        // The first word of a list is its capacity, so 0 here and 3 below show that each list got
        // its own field of the block.
        EXPECT_EQ(ram.read_u32(built), 0u);
        EXPECT_EQ(ram.read_u32(done), 3u);
        release(manager_tag);
        EXPECT_EQ(get(callbacks_tag), 0u);
    });
}

TEST_F(AudioManager, ReverbParametersGoThroughTheSynthesizerOnlyInsideEightByEight) {
    run_scenario([this] {
        load_manager();
        const uint32_t effect = cell(amgr::state::effect);
        EXPECT_EQ(call_slot(manager_, amgr::slot::get_fx_word).v0, ram.read_u32(effect));
        // Takes signed indices so that negative ones can be tried; the cast passes -1 to the guest
        // as 0xFFFFFFFF.
        const auto word_at = [&](int32_t section, int32_t parameter) {
            return call_slot(manager_, amgr::slot::get_fx_param_word,
                             {static_cast<uint32_t>(section), static_cast<uint32_t>(parameter)})
                .v0;
        };
        // The words start 8 bytes into the effect record, with 8 parameters of 4 bytes for each
        // section. Section 2, parameter 5 is at 8 + 64 + 20 = 92.
        EXPECT_EQ(word_at(2, 5), ram.read_u32(effect + 8 + 32 * 2 + 4 * 5));
        for (const auto& [section, parameter] :
             std::vector<std::pair<int32_t, int32_t>>{{8, 0}, {0, 8}, {-1, 0}, {0, -1}}) {
            // Each index has to be checked by itself. Parameter 8 of section 0 would work out to
            // the address of parameter 0 of section 1, a valid place, yet the answer must be all
            // ones.
            EXPECT_EQ(word_at(section, parameter), 0xFFFFFFFFu) << section << " " << parameter;
        }
        // Out of range: the effect record does not change. In range: the section's delay
        // line takes the value (parameter 2 of a section is its feedback coefficient).
        const std::vector<uint8_t> before = ram.read_bytes(effect, 0x40);
        const uint32_t delays = ram.read_u32(effect + al::fx_record::delay);
        const std::vector<uint8_t> delays_before = ram.read_bytes(delays, 0x100);
        for (const auto& [section, parameter] :
             std::vector<std::pair<int32_t, int32_t>>{{8, 0}, {0, -1}, {-3, 2}, {1, 8}}) {
            call_slot(manager_, amgr::slot::set_fx_param,
                      {static_cast<uint32_t>(section), static_cast<uint32_t>(parameter), 1234});
        }
        EXPECT_EQ(ram.read_bytes(effect, 0x40), before);
        EXPECT_EQ(ram.read_bytes(delays, 0x100), delays_before);
        call_slot(manager_, amgr::slot::set_fx_param, {1, 2, 4321});
        // Section 1 is the second delay record, hence one record size past the start. The
        // coefficient is a halfword, and 4321 fits it unchanged.
        EXPECT_EQ(ram.read_u16(delays + al::delay_record::size + al::delay_record::fbcoef), 4321u)
            << "parameter 2 of section 1 is its feedback coefficient";
        release(manager_tag);
    });
}

TEST_F(AudioManager, ThreadAnswersEachRetraceWithOneFrameOfTheRightLength) {
    run_scenario([this] {
        load_manager();
        // The three output records and two command lists are read once, so that the steps can name
        // them by index while the manager rotates through them.
        const uint32_t records[3] = {cell(amgr::state::output_records), cell(amgr::state::output_records + 4),
                                     cell(amgr::state::output_records + 8)};
        const uint32_t lists[2] = {cell(amgr::state::command_lists), cell(amgr::state::command_lists + 4)};
        // Drops what the load itself recorded, so the counts below cover only the steps.
        neighbours().perf_events.clear();
        neighbours().profiling_pauses.clear();

        // The steps depend on each other, since the frame counter, the next list and the last
        // output record carry over. The message must be 1, 4 or 10, the types for which SetUp
        // fills in a message record.
        struct Step {
            const char* what;
            int16_t message;
            uint32_t queued; // stereo frames still queued for output
            int32_t commands;
            bool halt_first;
            // Expected:
            bool task;
            int32_t samples;  // of the frame built (0: none built)
            int record;       // its output record
            int list;         // its command list
            int queued_record; // the record handed to the output first (-1: none)
            uint32_t counter; // the frame counter afterwards
        };
        // A frame is 368 + 272 minus the frames still queued, held at 352 or more: 272 queued
        // gives 368, and 400 would give 240, so 352. The output record is the counter modulo 3.
        // The list changes only after a frame that sent a task, so the empty frame and the one
        // after it both use list 0, and both queue record 0.
        const Step steps[] = {
            {"first retrace: nothing queued, no previous buffer", 1, 0, 3, false, true, 640, 0, 0, -1, 1},
            {"at the target", 1, 272, 2, false, true, 368, 1, 1, 0, 2},
            {"a pre-NMI message does nothing", 4, 0, 2, false, false, 0, 0, 0, -1, 2},
            {"above the target: the minimum", 1, 400, 2, false, true, 352, 2, 0, 1, 3},
            {"far above: negative as a halfword, the minimum", 1, 700, 2, false, true, 352, 0, 1, 2, 4},
            {"an empty frame sends no task and queues the same record next", 1, 0, 0, false, false, 640, 1, 0, 0, 5},
            {"after it", 1, 0, 1, false, true, 640, 2, 0, 0, 6},
            {"halted: nothing", 1, 0, 2, true, false, 0, 0, 0, -1, 6},
            {"halted: a quit is ignored too", 10, 0, 2, false, false, 0, 0, 0, -1, 6},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            if (s.halt_first) {
                call_slot(manager_, amgr::slot::halt);
            }
            neighbours().frames.clear();
            neighbours().queued_buffers.clear();
            neighbours().frames_remaining = s.queued;
            neighbours().commands_to_write = s.commands;
            const size_t events_before = neighbours().perf_events.size();
            const uint32_t task = send_to_manager(s.message);
            EXPECT_EQ(task != 0, s.task);
            EXPECT_EQ(cell(amgr::state::frame_counter), s.counter);
            // No frame is expected for a pre-NMI message or while halted. The pre-NMI message
            // still logs one event, but a halted manager logs none.
            if (s.samples == 0) {
                EXPECT_TRUE(neighbours().frames.empty());
                EXPECT_EQ(neighbours().perf_events.size(), events_before + (s.message == 4 ? 1 : 0));
                continue;
            }
            ASSERT_EQ(neighbours().frames.size(), 1u);
            const auto& frame = neighbours().frames[0];
            EXPECT_EQ(frame.samples, s.samples);
            EXPECT_EQ(frame.list, lists[s.list]);
            const uint32_t info = records[s.record];
            // The synthesizer gets a physical address: the mask strips the segment bits, turning
            // 0x80123450 into 0x00123450.
            EXPECT_EQ(frame.output, ram.read_u32(info + amgr::info::samples) & 0x1FFFFFFFu);
            EXPECT_EQ(ram.read_u16(info + amgr::info::sample_count), static_cast<uint16_t>(s.samples));
            if (s.queued_record < 0) {
                EXPECT_TRUE(neighbours().queued_buffers.empty());
            } else {
                ASSERT_EQ(neighbours().queued_buffers.size(), 1u);
                const uint32_t previous = records[s.queued_record];
                // A stereo frame of 16-bit samples takes 4 bytes, so the 640 frames of the first
                // step are queued by the second as 2560 bytes.
                EXPECT_EQ(neighbours().queued_buffers[0].first,
                          4u * ram.read_u16(previous + amgr::info::sample_count));
            }
            const std::vector<uint32_t> events(neighbours().perf_events.begin() + static_cast<long>(events_before),
                                               neighbours().perf_events.end());
            // Event 41 is logged for every frame that is built, and 44 follows only when the frame
            // sends a task.
            EXPECT_EQ(events, s.task ? (std::vector<uint32_t>{41, 44}) : (std::vector<uint32_t>{41}));
            if (!s.task) {
                continue;
            }
            // The scheduler receives a pointer into the middle of the output record, not to its
            // start. The offsets in the table below count from the start.
            EXPECT_EQ(task, info + amgr::info::task);
            // The fields that vary by step are the command list at 0x48 and its length at 0x4C, 8
            // bytes a command, so 3 commands make 24. The last two words say where the reply goes:
            // the manager's own queue and the message inside this record.
            const std::pair<uint32_t, uint32_t> fields[] = {
                {0x08, 0},          {0x10, 1},          {0x18, 2},      {0x1C, 0},      {0x20, amgr::task::boot_code_address},
                {0x24, 0xD0},       {0x28, amgr::task::microcode_address}, {0x2C, 0},     {0x30, amgr::task::microcode_data_address}, {0x34, 0x800},
                {0x38, 0},          {0x3C, 0},          {0x40, 0},      {0x44, 0},      {0x48, lists[s.list]},
                {0x4C, 8u * static_cast<uint32_t>(s.commands)}, {0x50, 0}, {0x54, 0},
                {0x58, manager_cell(amgr::state::reply_queue)}, {0x5C, info + 0x60}};
            for (const auto& [offset, value] : fields) {
                EXPECT_EQ(ram.read_u32(info + offset), value) << std::hex << offset;
            }
        }
        // Profiling pauses around each frame's work, resumed on both ways out.
        for (size_t k = 0; k + 1 < neighbours().profiling_pauses.size(); k += 2) {
            EXPECT_EQ(neighbours().profiling_pauses[k], 1u);
            EXPECT_EQ(neighbours().profiling_pauses[k + 1], 0u);
        }
        // Six of the nine steps build a frame, the empty one included, and each adds a pause and a
        // resume. The pre-NMI message and the two halted steps add nothing.
        EXPECT_EQ(neighbours().profiling_pauses.size(), 12u);
        release(manager_tag);
    });
}

// Puts a spy in place of CBCK, so a test sees which list calls the manager makes, in what order
// and with what arguments, without real lists behind them.
class SpiedCallbacks : public AudioManager {
protected:
    SpiedCallbacks() : AudioManager({callbacks_tag}) {}
    void SetUp() override {
        AudioManager::SetUp();
        // The spy's lists: a distinct made-up address per capacity.
        spy_behaviours()[{callbacks_tag, game::engine::callback_lists::slot::create}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 0x80700000u + game::kit::Arguments(rdram, ctx).word(0));
        };
    }
    // Every run call so far, as pairs of the list and the second argument, in call order. The
    // record is not cleared between frames, so expectations have to include the earlier runs.
    std::vector<std::pair<uint32_t, uint32_t>> runs() const {
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (const SpyCall& c : calls_to(callbacks_tag, game::engine::callback_lists::slot::run)) {
            found.emplace_back(c.word(0), c.word(1));
        }
        return found;
    }
};

TEST_F(SpiedCallbacks, ListsAreMadeRunAfterEachFrameAndDestroyedThroughCbcksSlots) {
    run_scenario([this] {
        set_parameters({{amgr::params::built_capacity, 4, 2}, {amgr::params::done_capacity, 6, 2}});
        load_manager();
        const std::vector<SpyCall> created = calls_to(callbacks_tag, game::engine::callback_lists::slot::create);
        ASSERT_EQ(created.size(), 2u);
        EXPECT_EQ(created[0].word(0), 4u) << "frame-built first";
        EXPECT_EQ(created[1].word(0), 6u);
        constexpr uint32_t built = 0x80700004u, done = 0x80700006u;
        EXPECT_EQ(call_slot(manager_, amgr::slot::get_callback_list, {1}).v0, built);
        EXPECT_EQ(call_slot(manager_, amgr::slot::get_callback_list, {2}).v0, done);

        // A frame with a task: the built list before the reply is awaited, the done list after.
        EXPECT_NE(send_to_manager(amgr::message::retrace), 0u);
        using Runs = std::vector<std::pair<uint32_t, uint32_t>>;
        // Both entries are there already, because posting the reply wakes the manager's thread,
        // which outranks the game thread and runs the done list before send_to_manager returns.
        EXPECT_EQ(runs(), (Runs{{built, 0}, {done, 0}}));
        // An empty frame still runs both; a pre-NMI message runs none.
        neighbours().commands_to_write = 0;
        EXPECT_EQ(send_to_manager(amgr::message::retrace), 0u);
        EXPECT_EQ(send_to_manager(amgr::message::pre_nmi), 0u);
        EXPECT_EQ(runs(), (Runs{{built, 0}, {done, 0}, {built, 0}, {done, 0}}));

        release(manager_tag);
        const std::vector<SpyCall> destroyed = calls_to(callbacks_tag, game::engine::callback_lists::slot::destroy);
        ASSERT_EQ(destroyed.size(), 2u);
        EXPECT_EQ(destroyed[0].word(0), built);
        EXPECT_EQ(destroyed[1].word(0), done);
    });
}

TEST_F(AudioManager, QuitMessageEndsTheThreadAndClosesTheSynthesizer) {
    run_scenario([this] {
        load_manager();
        // One answered retrace first shows that the thread is alive, so the silence after the quit
        // message can be put down to the quit.
        EXPECT_NE(send_to_manager(amgr::message::retrace), 0u);
        EXPECT_NE(ram.read_u32(al::alGlobals), 0u);
        EXPECT_EQ(send_to_manager(amgr::message::quit), 0u);
        EXPECT_EQ(ram.read_u32(al::alGlobals), 0u) << "the thread closed the synthesizer on its way out";
        // Nothing answers further retraces.
        neighbours().frames.clear();
        // Sent directly and without blocking, since no thread receives from this queue any more
        // and the message simply stays there.
        game::kit::GuestCall(rdram(), &ctx_)
            .word(manager_cell(amgr::state::frame_queue))
            .word(message_record(amgr::message::retrace))
            .signed_word(pallix::OS_MESG_NOBLOCK)
            .call(osSendMesg_trelic);
        EXPECT_TRUE(neighbours().frames.empty());
    });
}

/// The scheduler's part in the shutdown test, on a guest thread below the game thread's
/// priority (so it runs only while the game thread waits): it takes the one task from the
/// command queue and answers it.
std::atomic<bool>& task_answered() {
    static std::atomic<bool> answered{false};
    return answered;
}
// A guest address the host function is registered under, so that osCreateThread can start it. It
// must stay clear of the game thread's entry at 0x807FFF00 and of the word at 0x807FFDF0 that
// receives the message.
constexpr uint32_t answering_entry_address = 0x807FFE00u;
void answering_scheduler_entry(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t received = 0x807FFDF0u;
    game::kit::GuestCall(rdram, ctx)
        .word(neighbours().command_queue)
        .word(received)
        .signed_word(pallix::OS_MESG_BLOCK)
        .call(osRecvMesg_trelic);
    // The message is the task's address inside its output record; going back by the task's offset
    // gives the record, from which the reply fields are counted.
    const uint32_t info = game::kit::guest_word(rdram, received) - amgr::info::task;
    // Set before the reply is sent. The reply wakes threads of higher priority at once, and the
    // game thread could test the flag before this thread runs again.
    task_answered() = true;
    game::kit::GuestCall(rdram, ctx)
        .word(game::kit::guest_word(rdram, info + amgr::task::reply_queue))
        .word(game::kit::guest_word(rdram, info + amgr::task::reply_message))
        .signed_word(pallix::OS_MESG_BLOCK)
        .call(osSendMesg_trelic);
    // Parked: nothing else comes.
    game::kit::GuestCall(rdram, ctx)
        .word(neighbours().command_queue)
        .word(received)
        .signed_word(pallix::OS_MESG_BLOCK)
        .call(osRecvMesg_trelic);
}

TEST_F(AudioManager, AShutdownWaitsForTheReplyToTheTaskTheSchedulerStillHolds) {
    run_scenario([this] {
        load_manager();
        trelic::overlays::add_loaded_function(answering_entry_address, answering_scheduler_entry);
        const uint32_t thread = alloc(0x1B0);
        // The stack grows down, so the thread starts at the upper end, less 16 bytes for the
        // argument area a called function may write to.
        const uint32_t stack_top = alloc(0x4000) + 0x4000 - 16;
        game::kit::GuestCall(rdram(), &ctx_)
            .word(thread)
            .signed_word(7)
            .word(answering_entry_address)
            .word(0)
            .word(stack_top)
            .signed_word(game_thread_priority - 5)
            .call(osCreateThread_trelic);
        game::kit::GuestCall(rdram(), &ctx_).word(thread).call(osStartThread_trelic);

        // A retrace: the manager's thread sends its frame's task and waits for the reply,
        // which the scheduler has not sent yet.
        game::kit::GuestCall(rdram(), &ctx_)
            .word(manager_cell(amgr::state::frame_queue))
            .word(message_record(amgr::message::retrace))
            .signed_word(pallix::OS_MESG_BLOCK)
            .call(osSendMesg_trelic);
        // A blocked thread's record names the queue it waits on, so this proves that the manager
        // has sent its task and is waiting for the reply before the shutdown begins.
        EXPECT_EQ(ram.read_u32(manager_cell(amgr::state::thread) + offsetof(pallix::OSThread, queue)),
                  manager_cell(amgr::state::reply_queue));
        EXPECT_FALSE(task_answered());
        // Read after the helper thread's record and stack are allocated, so the rise checked at
        // the end comes from the release alone.
        const uint32_t free_before = free_total();
        release(manager_tag);
        EXPECT_TRUE(task_answered()) << "the shutdown freed the task's heap before its reply came";
        EXPECT_GT(free_total(), free_before) << "and then gave the heap back";
    });
}

} // namespace
} // namespace audio_manager_test
} // namespace engine_test
