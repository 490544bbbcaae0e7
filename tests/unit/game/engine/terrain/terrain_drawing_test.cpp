// The terrain's drawing: the far and near passes over a frame's visible cells, the
// per-cell step, the culling of pieces and placements (sub-cells, view sphere, sector
// tables read with the module's angle constants), the level choice and the hand-over
// to the sort lists, and the part walks of placed models, seen through the spies in
// the matrix, render-state, channel, sort and model slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/math/fixed_matrices.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/model_records.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/game_globals.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/render_core/render_state.h"
#include "terrain_world.h"

namespace engine_test {
namespace terrain_drawing_test {
namespace {

namespace terr = game::engine::terrain;
namespace st = terr::state;
namespace mdl = game::engine::model_records;
namespace fmtx = game::engine::float_matrices::slot;
namespace imtx = game::engine::fixed_matrices::slot;
namespace stat = game::engine::render_state::slot;
namespace globals = game::main_segment;
using namespace synthetic_rom::terrain;
using game::kit::Arguments;

constexpr uint32_t terr_tag = four_cc("TERR");
constexpr uint32_t model_tag = four_cc("QZMD");
// With grid_cells at 3 the terrain covers 0 to 60 on both ground axes. Cells are numbered row by
// row with x running fastest, so cell 5 is ix 2, iy 1, centred at (50, 30), and cell 7 is ix 1, iy
// 2, centred at (30, 50).
constexpr float cell_size = 20.0f;
// The split key after a far pass is expected to be the negative of this height, -45.
constexpr float cell_height = 45.0f;
constexpr uint8_t grid_cells = 3;
/// The sphere test of the channel spy fails for this radius.
constexpr float hidden_radius = 13.0f;

// One part of a model level. The tests fill it positionally, so the order of the fields matters:
// {1, 0, 0, 2} is a part at depth 1 with two surfaces, and {0, 0, 1} one with the object matrix
// byte set.
struct TestPart {
    uint8_t depth = 0;
    // In these tests, value 1 leaves the part undrawn but still pushed by the billboard walk, and
    // value 3 also keeps it out of the matrix hierarchy, so nothing is pushed for it.
    uint8_t flags = 0;
    uint8_t object_matrix = 0;
    uint8_t surfaces = 1;
};

struct TestLevel {
    std::vector<TestPart> parts;
    bool billboard = false;
};

/// A model as the walk reads it.
struct TestModel {
    // The nested braces give one level that holds one default part with one surface, so an empty
    // TestModel still yields exactly one push, one draw and one pop.
    std::vector<TestLevel> levels = {{{{}}}};
    uint8_t flags = 0;
    uint8_t near_levels = 0;
    // Any nonzero value makes the model count as flagged for the hide_flagged_models switch; the
    // tests use the address of a small cleared block.
    uint32_t extra = 0;
    float scale = 4.0f;
};

/// The 40-byte sector table holding 64 five-bit entries, most significant bit first.
std::array<uint8_t, 40> sector_table(const std::array<uint8_t, 64>& entries) {
    // Entry k occupies bits 5k to 5k + 4, counted from the top bit of byte 0, so 64 entries fill
    // exactly 320 bits, or 40 bytes. For example, entry 1 with value 1 sets bit 9, which is mask
    // 0x40 in byte 1.
    std::array<uint8_t, 40> table{};
    for (uint32_t k = 0; k < 64; ++k) {
        for (uint32_t b = 0; b < 5; ++b) {
            if ((entries[k] >> (4 - b)) & 1) {
                const uint32_t bit = 5 * k + b;
                table[bit / 8] = static_cast<uint8_t>(table[bit / 8] | (0x80u >> (bit % 8)));
            }
        }
    }
    return table;
}

// Fixture that loads the terrain module with a 3 by 3 terrain, puts spies behind the slots the
// drawing calls, and builds models and placements directly in guest memory. Tests run a function
// of the module, then read back the recorded spy calls. The name maps at the end turn guest
// addresses into short labels such as "push 0 1", so a whole walk can be compared as a list of
// strings.
class TerrainDrawing : public TerrainWorld {
protected:
    // The order counts here: the files must be in place before reinstall, and the behaviours
    // before the module and the terrain are acquired. The call log is cleared last, so tests see
    // none of the calls made by the set-up.
    void SetUp() override {
        TerrainWorld::SetUp();
        TerrainLayout blueprint;
        blueprint.min = {0.0f, 0.0f, -5.0f};
        blueprint.max = {cell_size * grid_cells, cell_size * grid_cells, 40.0f};
        blueprint.cells_x = grid_cells;
        blueprint.cells_y = grid_cells;
        blueprint.cell_size = {cell_size, cell_size, cell_height};
        // Cells are appended with x in the inner loop, which is what makes a cell's index iy * 3 +
        // ix throughout the tests.
        for (uint32_t iy = 0; iy < grid_cells; ++iy) {
            for (uint32_t ix = 0; ix < grid_cells; ++ix) {
                // The middle cell has no chunk.
                TerrainCellLayout cell = cell_at(10.0f + cell_size * ix, 10.0f + cell_size * iy, 1.0f, 0);
                cell.present = ix != 1 || iy != 1;
                blueprint.cells.push_back(cell);
            }
        }
        terrains = {terrain_file(blueprint)};
        chunks = {chunk_file(small_chunk())};
        // Four model assets of 16 zero bytes give ids 0 to 3 something to load. The bytes are not
        // used as a model, because the load spy below hands out the records built by make_model
        // instead.
        models = std::vector<module_test::ModuleSlot>(4, std::vector<uint8_t>(16, 0));
        reinstall();
        auto& behave = spy_behaviours();
        // Answers a model load with the guest record registered for that location. A model that
        // make_model has not built gets 0, which is how a test obtains a model that is not loaded.
        behave[{model_tag, 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const auto found = models_by_location_.find(Arguments(rdram, ctx).word(0));
            ctx->r2 = found == models_by_location_.end() ? 0 : found->second;
        };
        behave[{model_tag, 2}] = [](uint8_t*, trelic_context*) {};
        // The second argument is the distance key, kept so that tests can check how it was
        // computed. The answer is whatever level the test has chosen, independent of the key.
        behave[{four_cc("MODL"), game::engine::models::slot::select_level}] = [this](uint8_t* rdram,
                                                                                     trelic_context* ctx) {
            level_keys_.push_back(std::bit_cast<float>(Arguments(rdram, ctx).word(1)));
            ctx->r2 = level_choice_;
        };
        // Word 4 is the radius, after the channel and the three centre coordinates. The bit
        // patterns are compared, so a sphere is reported out of view just when its radius is
        // exactly hidden_radius, wherever it stands.
        behave[{four_cc("CHAN"), game::engine::view_channels::slot::sphere_visible}] = [](uint8_t* rdram,
                                                                                               trelic_context* ctx) {
            ctx->r2 = Arguments(rdram, ctx).word(4) == bits(hidden_radius) ? 0 : 1;
        };
        block_ = acquire(terr_tag);
        ASSERT_NE(block_, 0u);
        image_ = image_of(terr_tag, block_);
        terrain_ = acquire_asset(four_cc("QZTR"), 0);
        ASSERT_NE(terrain_, 0u);
        // Gives channel 0 the loaded terrain. Channel 1 is left without one, and several tests use
        // it for the case of a channel with no terrain.
        call_slot(block_, terr::slot::set_channel_terrain, {0, 0});
        channels[0].eye = {1.0f, 2.0f, 30.0f};
        spy_calls().clear();
    }

    // The module's own variables, reached by adding a state offset to the start of the loaded
    // image.
    game::kit::GuestRecord s() { return record(image_); }
    /// Heap memory for a test's records, cleared.
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t address = alloc(bytes);
        for (uint32_t k = 0; k < bytes; ++k) {
            ram.write_u8(address + k, 0);
        }
        return address;
    }
    // Guest address of a 140-byte cell record of the loaded terrain. The index is not checked
    // against the grid.
    uint32_t cell(uint32_t index) { return record(terrain_).u32(terr::terrain_record::cells) + index * 140; }
    // Calls a function by its offset in the module's image, which also reaches functions that are
    // not called through an export slot. The words become the guest arguments in order, floats
    // being passed as their bit patterns.
    game::kit::CallResult run(uint32_t offset, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call = caller();
        for (const uint32_t word : words) {
            call.word(word);
        }
        return call.call(image_ + offset);
    }

    /// The frame's visible cells: (cell index, distance) with every sub-cell visible.
    void set_visible(const std::vector<std::pair<uint32_t, float>>& found) {
        const uint32_t records = s().u32(st::visible_cells);
        for (size_t k = 0; k < found.size(); ++k) {
            test::RecordWriter(ram, records + 16 * static_cast<uint32_t>(k))
                .u32(0, cell(found[k].first))
                .u8(4, 0x0F)
                .u16(6, 0xFFFF)
                .f32(8, found[k].second);
        }
        s().set_u32(st::visible_count, static_cast<uint32_t>(found.size()));
    }

    /// The cells whose matrix the drawing pushed, in order (the camera-relative copy's source).
    std::vector<uint32_t> drawn_cells() {
        std::vector<uint32_t> drawn;
        for (const SpyCall& call : calls_to(four_cc("FMTX"), fmtx::sub_origin)) {
            drawn.push_back(call.word(1));
        }
        return drawn;
    }

    /// Builds the model record that the QZMD load of `id` hands out, and loads it.
    uint32_t make_model(uint16_t id, const TestModel& m) {
        const uint32_t model = zeroed(mdl::model::bytes);
        const auto level_count = static_cast<uint32_t>(m.levels.size());
        const uint32_t levels = zeroed(mdl::level::bytes * level_count);
        test::RecordWriter(ram, model)
            .u32(mdl::model::levels, levels)
            .u8(mdl::model::level_count, static_cast<uint8_t>(level_count))
            .u8(mdl::model::flags, m.flags)
            .u8(mdl::model::near_levels, m.near_levels)
            .f32(mdl::model::bounds_scale, m.scale)
            .u32(mdl::model::extra, m.extra);
        for (uint32_t l = 0; l < level_count; ++l) {
            const TestLevel& level = m.levels[l];
            const auto part_count = static_cast<uint32_t>(level.parts.size());
            const uint32_t parts = zeroed(mdl::part::bytes * part_count);
            for (uint32_t k = 0; k < part_count; ++k) {
                const TestPart& part = level.parts[k];
                // A part without surfaces still gets room for one record, which keeps the
                // allocation from being of size zero.
                const uint32_t surfaces = zeroed(mdl::material::bytes * std::max<uint32_t>(part.surfaces, 1));
                test::RecordWriter(ram, parts + mdl::part::bytes * k)
                    .u32(mdl::part::materials, surfaces)
                    .u8(mdl::part::material_count, part.surfaces)
                    .u8(mdl::part::depth, part.depth)
                    .u8(mdl::part::part_flags, part.flags)
                    .u8(mdl::part::marked, part.object_matrix);
                // Names each surface by part and surface number, so surface 1 of part 2 is "draw
                // 2.1". The level is not in the name, so surfaces of different levels can share
                // one.
                for (uint32_t n = 0; n < part.surfaces; ++n) {
                    surface_names_[surfaces + mdl::material::bytes * n] =
                        "draw " + std::to_string(k) + "." + std::to_string(n);
                }
            }
            test::RecordWriter(ram, levels + mdl::level::bytes * l)
                .u32(mdl::level::parts, parts)
                .u8(mdl::level::part_count, static_cast<uint8_t>(part_count))
                .u8(mdl::level::facing, level.billboard ? 1 : 0);
        }
        // The record has to be registered before the asset is acquired, because the load spy looks
        // it up by location during that call. Registering an id again replaces the earlier record,
        // but that takes effect only when the model is loaded anew.
        models_by_location_[call(qzAssetGetLocation, {model_tag, id})] = model;
        EXPECT_EQ(acquire_asset(model_tag, id), model);
        return model;
    }

    /// A placement of model `id` in cell `index` with `parts` part matrices, each filled
    /// with its own pattern.
    uint32_t make_placement(uint16_t id, uint32_t index, uint32_t parts = 1) {
        const uint32_t p = zeroed(terr::terrain_placement::bytes);
        const uint32_t matrices = zeroed(64 * parts);
        // The top byte of each word holds the part number plus one and the low bits the word's
        // index. Word 1 of part 1 is k = 17, stored as 0x02000011, from which matrix_name_by_value
        // recovers part 1.
        for (uint32_t k = 0; k < 16 * parts; ++k) {
            ram.write_u32(matrices + 4 * k, 0x01000000u * (k / 16 + 1) + k);
        }
        test::RecordWriter(ram, p)
            .u16(terr::terrain_placement::model_id, id)
            .u32(terr::terrain_placement::part_matrices, matrices)
            .f32(terr::terrain_placement::sphere_radius, 2.0f)
            .u16(terr::terrain_placement::sub_cell_mask, 0xFFFF)
            .u32(terr::terrain_placement::draw_cell, cell(index))
            .f32(terr::terrain_placement::scale_xy, 2.0f);
        // Remembers the array's start and its number of matrices, so that matrix_name can turn an
        // address inside it into a part number.
        matrices_[matrices] = parts;
        return p;
    }

    /// The walk's matrix pushes, pops and surface draws, in order.
    std::vector<std::string> walk() {
        std::vector<std::string> steps;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == four_cc("IMTX") && call.slot == imtx::emit_address) {
                steps.push_back("push " + matrix_name(call.word(0)) + " " + std::to_string(call.word(1)));
            } else if (call.tag == four_cc("IMTX") && call.slot == imtx::emit) {
                steps.push_back("copy " + matrix_name_by_value(call.word(1)));
            } else if (call.tag == four_cc("FMTX") && call.slot == fmtx::pop) {
                steps.push_back("pop");
            } else if (call.tag == four_cc("STAT") && call.slot == stat::apply) {
                steps.push_back(surface_names_.count(call.word(0)) ? surface_names_[call.word(0)] : "draw ?");
            } else if (call.tag == four_cc("STAT") && call.slot == stat::set_reflection) {
                steps.push_back("object");
            }
        }
        return steps;
    }

    // The state cell holds the address of the sort list, and it is that address which add_item is
    // expected to receive as its first argument.
    uint32_t sort_list(uint32_t cell_offset) { return s().u32(cell_offset); }

    uint32_t block_ = 0;
    uint32_t image_ = 0;
    uint32_t terrain_ = 0;
    // The level that the select_level spy returns. A value of 255 stands for no level, and the
    // placement is then not drawn.
    uint32_t level_choice_ = 0;
    std::vector<float> level_keys_;

private:
    // Accepts only an address that falls exactly on a 64-byte matrix within a registered array.
    // Anything else gives "?", so a wrong pointer makes the comparison of the steps fail visibly.
    std::string matrix_name(uint32_t address) {
        for (const auto& [matrices, count] : matrices_) {
            if (address >= matrices && address < matrices + 64 * count && (address - matrices) % 64 == 0) {
                return std::to_string((address - matrices) / 64);
            }
        }
        return "?";
    }
    /// A matrix passed by value is named by its second word's pattern (part k + 1 in the
    /// top byte), which the billboard turn leaves alone.
    static std::string matrix_name_by_value(uint32_t second_word) { return std::to_string((second_word >> 24) - 1); }

    // Keyed by the location that qzAssetGetLocation gives for the model, since the load spy
    // receives the location and not the id.
    std::map<uint32_t, uint32_t> models_by_location_;
    std::map<uint32_t, std::string> surface_names_;
    // Maps the address of a placement's first part matrix to its number of matrices.
    std::map<uint32_t, uint32_t> matrices_;
};

// ---- The passes -----------------------------------------------------------------------

TEST_F(TerrainDrawing, TheFarPassDrawsEveryVisibleCellAndMarksItsOwn) {
    // A cell left from an earlier frame keeps its mark; cell 4 has no chunk.
    s().set_u8(st::cell_in_far_pass + 8, 7);
    // All distances below are under 1000, so with this old value as the split they would be left
    // to the near pass. That they are drawn shows that the far pass resets the split to 0 before
    // it compares.
    s().set_f32(st::near_split_distance, 1000.0f);
    // Cell 5 lies exactly at the new split of 0 and still belongs to the far pass. The expected
    // order is that of the list, not that of the distances.
    set_visible({{0, 30.0f}, {4, 10.0f}, {5, 0.0f}, {2, 500.0f}});
    EXPECT_EQ(s().f32(st::split_key), -2468.75f) << "the image's value before the first far pass";
    run(terr::qzTerrDrawFarPass_offset, {0});
    EXPECT_EQ(s().f32(st::near_split_distance), 0.0f);
    EXPECT_EQ(drawn_cells(), (std::vector<uint32_t>{cell(0), cell(5), cell(2)}));
    // Cell 4 is marked although it has no chunk and was not drawn, so the mark records which pass
    // a cell went to and not whether anything was drawn.
    for (const uint32_t index : {0u, 4u, 5u, 2u}) {
        EXPECT_EQ(s().u8(st::cell_in_far_pass + index), 1u) << index;
    }
    EXPECT_EQ(s().u8(st::cell_in_far_pass + 8), 7u);
    EXPECT_EQ(s().f32(st::split_key), 0.0f - cell_height);
    // Every cell went to the far pass: the near pass has nothing left.
    spy_calls().clear();
    run(terr::qzTerrDrawNearPass_offset, {0});
    EXPECT_TRUE(spy_calls().empty());

    // A distance below the split (here a negative one) is left to the near pass; a
    // channel without a terrain is not drawn at all.
    set_visible({{3, -1.0f}});
    run(terr::qzTerrDrawFarPass_offset, {0});
    EXPECT_EQ(s().u8(st::cell_in_far_pass + 3), 0u);
    // A cell index past the mark table's room (a grid larger than the game's) is drawn
    // but not marked: the cells after the table stay as they were.
    // Cell index 1100 would mark the byte at 0xFBEC, inside the module's cells.
    const uint32_t far_cells = zeroed(1200 * 140);
    // The address lies 1100 cells past the first cell, so the index worked out from it is 1100.
    // The two assertions make sure that it falls inside the block just allocated and does not
    // touch other data.
    const uint32_t beyond = cell(0) + 1100 * 140;
    ASSERT_GE(beyond, far_cells);
    ASSERT_LE(beyond + 140, far_cells + 1200 * 140);
    // Borrows the chunk of cell 0. Without a chunk the cell would be skipped, as cell 4 was, and
    // drawn_cells could not show that it was drawn.
    test::RecordWriter(ram, beyond).u32(terr::terrain_cell::chunk, record(cell(0)).u32(terr::terrain_cell::chunk));
    const uint32_t records = s().u32(st::visible_cells);
    // Fills in a normal record first and then overwrites its cell address, because set_visible can
    // only name cells by index.
    set_visible({{0, 1.0f}});
    ram.write_u32(records, beyond);
    std::vector<uint32_t> after_table;
    // Takes a copy of the module's variables from 1028 bytes past the start of the mark table to
    // the end of its cleared data. Addresses are rounded down to a multiple of four, since the
    // table need not start on a word. The second loop walks the same addresses and compares them.
    for (uint32_t at = st::cell_in_far_pass + 1028; at < st::bss_end; at += 4) {
        after_table.push_back(s().u32(at & ~3u));
    }
    spy_calls().clear();
    run(terr::qzTerrDrawFarPass_offset, {0});
    EXPECT_EQ(drawn_cells(), std::vector<uint32_t>{beyond});
    for (uint32_t k = 0, at = st::cell_in_far_pass + 1028; at < st::bss_end; at += 4, ++k) {
        EXPECT_EQ(s().u32(at & ~3u), after_table[k]) << std::hex << at;
    }
    spy_calls().clear();
    // Channel 1 has no terrain. The value 5 is set beforehand so that an unchanged split key can
    // be told from one written by the pass.
    s().set_f32(st::split_key, 5.0f);
    run(terr::qzTerrDrawFarPass_offset, {1});
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(s().f32(st::split_key), 5.0f);
}

TEST_F(TerrainDrawing, TheNearPassDrawsCellsStrictlyNearerThanTheSplit) {
    s().set_f32(st::near_split_distance, 50.0f);
    // The list covers both sides of the split and the split itself. Cell 2 at exactly 50 is not
    // nearer, and the NaN of cell 6 fails the comparison as any ordered comparison with NaN does,
    // so only cells 0 and 7 remain.
    set_visible({{0, 30.0f}, {2, 50.0f}, {3, 70.0f}, {6, std::nanf("")}, {7, 49.5f}});
    run(terr::qzTerrDrawNearPass_offset, {0});
    EXPECT_EQ(drawn_cells(), (std::vector<uint32_t>{cell(0), cell(7)}));
    EXPECT_TRUE(calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::clear_depth).empty());
}

TEST_F(TerrainDrawing, ANearPassSetUpClearsDepthAndInstallsTheNearProjectionOnce) {
    s().set_u32(st::near_pass_setup, 1);
    // Left, right, bottom, top, near and far in the order set_frustum takes them after the
    // channel. They are stored as bit patterns and compared as such, so the check is exact.
    const uint32_t words[] = {bits(-2.0f), bits(2.0f), bits(-1.5f), bits(1.5f), bits(0.25f), bits(90.0f)};
    for (uint32_t k = 0; k < 6; ++k) {
        s().set_u32(st::near_projection + 4 * k, words[k]);
    }
    uint32_t frustum[7] = {};
    // The frustum call takes seven words, more than the four argument registers hold, so the
    // behaviour reads them all through Arguments while the call is being made.
    spy_behaviours()[{four_cc("CHAN"), game::engine::view_channels::slot::set_frustum}] =
        [&frustum](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            for (int k = 0; k < 7; ++k) {
                frustum[k] = args.word(k);
            }
        };
    run(terr::qzTerrDrawNearPass_offset, {1});
    std::vector<std::pair<uint32_t, uint32_t>> order;
    // The pass runs on channel 1, which has no terrain, so no cell drawing mixes into the list.
    // Comparing the complete sequence also shows that no other spied call is made.
    for (const SpyCall& call : spy_calls()) {
        order.emplace_back(call.tag, call.slot);
    }
    namespace chan = game::engine::view_channels;
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {four_cc("STAT"), stat::set_fog},
        {four_cc("STAT"), stat::begin_frame},
        {four_cc("GMGR"), game::engine::graphics_manager::slot::clear_depth},
        {four_cc("CHAN"), chan::slot::set_frustum},
        {four_cc("CHAN"), chan::slot::get},
        {four_cc("FMTX"), fmtx::set_projection}};
    EXPECT_EQ(order, expected);
    const SpyCall fog = calls_to(four_cc("STAT"), stat::set_fog)[0];
    EXPECT_EQ(fog.f12, 0.0f);
    EXPECT_EQ(fog.f14, 0.0f);
    EXPECT_EQ(frustum[0], 1u);
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(frustum[k + 1], words[k]) << k;
    }
    // Word 2 is the buffer that the channel's projection is fetched into. The next check requires
    // that same buffer to go to set_projection, which ties the two calls together.
    const SpyCall get = calls_to(four_cc("CHAN"), chan::slot::get)[0];
    EXPECT_EQ(get.word(0), 1u);
    EXPECT_EQ(get.word(1), chan::key::projection);
    EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx::set_projection)[0].word(0), get.word(2));
    // The set-up clears its own request, so the second run below makes no calls until the flag is
    // set again.
    EXPECT_EQ(s().u32(st::near_pass_setup), 0u);
    spy_calls().clear();
    run(terr::qzTerrDrawNearPass_offset, {1});
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(TerrainDrawing, ACellPushesItsMatrixAroundWhatTheSwitchesLeaveToDraw) {
    set_visible({{0, 30.0f}, {1, 30.0f}});
    call_slot(block_, terr::slot::set_sector_culling, {0});
    // The matrix is loaded and popped in both rounds. The switches remove only what lies between
    // the two, so the matrix stack stays balanced even when a cell has nothing to draw.
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        // These two switches are plain words kept in the export table itself, so they are written
        // in place and not set through a call. The value 9 shows that any nonzero word counts as
        // on.
        ram.write_u32(game::kit::export_slot(rdram(), block_, terr::slot::skip_pieces), skip ? 1 : 0);
        ram.write_u32(game::kit::export_slot(rdram(), block_, terr::slot::skip_placements), skip ? 9 : 0);
        spy_calls().clear();
        run(terr::qzTerrDrawFarPass_offset, {0});
        std::vector<std::string> steps;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == four_cc("FMTX") && call.slot == fmtx::load) {
                steps.push_back("load " + std::to_string(call.word(1)));
            } else if (call.tag == four_cc("FMTX") && call.slot == fmtx::pop) {
                steps.push_back("pop");
            } else if (call.tag == four_cc("STAT") && call.slot == stat::apply) {
                steps.push_back("piece");
            }
        }
        const std::vector<std::string> drawn = {"load 1", "piece", "pop", "load 1", "piece", "pop"};
        const std::vector<std::string> bare = {"load 1", "pop", "load 1", "pop"};
        EXPECT_EQ(steps, skip ? bare : drawn);
        // The matrix loaded is the camera-relative copy of the cell's own.
        const auto relative = calls_to(four_cc("FMTX"), fmtx::sub_origin);
        const auto loads = calls_to(four_cc("FMTX"), fmtx::load);
        ASSERT_EQ(loads.size(), 2u);
        EXPECT_EQ(loads[0].word(0), relative[0].word(0));
    }
}

TEST_F(TerrainDrawing, TheSwitchSlotsKeepAnyWordUntilTheModuleReloads) {
    // The values include words with high bits set, which would come back changed if the slots
    // reduced them to 0 or 1. Storing the complement in the second switch shows that the two do
    // not share a word.
    for (const uint32_t value : {1u, 0x80000001u, 0u, 0xDEADBEEFu}) {
        call_slot(block_, terr::slot::set_sector_culling, {value});
        call_slot(block_, terr::slot::set_solo_selected, {~value});
        EXPECT_EQ(call_slot(block_, terr::slot::get_sector_culling).v0, value);
        EXPECT_EQ(call_slot(block_, terr::slot::get_solo_selected).v0, ~value);
    }
    release_asset(four_cc("QZTR"), 0);
    release(terr_tag);
    // Takes up memory between the release and the reload, so that the module comes back at another
    // address. The assertion on the new address confirms it, and the zeros read afterwards then
    // belong to a fresh image.
    ASSERT_NE(alloc(0x100), 0u);
    const uint32_t again = acquire(terr_tag);
    ASSERT_NE(again, block_);
    EXPECT_EQ(call_slot(again, terr::slot::get_sector_culling).v0, 0u);
    EXPECT_EQ(call_slot(again, terr::slot::get_solo_selected).v0, 0u);
}

// ---- Pieces ---------------------------------------------------------------------------

TEST_F(TerrainDrawing, PiecesAreCulledBySubCellsAndSphereAndMarkTheSelectedOne) {
    struct Piece {
        uint16_t mask;
        float radius;
        bool drawn;
    };
    // Tested against the visible mask 0x80F1. The first piece shares bit 15 with it. The second
    // has only bit 8, which is clear in the mask, so it is dropped before the sphere test. The
    // third shares bits but fails the sphere test, and the fourth shares bit 0.
    const Piece table[] = {
        {0x8000, 2.0f, true}, {0x0100, 2.0f, false}, {0x8001, hidden_radius, false}, {0x0001, 2.0f, true}};
    const uint32_t pieces = zeroed(60 * 4);
    for (uint32_t k = 0; k < 4; ++k) {
        test::RecordWriter(ram, pieces + 60 * k)
            .u16(terr::terrain_piece::sub_cell_mask, table[k].mask)
            .f32(terr::terrain_piece::sphere_x, 3.0f)
            .f32(terr::terrain_piece::sphere_y, -4.0f)
            .f32(terr::terrain_piece::sphere_z, 0.5f)
            .f32(terr::terrain_piece::sphere_radius, table[k].radius);
    }
    ram.write_u32(globals::selectedPiece, pieces + 60 * 3);
    std::vector<uint32_t> states;
    // The draw state is read at the moment of the draw, because after the call only the value for
    // the last piece would be left. The first piece is drawn with state 2 and the selected one
    // with 1.
    spy_behaviours()[{four_cc("STAT"), stat::apply}] = [&states, this](uint8_t*, trelic_context*) {
        states.push_back(ram.read_u32(globals::selectionDrawState));
    };
    // Cell 5 is centred at (50, 30, 1); the eye stands at (1, 2, 30).
    run(terr::qzTerrDrawCellPieces_offset, {0, 0x80F1, cell(5), pieces, 0xFFFF0004u});
    const auto drawn = calls_to(four_cc("STAT"), stat::apply);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].word(0), pieces);
    EXPECT_EQ(drawn[1].word(0), pieces + 60 * 3);
    EXPECT_EQ(states, (std::vector<uint32_t>{2, 1}));
    // Three sphere tests (the piece outside the visible sub-cells is not tested), relative to the eye.
    const auto spheres = calls_to(four_cc("CHAN"), game::engine::view_channels::slot::sphere_visible);
    // The centre is the piece's offset plus the cell's centre minus the eye. In x that is 3 + 50 -
    // 1 = 52, in y -4 + 30 - 2 = 24, and in z 0.5 + 1 - 30 = -28.5.
    ASSERT_EQ(spheres.size(), 3u);
    EXPECT_EQ(spheres[0].registers(), (std::array<uint32_t, 4>{0, bits(3.0f - (1.0f - 50.0f)), bits(-4.0f - (2.0f - 30.0f)),
                                                     bits(0.5f - (30.0f - 1.0f))}));
}

TEST_F(TerrainDrawing, SectorTablesCullPiecesOnlyWithCompanionDataAndTheSwitch) {
    // All of a piece's directions visible only within one distance step.
    std::array<uint8_t, 64> entries{};
    const std::array<uint8_t, 40> near_only = sector_table(entries);
    const uint32_t table = zeroed(40);
    for (uint32_t k = 0; k < 40; ++k) {
        ram.write_u8(table + k, near_only[k]);
    }
    const uint32_t pieces = zeroed(60);
    test::RecordWriter(ram, pieces)
        .u16(terr::terrain_piece::sub_cell_mask, 0xFFFF)
        .f32(terr::terrain_piece::sphere_radius, 2.0f)
        .u32(terr::terrain_piece::raw, table);
    // Runs one piece with the given settings and returns the number of draws. The mask and the
    // radius let the piece through, so the sector table is the only test that can drop it.
    const auto draws = [&](uint16_t raw_enabled, uint32_t culling) {
        record(terrain_).set_u16(terr::terrain_record::raw_enabled, raw_enabled);
        call_slot(block_, terr::slot::set_sector_culling, {culling});
        spy_calls().clear();
        run(terr::qzTerrDrawCellPieces_offset, {0, 0xFFFF, cell(0), pieces, 1});
        return calls_to(four_cc("STAT"), stat::apply).size();
    };
    // The piece stands 28 units from the eye across the ground: one step away.
    channels[0].eye = {10.0f - 28.0f, 10.0f, 30.0f};
    // At one step away the all-zero entries hide the piece, but only when both the terrain's
    // raw_enabled and the culling switch are on. With either one off the table is not consulted
    // and the piece is drawn.
    EXPECT_EQ(draws(0, 1), 1u);
    EXPECT_EQ(draws(1, 0), 1u);
    EXPECT_EQ(draws(1, 1), 0u);
    // At 15 units the distance is still within step 0, which an entry of 0 lets through, so the
    // same settings now draw the piece.
    channels[0].eye = {10.0f - 15.0f, 10.0f, 30.0f};
    EXPECT_EQ(draws(1, 1), 1u);
}

// ---- Sector tables --------------------------------------------------------------------

TEST_F(TerrainDrawing, PackedEntriesAreReadAcrossByteBoundaries) {
    const uint32_t table = zeroed(40);
    // The two bytes are 00001000 01000010. Cut into groups of five from the top they read 00001,
    // 00001, 00001 with one bit left over, so the second entry starts in byte 0 and ends in byte
    // 1.
    ram.write_u8(table, 0x08);
    ram.write_u8(table + 1, 0x42);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(run(terr::qzTerrGetPacked5_offset, {table, k}).v0, 1u) << k;
    }
    std::array<uint8_t, 64> entries{};
    for (uint32_t k = 0; k < 64; ++k) {
        // Since 7 and 32 have no common factor, each of the 32 values occurs twice and
        // neighbouring entries differ, as in 3, 10, 17, 24. An entry read from the wrong position
        // therefore shows up.
        entries[k] = static_cast<uint8_t>((k * 7 + 3) % 32);
    }
    const std::array<uint8_t, 40> packed = sector_table(entries);
    for (uint32_t k = 0; k < 40; ++k) {
        ram.write_u8(table + k, packed[k]);
    }
    for (uint32_t k = 0; k < 64; ++k) {
        EXPECT_EQ(run(terr::qzTerrGetPacked5_offset, {table, k}).v0, entries[k]) << k;
    }
}

TEST_F(TerrainDrawing, SectorVisibilityByDirectionAndDistanceStep) {
    // The module's angle constants put the direction +Y in sector 47 (customary degrees
    // would give 48) and +X in sector 32.
    std::array<uint8_t, 64> entries{};
    // The neighbouring sector 48 is given the unlimited value 31, so if +Y were looked up there,
    // the case at 47.0 would come out visible and fail.
    entries[47] = 2;
    entries[48] = 31;
    entries[32] = 31;
    const std::array<uint8_t, 40> packed = sector_table(entries);
    const uint32_t table = zeroed(40);
    for (uint32_t k = 0; k < 40; ++k) {
        ram.write_u8(table + k, packed[k]);
    }
    struct Case {
        float dx, dy, d;
        uint32_t table;
        uint32_t visible;
    };
    // An entry is the last distance step at which the piece is still visible, except that 31 means
    // any distance. The cases at 46.8 and 47.0 stand on either side of the border between steps 2
    // and 3, and those at 15.0 and 15.7 on either side of the border between 0 and 1.
    const Case cases[] = {
        {0.0f, 31.0f, 31.0f, table, 1},                                   // step 1 <= 2
        {0.0f, 46.8f, 46.8f, table, 1},                                   // step 2
        {0.0f, 47.0f, 47.0f, table, 0},                                   // step 3 > 2
        {1000.0f, 0.0f, 1000.0f, table, 1},                               // 31: any distance, beyond the 32 steps too
        {0.0f, -15.0f, 15.0f, table, 1},                                  // entry 0 (sector 16) only below one step
        {0.0f, -15.7f, 15.7f, table, 0},    {0.0f, 0.0f, 0.0f, table, 1}, // straight above: step 0
        {0.0f, 900.0f, 900.0f, 0, 1},                                     // no table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << ", " << c.d);
        EXPECT_EQ(run(terr::qzTerrSectorVisible_offset, {c.table, bits(c.dx), bits(c.dy), bits(c.d)}).v0, c.visible);
    }
}

// ---- Placements -----------------------------------------------------------------------

TEST_F(TerrainDrawing, APlacementInViewChoosesItsLevelAndIsDrawnAtOnce) {
    make_model(1, {});
    const uint32_t p = make_placement(1, 5);
    test::RecordWriter(ram, p)
        .f32(terr::terrain_placement::sphere_x, 3.0f)
        .f32(terr::terrain_placement::sphere_y, 4.0f)
        .f32(terr::terrain_placement::sphere_z, -2.0f);
    ram.write_u32(globals::selectedPlacement, p);
    // Cell 5 at (50, 30, 1) seen from (45, 28, 30): d = (8, 6, -31).
    channels[0].eye = {45.0f, 28.0f, 30.0f};
    // This is 64 + 36 + 961 = 1061. The level key is the squared distance times the scale squared,
    // so scale 2 gives 4244 and scale 0.5 gives 265.25. All of these are exact in a float, which
    // allows the comparison for equality.
    const float d2 = (8.0f * 8.0f + 6.0f * 6.0f) + 31.0f * 31.0f;
    struct Case {
        float scale;
        float key;
    };
    for (const Case c : {Case{1.0f, d2}, Case{2.0f, d2 * 2.0f * 2.0f}, Case{0.5f, d2 * 0.5f * 0.5f}}) {
        SCOPED_TRACE(c.scale);
        // The state cell holds the address of the scale, not the scale itself, so the value is
        // written through it.
        ram.write_f32(s().u32(st::lod_scale), c.scale);
        level_keys_.clear();
        spy_calls().clear();
        // The arguments are the channel, the cell, the visible sub-cells, the sub-cells wholly
        // inside the view, the placements and their count. With an inside mask of 0 the sphere
        // test is not skipped.
        run(terr::qzTerrDrawCellPlacements_offset, {0, cell(5), 0xFFFF, 0, p, 1});
        EXPECT_EQ(level_keys_, std::vector<float>{c.key});
        EXPECT_EQ(walk(), (std::vector<std::string>{"push 0 1", "draw 0.0", "pop"}));
    }
    const game::kit::GuestRecord placed = record(p);
    // The ground offset from the eye is kept in the placement, from where the billboard walk takes
    // its direction.
    EXPECT_EQ(placed.f32(terr::terrain_placement::view_dx), 8.0f);
    EXPECT_EQ(placed.f32(terr::terrain_placement::view_dy), 6.0f);
    EXPECT_EQ(placed.u32(terr::terrain_placement::draw_cell), cell(5));
    EXPECT_EQ(placed.u8(terr::terrain_placement::lod), 0u);
    EXPECT_EQ(ram.read_u32(globals::selectionDrawState), 1u);
}

TEST_F(TerrainDrawing, PlacementsAreSkippedByMaskSphereSelectionHidingAndLevel) {
    TestModel flagged;
    // The address itself is what makes model 2 flagged; the four bytes behind it stay zero.
    flagged.extra = zeroed(4);
    make_model(0, {});
    make_model(2, flagged);
    struct Case {
        const char* what;
        uint16_t model;
        uint16_t mask;
        float radius;
        uint32_t solo;
        bool selected;
        uint32_t hide;
        uint32_t level;
        bool drawn;
    };
    // Each case after the first changes what is needed to reach one particular test. Mask 0x1000
    // shares nothing with the visible 0x0FFF. Mask 0x0200 lies in the inside mask 0x0F00, so the
    // placement is drawn in spite of the failing radius, while 0x0010 lies outside it and is
    // tested.
    const Case cases[] = {
        {"drawn", 0, 0x0010, 2.0f, 0, false, 0, 0, true},
        {"nothing placed", 0xFFFF, 0x0010, 2.0f, 0, false, 0, 0, false},
        {"not in the visible sub-cells", 0, 0x1000, 2.0f, 0, false, 0, 0, false},
        {"out of view", 0, 0x0010, hidden_radius, 0, false, 0, 0, false},
        {"in view without a test: its sub-cells are inside", 0, 0x0200, hidden_radius, 0, false, 0, 0, true},
        {"solo, not selected", 0, 0x0010, 2.0f, 1, false, 0, 0, false},
        {"solo, selected", 0, 0x0010, 2.0f, 1, true, 0, 0, true},
        {"model not loaded", 3, 0x0010, 2.0f, 0, false, 0, 0, false},
        {"hidden flagged model", 2, 0x0010, 2.0f, 0, false, 1, 0, false},
        {"flagged model, hiding off", 2, 0x0010, 2.0f, 0, false, 0, 0, true},
        {"unflagged model, hiding on", 0, 0x0010, 2.0f, 0, false, 1, 0, true},
        {"too far for any level", 0, 0x0010, 2.0f, 0, false, 0, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t p = make_placement(c.model, 0);
        test::RecordWriter(ram, p)
            .u16(terr::terrain_placement::sub_cell_mask, c.mask)
            .f32(terr::terrain_placement::sphere_radius, c.radius);
        ram.write_u32(globals::selectedPlacement, c.selected ? p : 0);
        call_slot(block_, terr::slot::set_solo_selected, {c.solo});
        ram.write_u32(game::kit::export_slot(rdram(), block_, terr::slot::hide_flagged_models), c.hide);
        level_choice_ = c.level;
        spy_calls().clear();
        // Visible sub-cells 0x0FFF, of which 0x0F00 are wholly inside the view.
        run(terr::qzTerrDrawCellPlacements_offset, {0, cell(0), 0x0FFF, 0xFFFF0F00u, p, 1});
        EXPECT_EQ(calls_to(four_cc("IMTX"), imtx::emit_address).size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(TerrainDrawing, DeferredPlacementsGoToASortListWithTheirDrawCallback) {
    TestModel always;
    // Flag bit 0 defers the model at its level 0 even though near_levels is 0.
    always.flags = 0x01;
    always.near_levels = 0;
    TestModel near_levels;
    // Levels 0 and 1 are ordinary and level 2 is a billboard. With near_levels at 3 both tested
    // levels, 1 and 2, are deferred, and the facing byte of the level decides which callback is
    // queued.
    near_levels.levels = {{{{}}}, {{{}}}, {{{}}, true}};
    near_levels.near_levels = 3;
    make_model(0, always);
    make_model(1, near_levels);
    channels[0].eye = {10.0f, 10.0f, 11.0f}; // above cell 0's centre, 10 up
    // A split key of -1 is a special value and not a distance: it sends the item to the near lists
    // whatever mark its cell carries.
    s().set_f32(st::split_key, -1.0f);
    struct Case {
        uint16_t model;
        uint32_t level;
        uint32_t callback;
    };
    const Case cases[] = {{0, 0, terr::qzTerrDeferredDrawModel_offset},
                          {1, 1, terr::qzTerrDeferredDrawModel_offset},
                          {1, 2, terr::qzTerrDeferredDrawBillboard_offset}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const uint32_t p = make_placement(c.model, 0);
        level_choice_ = c.level;
        spy_calls().clear();
        run(terr::qzTerrDrawCellPlacements_offset, {0, cell(0), 0xFFFF, 0, p, 1});
        EXPECT_TRUE(calls_to(four_cc("IMTX"), imtx::emit_address).empty());
        // Instead of drawing, the step queues a callback with the placement as its argument. The
        // key is 100, because the eye is 10 units straight above the placement's centre.
        const auto added = calls_to(four_cc("SORT"), game::engine::sort_layers::slot::add_item);
        ASSERT_EQ(added.size(), 1u);
        // The key is the squared distance without the channel's scale; a split key of
        // -1 sends a placement inside the terrain to the near lists.
        EXPECT_EQ(added[0].registers(), (std::array<uint32_t, 4>{sort_list(st::near_sort_list_a), image_ + c.callback, p,
                                                       bits(10.0f * 10.0f)}));
        // The chosen level is stored in the placement, as the queued item itself carries just the
        // callback, the placement and the key.
        EXPECT_EQ(record(p).u8(terr::terrain_placement::lod), c.level);
    }
}

TEST_F(TerrainDrawing, DeferDrawChoosesTheListByCellPassSplitKeyAndFlag) {
    // The point (55, 35) falls in column 2, row 1, which is cell 5, and (5, 35) in column 0, row
    // 1, which is cell 3. The two marks put these cells in different passes.
    s().set_u8(st::cell_in_far_pass + 5, 1);
    s().set_u8(st::cell_in_far_pass + 3, 0);
    struct Case {
        const char* what;
        uint32_t channel;
        float x, y;
        float split_key;
        float key;
        uint32_t flag;
        uint32_t list;
    };
    // For a point inside the terrain the mark of its cell decides, so the near cell stays near
    // even with key 99 beyond the split of 10. Outside, or without a terrain, the key decides:
    // strictly greater than the split goes far, equal goes near. x = 60 is the outer edge and
    // already counts as outside. The flag then picks list a for 1 and list b for 0.
    const Case cases[] = {
        {"a cell of the far pass", 0, 55.0f, 35.0f, 10.0f, 0.0f, 1, st::far_sort_list_a},
        {"flag 0", 0, 55.0f, 35.0f, 10.0f, 0.0f, 0, st::far_sort_list_b},
        {"a cell of the near pass", 0, 5.0f, 35.0f, 10.0f, 99.0f, 1, st::near_sort_list_a},
        {"split key -1", 0, 55.0f, 35.0f, -1.0f, 0.0f, 0, st::near_sort_list_b},
        {"outside, key beyond the split", 0, 60.0f, 35.0f, 10.0f, 10.5f, 1, st::far_sort_list_a},
        {"outside, key at the split", 0, -0.5f, 35.0f, 10.0f, 10.0f, 1, st::near_sort_list_a},
        {"no terrain", 1, 55.0f, 35.0f, 10.0f, 11.0f, 0, st::far_sort_list_b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s().set_f32(st::split_key, c.split_key);
        spy_calls().clear();
        // The callback address and the value 77 are not interpreted by the function. They must
        // reach the sort list unchanged, along with the key.
        call_slot(block_, terr::slot::defer_draw,
                  {c.channel, c.flag, bits(c.x), bits(c.y), 0x80123450u, 77, bits(c.key)});
        const auto added = calls_to(four_cc("SORT"), game::engine::sort_layers::slot::add_item);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].registers(), (std::array<uint32_t, 4>{sort_list(c.list), 0x80123450u, 77, bits(c.key)}));
    }
}

TEST_F(TerrainDrawing, DeferDrawTakesACellSizeBelowOneAsNoCell) {
    // A damaged terrain whose cell size truncates to 0 (or below) must not divide by it:
    // the point belongs to no cell, so the split key alone chooses the list.
    s().set_u8(st::cell_in_far_pass + 5, 1);
    s().set_f32(st::split_key, 10.0f);
    for (const float size : {0.5f, -3.0f}) {
        SCOPED_TRACE(size);
        // Changes the terrain record after it was loaded, so that only the cell lookup sees the
        // odd size. The key 10.5 lies beyond the split of 10, which gives the far list.
        record(terrain_).set_f32(terr::terrain_record::cell_size_x, size);
        spy_calls().clear();
        call_slot(block_, terr::slot::defer_draw, {0, 1, bits(55.0f), bits(35.0f), 0x80123450u, 77, bits(10.5f)});
        const auto added = calls_to(four_cc("SORT"), game::engine::sort_layers::slot::add_item);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].word(0), sort_list(st::far_sort_list_a));
    }
}

// ---- Part walks -----------------------------------------------------------------------

TEST_F(TerrainDrawing, PartWalksPushAndUnwindByDepth) {
    struct Case {
        const char* what;
        std::vector<TestPart> parts;
        uint32_t disabled;
        std::vector<std::string> steps;
    };
    // In each case the pushes and pops balance by the end. Before a part is pushed, the stack is
    // unwound to that part's depth: going from depth 1 to depth 1 pops once, and from depth 1 back
    // to 0 pops twice. What is still open after the last part is popped at the end.
    const Case cases[] = {
        {"all at depth 0",
         {{}, {}, {}},
         0,
         {"push 0 1", "draw 0.0", "pop", "push 1 1", "draw 1.0", "pop", "push 2 1", "draw 2.0", "pop"}},
        {"a child and a sibling",
         {{0}, {1}, {1, 0, 0, 2}, {0}},
         0,
         {"push 0 1", "draw 0.0", "push 1 1", "draw 1.0", "pop", "push 2 1", "draw 2.0", "draw 2.1", "pop", "pop",
          "push 3 1", "draw 3.0", "pop"}},
        {"hidden and out of the hierarchy: no push, the depth step popped",
         {{0}, {1}, {2, 3}, {0}},
         0,
         {"push 0 1", "draw 0.0", "push 1 1", "draw 1.0", "pop", "pop", "push 3 1", "draw 3.0", "pop"}},
        {"disabled, in the hierarchy: pushed and left to the final pops",
         {{0}, {0}, {0}},
         0x2,
         {"push 0 1", "draw 0.0", "pop", "push 1 1", "push 2 1", "draw 2.0", "pop", "pop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestModel model;
        model.levels = {{c.parts}};
        make_model(0, model);
        // Reserves one matrix for each part, because the walk pushes the matrix with the part's
        // own index.
        const uint32_t p = make_placement(0, 0, static_cast<uint32_t>(c.parts.size()));
        ram.write_u32(p + terr::terrain_placement::part_disable_mask, c.disabled);
        spy_calls().clear();
        run(terr::qzTerrDrawPlacementModel_offset, {0, p});
        EXPECT_EQ(walk(), c.steps);
        // The model must be released here, or the next make_model would be handed the record that
        // is already loaded instead of its own.
        release_asset(model_tag, 0);
    }
}

TEST_F(TerrainDrawing, APartWithTheObjectFlagHandsTheWorldMatrixToTheRenderState) {
    TestModel model;
    model.levels = {{{{0, 0, 1}}}};
    make_model(0, model);
    const uint32_t p = make_placement(0, 5);
    std::vector<uint32_t> fixed_words;
    // The float matrix goes to the address in word 0, and the fixed matrix arrives by value in
    // words 2 to 17. The spy writes zeros except for a translation of (1.5, 0, -0.5), so the
    // result below depends on known numbers.
    spy_behaviours()[{four_cc("FMTX"), fmtx::from_fixed}] = [&fixed_words](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        for (int k = 2; k < 18; ++k) {
            fixed_words.push_back(args.word(k));
        }
        for (uint32_t k = 0; k < 16; ++k) {
            game::kit::guest_put_f32(rdram, args.word(0) + 4 * k, k == 12 ? 1.5f : k == 14 ? -0.5f : 0.0f);
        }
    };
    run(terr::qzTerrDrawPlacementModel_offset, {0, p});
    EXPECT_EQ(walk(), (std::vector<std::string>{"push 0 1", "object", "draw 0.0", "pop"}));
    std::vector<uint32_t> first;
    for (uint32_t k = 0; k < 16; ++k) {
        first.push_back(ram.read_u32(record(p).u32(terr::terrain_placement::part_matrices) + 4 * k));
    }
    // The part's matrix must reach the conversion word for word as stored in the placement.
    EXPECT_EQ(fixed_words, first);
    // The world matrix is the part's moved to cell 5's centre (50, 30, 1), made camera-relative.
    const SpyCall relative = calls_to(four_cc("FMTX"), fmtx::sub_origin).back();
    // The translation begins at element 12, 48 bytes in. Adding the cell's centre gives 1.5 + 50 =
    // 51.5, 0 + 30 = 30 and -0.5 + 1 = 0.5.
    EXPECT_EQ(floats_at(relative.word(1) + 48, 3), (std::vector<float>{51.5f, 30.0f, 0.5f}));
    const SpyCall object = calls_to(four_cc("STAT"), stat::set_reflection)[0];
    // The render state receives the camera-relative result of sub_origin, not the world matrix
    // that went into it.
    EXPECT_EQ(object.word(0), relative.word(0));
    EXPECT_EQ(object.word(1), 1u);
}

TEST_F(TerrainDrawing, ABillboardFacesTheEyeWhileItDrawsAndPutsItsMatrixBack) {
    TestModel model;
    model.levels = {{{{0}, {0, 1}, {0}}, true}};
    model.scale = 4.0f;
    make_model(0, model);
    const uint32_t p = make_placement(0, 0, 3);
    // Sets the direction that the placement step would normally have stored. Its length of 10 must
    // drop out, as the expected values contain only the scales.
    test::RecordWriter(ram, p).f32(terr::terrain_placement::view_dx, 0.0f).f32(terr::terrain_placement::view_dy, 10.0f);
    const uint32_t first = record(p).u32(terr::terrain_placement::part_matrices);
    std::vector<uint32_t> before;
    for (uint32_t k = 0; k < 16 * 3; ++k) {
        before.push_back(ram.read_u32(first + 4 * k));
    }
    std::vector<std::vector<uint32_t>> copies;
    // Keeps all 17 words of the call, the 16 of the matrix and the flag after them, because the
    // turned matrix exists just as a by-value argument.
    spy_behaviours()[{four_cc("IMTX"), imtx::emit}] = [&copies](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        std::vector<uint32_t> words;
        for (int k = 0; k < 17; ++k) {
            words.push_back(args.word(k));
        }
        copies.push_back(words);
    };
    run(terr::qzTerrDrawPlacementBillboard_offset, {0, p});
    // The hidden part is pushed and unwound like a drawn one.
    EXPECT_EQ(walk(),
              (std::vector<std::string>{"copy 0", "draw 0.0", "pop", "copy 1", "pop", "copy 2", "draw 2.0", "pop"}));
    ASSERT_EQ(copies.size(), 3u);
    // Half of 65536 is 32768, so -0.5 becomes -32768 and, rounded up, -32767, which is 0xFFFF8001.
    // A fixed matrix keeps the integer halves in words 0 to 7 and the fractions in words 8 to 15,
    // so 0xFFFF is expected in the first group and 0x8001 in the second.
    const std::vector<uint32_t>& turned = copies[0];
    // Seen along +Y with scale 2 / 4: (0,0) and (1,1) become -0.5 (stored rounded up by half
    // a unit: -32767 / 65536), (0,1) and (1,0) 0.
    EXPECT_EQ(turned[0], 0xFFFF0000u);  // integer halves of (0,0), (0,1)
    EXPECT_EQ(turned[2], 0x0000FFFFu);  // integer halves of (1,0), (1,1)
    EXPECT_EQ(turned[8], 0x80010000u);  // fraction halves of (0,0), (0,1)
    EXPECT_EQ(turned[10], 0x00008001u); // fraction halves of (1,0), (1,1)
    // Word 1 holds the rest of row 0, which the turn does not touch.
    EXPECT_EQ(turned[1], before[1]);
    EXPECT_EQ(turned[16], 1u);
    // The second part is passed on exactly as stored, so the turn applies to part 0 and not to the
    // part after it.
    EXPECT_EQ(std::vector<uint32_t>(copies[1].begin(), copies[1].begin() + 16),
              std::vector<uint32_t>(before.begin() + 16, before.begin() + 32));
    // The placement's matrices must be as before once the walk returns, since the next frame
    // starts from them again and a leftover turn would add up.
    for (uint32_t k = 0; k < 16 * 3; ++k) {
        EXPECT_EQ(ram.read_u32(first + 4 * k), before[k]) << k;
    }
    EXPECT_EQ(calls_to(four_cc("STAT"), stat::set_reflection).size(), 0u);
}

TEST_F(TerrainDrawing, DeferredCallbacksLoadTheCellMatrixAroundTheWalk) {
    TestModel model;
    make_model(0, model);
    const uint32_t p = make_placement(0, 7);
    // Both callbacks take the same arguments and are expected to treat the cell matrix alike, so
    // one model with a plain level serves for both.
    for (const uint32_t callback : {terr::qzTerrDeferredDrawModel_offset, terr::qzTerrDeferredDrawBillboard_offset}) {
        spy_calls().clear();
        run(callback, {0, p});
        const auto relative = calls_to(four_cc("FMTX"), fmtx::sub_origin);
        ASSERT_FALSE(relative.empty());
        // A deferred draw runs outside the cell step, when the cell's matrix is no longer on the
        // stack, so the callback has to load it again from the placement's draw_cell.
        EXPECT_EQ(relative[0].word(1), cell(7));
        const auto loads = calls_to(four_cc("FMTX"), fmtx::load);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].word(0), relative[0].word(0));
        EXPECT_EQ(loads[0].word(1), 3u); // push and load
        const std::vector<std::string> steps = walk();
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), "pop");
        // One pop belongs to the single part and the other to the cell matrix that the callback
        // pushed.
        EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx::pop).size(), 2u);
    }
}

} // namespace
} // namespace terrain_drawing_test
} // namespace engine_test
