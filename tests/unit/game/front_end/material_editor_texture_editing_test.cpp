// The material editor's texture rows on the engine world, with the program's dled: a
// texture taken over (scratch image, spare colour blocks spliced in front of its list) and
// given back, the search over loaded textures with its wrap, the combiner, colour, byte
// and animation rows writing into the texture, and the texture-link row.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/display_list_editing.h"
#include "game/front_end/material_editor.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/game_globals.h"
#include "print_tables.h"

namespace front_end_test {
namespace material_editor_texture_editing_test {
namespace {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
namespace medt = game::front_end::material_editor;
namespace st = game::front_end::material_editor::state;
namespace edit = game::front_end::material_editor::texture_edit;
namespace dled_slot = game::front_end::display_list_editing::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace text_slot = game::engine::texture_binding::slot;
namespace ms = game::main_segment;

constexpr uint32_t qztx = four_cc("QZTX");
constexpr uint32_t qztp = four_cc("QZTP");

/// The assets the directory stand-ins know: loaded records by (type, id), counts by type.
struct Assets {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> loaded;
    std::map<uint32_t, uint32_t> counts;
    std::vector<std::pair<uint32_t, uint32_t>> acquired;
    std::vector<uint32_t> link_tables;
};
Assets& assets() {
    static Assets a;
    return a;
}
bool ours(uint32_t type) {
    return type == qztx || type == qztp;
}
void asset_get(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    if (!ours(args.word(0))) {
        qzAssetGet(rdram, ctx);
        return;
    }
    const auto found = assets().loaded.find({args.word(0), args.word(1)});
    game::kit::return_unsigned(ctx, found == assets().loaded.end() ? 0 : found->second);
}
void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    if (!ours(args.word(0))) {
        qzAssetAcquire(rdram, ctx);
        return;
    }
    assets().acquired.emplace_back(args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, 0x80400000u);
}
void asset_count(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    if (!ours(args.word(0))) {
        qzAssetCount(rdram, ctx);
        return;
    }
    game::kit::return_unsigned(ctx, assets().counts[args.word(0)]);
}
void set_texture_links(uint8_t* rdram, trelic_context* ctx) {
    assets().link_tables.push_back(game::kit::Arguments(rdram, ctx).word(0));
}
/// The module's entry, registering its exports only: these rows need nothing else of it.
void bare_entry(uint8_t* rdram, trelic_context* ctx) {
    medt::module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

constexpr uint32_t scratch_image = 0x80345000u;

class TextureEditing : public engine_test::EngineWorld {
protected:
    TextureEditing() : EngineWorld({four_cc("ugui"), four_cc("TEXT")}) {
        main_segment_stand_ins_ = {{ms::qzAssetGet_address, asset_get, true},
                                   {ms::qzAssetAcquire_address, asset_acquire, true},
                                   {ms::qzAssetCount_address, asset_count, true},
                                   {ms::qzAssetSetTextureLinks_address, set_texture_links, true}};
        module_stand_ins_ = {{medt::module.tag(), medt::medt_moduleEntry_offset, bare_entry}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        module_test::write_print_tables(ram);
        assets() = {};
        const std::pair<uint32_t, uint32_t> published[] = {{four_cc("ugui"), slot_word(35)},
                                                           {four_cc("TEXT"), slot_word(18)}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        dled_ = acquire(four_cc("dled"));
        ASSERT_NE(dled_, 0u);
        block_ = acquire(medt::module.tag());
        ASSERT_NE(block_, 0u);
        ram.write_u32(cell(st::display_list_editing), dled_);
        ram.write_u32(cell(st::selected_texture), static_cast<uint32_t>(-1));
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t item = alloc(0x34);
            const uint32_t value = alloc(0x48);
            ram.write_u32(item + 0x28, value);
            ram.write_u32(cell(st::combiner_items + 4 * i), item);
        }
        auto& behave = spy_behaviours();
        behave[{four_cc("TEXT"), text_slot::get_shared_buffer}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, scratch_image);
        };
        behave[{four_cc("ugui"), ugui_slot::set_slider_name}] = [this](uint8_t* rdram, trelic_context* ctx) {
            titles_.push_back(text_at(game::kit::Arguments(rdram, ctx).word(1)));
        };
    }

    static constexpr uint32_t slot_word(uint32_t index) { return ms::module_slots::audio_manager + 4 * index; }
    uint32_t cell(uint32_t offset) const { return image_of(medt::module.tag(), block_) + offset; }
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(offset), words);
    }
    game::kit::CallResult dled(uint32_t slot, std::initializer_list<uint32_t> words) {
        return call_slot(dled_, slot, words);
    }
    std::string text_at(uint32_t address) {
        std::string text;
        for (uint8_t c = ram.read_u8(address); c != 0; c = ram.read_u8(++address)) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    /// A value record showing `shown`.
    uint32_t value_showing(float shown) {
        const uint32_t value = alloc(0x48);
        ram.write_u32(value + 0x24, bits(shown));
        return value;
    }
    /// A loaded texture: its record and display list (commands, two words each, ended).
    uint32_t texture(uint32_t id, const std::vector<std::pair<uint32_t, uint32_t>>& commands, uint32_t image) {
        const uint32_t list = alloc(static_cast<uint32_t>(8 * commands.size()) + 8);
        for (size_t k = 0; k < commands.size(); ++k) {
            ram.write_u32(list + 8 * static_cast<uint32_t>(k), commands[k].first);
            ram.write_u32(list + 8 * static_cast<uint32_t>(k) + 4, commands[k].second);
        }
        ram.write_u32(list + 8 * static_cast<uint32_t>(commands.size()), 0xDF000000u);
        const uint32_t record = alloc(0x40);
        ram.write_u32(record + 0x00, list);
        ram.write_u32(record + 0x04, 0);
        ram.write_u32(record + 0x08, 0);
        ram.write_u32(record + 0x0C, image);
        assets().loaded[{qztx, id}] = record;
        return record;
    }
    void choose(float number) { routine(medt::medt_chooseTexture_offset, {value_showing(number)}); }
    uint32_t edit_word(uint32_t field) { return ram.read_u32(cell(st::texture_edit + field)); }

    uint32_t dled_ = 0;
    uint32_t block_ = 0;
    std::vector<std::string> titles_;
};

TEST_F(TextureEditing, TakingOverSplicesBothSpareBlocksAndTheNextChoiceGivesEverythingBack) {
    assets().counts[qztx] = 8;
    const uint32_t own_image = 0x80220000u;
    // A combine of a0 = 3, c0 = 5 (the rest zero), no colour commands.
    const uint32_t t = texture(3, {{0xFD100000u, 0x00220000u}, {0xFC000000u | (3u << 20) | (5u << 15), 0}}, own_image);
    const uint32_t own_list = ram.read_u32(t);
    ram.write_u8(t + 0x23, 0xA7);
    const uint32_t value = value_showing(3.0f);
    routine(medt::medt_chooseTexture_offset, {value});

    EXPECT_EQ(titles_, std::vector<std::string>{"t3"});
    EXPECT_EQ(edit_word(edit::texture), t);
    EXPECT_EQ(edit_word(edit::id), 3u);
    EXPECT_EQ(ram.read_u32(value + 0x24), bits(3.0f));
    EXPECT_EQ(ram.read_u32(value + 0x28), bits(3.0f));
    EXPECT_EQ(edit_word(edit::restore_countdown), bits(0.875f)) << "the delay from the module's data";
    EXPECT_EQ(edit_word(edit::texture_byte), 0xA7u);
    EXPECT_EQ(edit_word(edit::saved_image), own_image);
    EXPECT_EQ(edit_word(edit::saved_list), own_list);
    EXPECT_EQ(ram.read_u32(t + 0x0C), scratch_image);
    EXPECT_EQ(ram.read_u32(own_list + 4), scratch_image & 0x7FFFFFFFu) << "the list shows the scratch image";
    EXPECT_EQ(edit_word(edit::combine_command), own_list + 8);
    EXPECT_EQ(ram.read_u32(cell(st::combiner_fields)), 3u);
    EXPECT_EQ(ram.read_u32(cell(st::combiner_fields + 8)), 5u);
    const uint32_t row_a = ram.read_u32(ram.read_u32(cell(st::combiner_items)) + 0x28);
    const uint32_t row_c = ram.read_u32(ram.read_u32(cell(st::combiner_items + 8)) + 0x28);
    EXPECT_EQ(ram.read_u32(row_a + 0x24), bits(3.0f));
    EXPECT_EQ(ram.read_u32(row_a + 0x28), bits(3.0f));
    EXPECT_EQ(ram.read_u32(row_c + 0x24), bits(5.0f));

    // Environment block, then primitive block, then the texture's own list.
    const uint32_t prim_block = cell(st::prim_colour_block);
    const uint32_t env_block = cell(st::env_colour_block);
    EXPECT_EQ(ram.read_u32(t), env_block);
    EXPECT_EQ(ram.read_u32(env_block + 8), 0xDE010000u);
    EXPECT_EQ(ram.read_u32(env_block + 12), prim_block ^ 0x80000000u);
    EXPECT_EQ(ram.read_u32(prim_block + 8), 0xDE010000u);
    EXPECT_EQ(ram.read_u32(prim_block + 12), own_list ^ 0x80000000u);
    EXPECT_EQ(edit_word(edit::prim_command), prim_block);
    EXPECT_EQ(edit_word(edit::env_command), env_block);
    // The blocks' colours from the module's data: 0x7F3F1FFF and 0x1F3F7FFF.
    EXPECT_EQ(floats_at(cell(st::texture_colours), 8),
              (std::vector<float>{127 / 255.0f, 63 / 255.0f, 31 / 255.0f, 1.0f, 31 / 255.0f, 63 / 255.0f, 127 / 255.0f,
                                  1.0f}));

    texture(5, {{0xFA000000u, 0x01020304u}, {0xFB000000u, 0x05060708u}}, 0x80230000u);
    choose(5.0f);
    EXPECT_EQ(ram.read_u32(t), own_list);
    EXPECT_EQ(ram.read_u32(t + 0x0C), own_image);
    EXPECT_EQ(ram.read_u32(own_list + 4), own_image & 0x7FFFFFFFu);
    const uint32_t next_list = ram.read_u32(assets().loaded[std::make_pair(qztx, 5u)]);
    EXPECT_EQ(edit_word(edit::prim_command), next_list) << "a list's own colour commands are edited in place";
    EXPECT_EQ(edit_word(edit::env_command), next_list + 8);
    EXPECT_EQ(ram.read_u32(assets().loaded[std::make_pair(qztx, 5u)]), next_list);
}

TEST_F(TextureEditing, TheSearchStepsOverTexturesNotLoadedAndWraps) {
    assets().counts[qztx] = 7;
    texture(2, {}, 0x80220000u);
    texture(5, {}, 0x80230000u);
    struct Case {
        float chosen;
        uint32_t found;
        const char* title;
    };
    // Up from -1: 6 wraps to 0, 1, 2; down from 2: 1, 0 wraps to 6, 5; down: 4, 3, 2; up: 3, 4, 5.
    const Case cases[] = {{6.0f, 2, "t2"}, {1.0f, 5, "t5"}, {4.0f, 2, "t2"}, {3.0f, 5, "t5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        titles_.clear();
        choose(c.chosen);
        EXPECT_EQ(edit_word(edit::id), c.found);
        EXPECT_EQ(edit_word(edit::texture), assets().loaded[std::make_pair(qztx, c.found)]);
        EXPECT_EQ(titles_, std::vector<std::string>{c.title});
    }
}

TEST_F(TextureEditing, WithNothingLoadedTheRowSaysSoAndThePreviousTextureIsGivenBack) {
    assets().counts[qztx] = 4;
    const uint32_t t = texture(1, {}, 0x80220000u);
    const uint32_t own_list = ram.read_u32(t);
    choose(1.0f);
    assets().loaded.clear();
    titles_.clear();
    choose(3.0f);
    EXPECT_EQ(titles_, std::vector<std::string>{"no texture"});
    EXPECT_EQ(edit_word(edit::texture), 0u);
    EXPECT_EQ(edit_word(edit::id), 3u);
    EXPECT_EQ(ram.read_u32(t), own_list);
    EXPECT_EQ(ram.read_u32(t + 0x0C), 0x80220000u);
    EXPECT_EQ(edit_word(edit::saved_image), 0u);
    EXPECT_EQ(edit_word(edit::saved_list), 0u);
    // Outside the ids the search still ends.
    choose(9.0f);
    EXPECT_EQ(edit_word(edit::id), 9u);
    titles_.clear();
    choose(9.0f);
    EXPECT_TRUE(titles_.empty()) << "the number being edited is not chosen again";
}

TEST_F(TextureEditing, TheRowsWriteIntoTheTakenTexture) {
    assets().counts[qztx] = 2;
    // Before any texture the rows change nothing (their addresses are zero).
    for (const uint32_t r : {medt::medt_applyPrimColor_offset, medt::medt_applyEnvColor_offset,
                             medt::medt_applyTextureByte_offset, medt::medt_applyTextureAnimation_offset}) {
        routine(r, {value_showing(0.0f)});
    }
    EXPECT_EQ(calls_to(four_cc("ugui")).size(), 0u);

    const uint32_t t = texture(0, {{0xFC000000u, 0}, {0xFA000000u, 0}, {0xFB000000u, 0}}, 0x80220000u);
    const uint32_t anim_a = alloc(28);
    ram.write_u32(t + 0x04, anim_a);
    choose(0.0f);
    const uint32_t list = edit_word(edit::saved_list);

    // Combiner row i = 10: cycle 2, colour input c.
    const uint32_t item = ram.read_u32(cell(st::combiner_items + 40));
    const uint32_t value = ram.read_u32(item + 0x28);
    ram.write_u32(value + 0x24, bits(7.0f));
    ram.write_u32(cell(st::combiner_fields + 40), 7);
    titles_.clear();
    routine(medt::medt_applyCombinerField_offset, {value});
    const std::string name = text_at(dled(dled_slot::combiner_input_name, {1, 0, 2, 7}).v0);
    EXPECT_EQ(titles_, std::vector<std::string>{name});
    EXPECT_EQ(ram.read_u32(list), 0xFC000000u | 7u) << "cycle 2's c in the command's low bits";
    titles_.clear();
    routine(medt::medt_applyCombinerField_offset, {value_showing(1.0f)});
    EXPECT_TRUE(titles_.empty()) << "a value of no combiner row";

    put_floats(cell(st::texture_colours), {1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.25f, 1.0f, 0.5f});
    routine(medt::medt_applyPrimColor_offset, {0});
    routine(medt::medt_applyEnvColor_offset, {0});
    EXPECT_EQ(ram.read_u32(list + 8), 0xFA000000u);
    EXPECT_EQ(ram.read_u32(list + 12), 0xFF7F00FFu);
    EXPECT_EQ(ram.read_u32(list + 16), 0xFB000000u);
    EXPECT_EQ(ram.read_u32(list + 20), 0x003FFF7Fu);

    ram.write_u32(cell(st::texture_edit + edit::texture_byte), 0x1FF);
    routine(medt::medt_applyTextureByte_offset, {0});
    EXPECT_EQ(ram.read_u8(t + 0x23), 0xFFu) << "only the low byte";

    put_floats(cell(st::texture_edit + edit::animation_values), {1, 2, 3, 4, 5, 6, 7, 8});
    routine(medt::medt_applyTextureAnimation_offset, {0});
    // Record A takes the even copies as values 1..4 at +0x10, +0x14, +0x08, +0x0C; B is absent.
    EXPECT_EQ(floats_at(anim_a + 8, 4), (std::vector<float>{5, 7, 1, 3}));
}

TEST_F(TextureEditing, TheLinkRowPicksTheLinkTableLoadingItWhenNeeded) {
    assets().loaded[{qztp, 0}] = 0x80410000u;
    struct Case {
        float chosen;
        const char* title;
        uint32_t table;
        bool acquired;
    };
    const Case cases[] = {{-1.0f, "no links", 0xFFFF, false}, {0.0f, "L0", 0, false}, {4.0f, "L4", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        titles_.clear();
        assets().acquired.clear();
        assets().link_tables.clear();
        routine(medt::medt_chooseTextureLinks_offset, {value_showing(c.chosen)});
        EXPECT_EQ(titles_, std::vector<std::string>{c.title});
        EXPECT_EQ(assets().link_tables, std::vector<uint32_t>{c.table});
        EXPECT_EQ(assets().acquired.size(), c.acquired ? 1u : 0u);
    }
}

} // namespace
} // namespace material_editor_texture_editing_test
} // namespace front_end_test
