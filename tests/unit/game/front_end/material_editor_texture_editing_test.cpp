// The material editor's texture rows on the engine world, with the program's dled: a
// texture taken over (scratch image, spare colour blocks spliced in front of its list) and
// given back, the search over loaded textures with its wrap, the combiner, colour, byte
// and animation rows writing into the texture, and the texture-link row.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/engine/textures/texture_binding.h"
#include "game/front_end/display_list_editing.h"
#include "material_editor_world.h"

namespace front_end_test {
namespace material_editor_texture_editing_test {
namespace {

namespace st = game::front_end::material_editor::state;
namespace edit = game::front_end::material_editor::texture_edit;
namespace dled_slot = game::front_end::display_list_editing::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace text_slot = game::engine::texture_binding::slot;

// Tags the tests use as asset keys: qztx for texture records and their count, qztp for link
// tables.
constexpr uint32_t qztx = four_cc("QZTX");
constexpr uint32_t qztp = four_cc("QZTP");

// The answer the spied shared-buffer call gives, fixed so the tests can recognise it. In a record
// it appears whole, in a display list with the top bit cleared, as 0x00345000.
constexpr uint32_t scratch_image = 0x80345000u;

// Fixture for the texture rows. The module's routines are called directly with value widgets, and
// results are read back from its state cells, from emulated memory and from the logged slider
// titles.
class TextureEditing : public MaterialEditorWorld {
protected:
    // The program's dled edits the textures' display lists.
    TextureEditing() : MaterialEditorWorld({four_cc("dled")}) { enter_bare(); }

    void SetUp() override {
        MaterialEditorWorld::SetUp();
        load();
        dled_ = attach(four_cc("dled"), st::display_list_editing);
        // Minus one is no texture's id, so a first choice of texture 0 counts as a change, and the
        // wrap test's first search goes upwards.
        ram.write_u32(cell(st::selected_texture), static_cast<uint32_t>(-1));
        put_combiner_rows();
        spy_behaviours()[{four_cc("TEXT"), text_slot::get_shared_buffer}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, scratch_image);
        };
        // Slider names set by the module collect in titles_. Tests clear it between steps, since
        // the comparisons are against the whole log.
        log_titles({ugui_slot::set_slider_name});
    }

    game::kit::CallResult dled(uint32_t slot, std::initializer_list<uint32_t> words) {
        return call_slot(dled_, slot, words);
    }
    /// A loaded texture: its record and display list (commands, two words each, ended).
    uint32_t texture(uint32_t id, const std::vector<std::pair<uint32_t, uint32_t>>& commands, uint32_t image) {
        // Eight bytes per command plus eight for the end command: two commands take 24 bytes, with
        // the end at +16.
        const uint32_t list = alloc(static_cast<uint32_t>(8 * commands.size()) + 8);
        for (size_t k = 0; k < commands.size(); ++k) {
            ram.write_u32(list + 8 * static_cast<uint32_t>(k), commands[k].first);
            ram.write_u32(list + 8 * static_cast<uint32_t>(k) + 4, commands[k].second);
        }
        ram.write_u32(list + 8 * static_cast<uint32_t>(commands.size()), 0xDF000000u);
        // The list pointer is at +0x00 and the image at +0x0C. The words at +0x04 and +0x08 start
        // at zero, meaning no animation records; the row-writing test puts one at +0x04.
        const uint32_t record = alloc(0x40);
        ram.write_u32(record + 0x00, list);
        ram.write_u32(record + 0x04, 0);
        ram.write_u32(record + 0x08, 0);
        ram.write_u32(record + 0x0C, image);
        // This entry is what makes the texture loaded for the search. The id limit is separate: a
        // test sets counts itself.
        medt_assets().data[{qztx, static_cast<int32_t>(id)}] = record;
        return record;
    }
    void choose(float number) { routine(medt::medt_chooseTexture_offset, {value_showing(number)}); }
    uint32_t edit_word(uint32_t field) { return ram.read_u32(cell(st::texture_edit + field)); }

    uint32_t dled_ = 0;
};

TEST_F(TextureEditing, TakingOverSplicesBothSpareBlocksAndTheNextChoiceGivesEverythingBack) {
    medt_assets().counts[qztx] = 8;
    const uint32_t own_image = 0x80220000u;
    // A combine of a0 = 3, c0 = 5 (the rest zero), no colour commands.
    const uint32_t t = texture(3, {{0xFD100000u, 0x00220000u}, {0xFC000000u | (3u << 20) | (5u << 15), 0}}, own_image);
    // Read before the choice, because taking the texture over replaces the record's list pointer
    // with the address of a spare block.
    const uint32_t own_list = ram.read_u32(t);
    ram.write_u8(t + 0x23, 0xA7);
    // Kept in a variable because the routine writes the number it settled on back into this
    // widget, at +0x24 and +0x28.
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
    // The first command fills eight bytes, so the combine command is the second, at +8.
    EXPECT_EQ(edit_word(edit::combine_command), own_list + 8);
    // The fields are consecutive words, so +0 is field 0 (a0 = 3) and +8 is field 2 (c0 = 5).
    EXPECT_EQ(ram.read_u32(cell(st::combiner_fields)), 3u);
    EXPECT_EQ(ram.read_u32(cell(st::combiner_fields + 8)), 5u);
    // Two steps lead to a row's number: the cell holds the item's address, and the item holds its
    // value widget's address at +0x28.
    const uint32_t row_a = ram.read_u32(ram.read_u32(cell(st::combiner_items)) + 0x28);
    const uint32_t row_c = ram.read_u32(ram.read_u32(cell(st::combiner_items + 8)) + 0x28);
    EXPECT_EQ(ram.read_u32(row_a + 0x24), bits(3.0f));
    EXPECT_EQ(ram.read_u32(row_a + 0x28), bits(3.0f));
    EXPECT_EQ(ram.read_u32(row_c + 0x24), bits(5.0f));

    // Environment block, then primitive block, then the texture's own list.
    const uint32_t prim_block = cell(st::prim_colour_block);
    const uint32_t env_block = cell(st::env_colour_block);
    EXPECT_EQ(ram.read_u32(t), env_block);
    // A spare block has its colour command in the first eight bytes and a link to what follows in
    // the next eight. The link's address has its top bit flipped, so 0x80xxxxxx is stored as
    // 0x00xxxxxx.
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

    // This list already has both colour commands, so nothing needs splicing and its record keeps
    // its own list pointer.
    texture(5, {{0xFA000000u, 0x01020304u}, {0xFB000000u, 0x05060708u}}, 0x80230000u);
    choose(5.0f);
    // Choosing 5 must first undo the changes to 3: the list pointer, the record's image and the
    // image address inside the list.
    EXPECT_EQ(ram.read_u32(t), own_list);
    EXPECT_EQ(ram.read_u32(t + 0x0C), own_image);
    EXPECT_EQ(ram.read_u32(own_list + 4), own_image & 0x7FFFFFFFu);
    const uint32_t next_list = ram.read_u32(medt_assets().data[std::make_pair(qztx, 5)]);
    EXPECT_EQ(edit_word(edit::prim_command), next_list) << "a list's own colour commands are edited in place";
    EXPECT_EQ(edit_word(edit::env_command), next_list + 8);
    EXPECT_EQ(ram.read_u32(medt_assets().data[std::make_pair(qztx, 5)]), next_list);
}

TEST_F(TextureEditing, TheSearchStepsOverTexturesNotLoadedAndWraps) {
    // Seven ids, 0 to 6, so a step up from 6 lands on 0 and a step down from 0 lands on 6.
    medt_assets().counts[qztx] = 7;
    texture(2, {}, 0x80220000u);
    texture(5, {}, 0x80230000u);
    struct Case {
        float chosen;
        uint32_t found;
        const char* title;
    };
    // Up from -1: 6 wraps to 0, 1, 2; down from 2: 1, 0 wraps to 6, 5; down: 4, 3, 2; up: 3, 4, 5.
    const Case cases[] = {{6.0f, 2, "t2"}, {1.0f, 5, "t5"}, {4.0f, 2, "t2"}, {3.0f, 5, "t5"}};
    // The order of the cases matters: the search direction comes from comparing the new number
    // with the id the previous case found. 4 after 5 goes down, 3 after 2 goes up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        titles_.clear();
        choose(c.chosen);
        EXPECT_EQ(edit_word(edit::id), c.found);
        EXPECT_EQ(edit_word(edit::texture), medt_assets().data[std::make_pair(qztx, static_cast<int32_t>(c.found))]);
        EXPECT_EQ(titles_, std::vector<std::string>{c.title});
    }
}

TEST_F(TextureEditing, WithNothingLoadedTheRowSaysSoAndThePreviousTextureIsGivenBack) {
    medt_assets().counts[qztx] = 4;
    const uint32_t t = texture(1, {}, 0x80220000u);
    const uint32_t own_list = ram.read_u32(t);
    choose(1.0f);
    // Only the lookup is emptied. The record and list stay in emulated memory, so the checks below
    // can see them restored.
    medt_assets().data.clear();
    titles_.clear();
    choose(3.0f);
    EXPECT_EQ(titles_, std::vector<std::string>{"no texture"});
    EXPECT_EQ(edit_word(edit::texture), 0u);
    EXPECT_EQ(edit_word(edit::id), 3u);
    EXPECT_EQ(ram.read_u32(t), own_list);
    EXPECT_EQ(ram.read_u32(t + 0x0C), 0x80220000u);
    // The saved words are cleared once given back, leaving nothing to restore at the next choice.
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
    medt_assets().counts[qztx] = 2;
    // Before any texture the rows change nothing (their addresses are zero).
    for (const uint32_t r : {medt::medt_applyPrimColor_offset, medt::medt_applyEnvColor_offset,
                             medt::medt_applyTextureByte_offset, medt::medt_applyTextureAnimation_offset}) {
        // With no texture taken, a routine must return before it touches the gui, which the empty
        // call log confirms.
        routine(r, {value_showing(0.0f)});
    }
    EXPECT_EQ(calls_to(four_cc("ugui")).size(), 0u);

    const uint32_t t = texture(0, {{0xFC000000u, 0}, {0xFA000000u, 0}, {0xFB000000u, 0}}, 0x80220000u);
    const uint32_t anim_a = alloc(28);
    ram.write_u32(t + 0x04, anim_a);
    choose(0.0f);
    // All three commands are present, so edits land in the texture's own list: combine at +0,
    // primitive colour at +8, environment colour at +16.
    const uint32_t list = edit_word(edit::saved_list);

    // Combiner row i = 10: cycle 2, colour input c.
    const uint32_t item = ram.read_u32(cell(st::combiner_items + 40));
    const uint32_t value = ram.read_u32(item + 0x28);
    ram.write_u32(value + 0x24, bits(7.0f));
    // The routine is called directly, so the test sets both the widget's number and the field's
    // cell to 7.
    ram.write_u32(cell(st::combiner_fields + 40), 7);
    titles_.clear();
    routine(medt::medt_applyCombinerField_offset, {value});
    // The expected name comes from dled itself, so the test holds no copy of its wording.
    const std::string name = ram.read_string(dled(dled_slot::combiner_input_name, {1, 0, 2, 7}).v0);
    EXPECT_EQ(titles_, std::vector<std::string>{name});
    EXPECT_EQ(ram.read_u32(list), 0xFC000000u | 7u) << "cycle 2's c in the command's low bits";
    titles_.clear();
    routine(medt::medt_applyCombinerField_offset, {value_showing(1.0f)});
    EXPECT_TRUE(titles_.empty()) << "a value of no combiner row";

    // Four floats for the primitive colour, then four for the environment colour. Scaling by 255
    // drops the fraction: 0.5 gives 127.5 and so 0x7F, 0.25 gives 63.75 and so 0x3F.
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

    // The even copies are 1, 3, 5 and 7. With 1 and 3 going to +0x10 and +0x14, and 5 and 7 to
    // +0x08 and +0x0C, reading upwards from +0x08 gives 5, 7, 1, 3.
    put_floats(cell(st::texture_edit + edit::animation_values), {1, 2, 3, 4, 5, 6, 7, 8});
    routine(medt::medt_applyTextureAnimation_offset, {0});
    // Record A takes the even copies as values 1..4 at +0x10, +0x14, +0x08, +0x0C; B is absent.
    EXPECT_EQ(floats_at(anim_a + 8, 4), (std::vector<float>{5, 7, 1, 3}));
}

TEST_F(TextureEditing, TheLinkRowPicksTheLinkTableLoadingItWhenNeeded) {
    // Link table 0 counts as loaded and table 4 does not, so only choosing 4 has to acquire one.
    medt_assets().data[{qztp, 0}] = 0x80410000u;
    struct Case {
        float chosen;
        const char* title;
        uint32_t table;
        bool acquired;
    };
    // Minus one stands for no links and reaches the engine as 0xFFFF, that is 65535 rather than
    // -1.
    const Case cases[] = {{-1.0f, "no links", 0xFFFF, false}, {0.0f, "L0", 0, false}, {4.0f, "L4", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        titles_.clear();
        // Both logs are emptied for each case, so a call made for an earlier choice cannot satisfy
        // a later check.
        medt_assets().acquired.clear();
        medt_assets().texture_links.clear();
        routine(medt::medt_chooseTextureLinks_offset, {value_showing(c.chosen)});
        EXPECT_EQ(titles_, std::vector<std::string>{c.title});
        EXPECT_EQ(medt_assets().texture_links, std::vector<int32_t>{static_cast<int32_t>(c.table)});
        EXPECT_EQ(medt_assets().acquired.size(), c.acquired ? 1u : 0u);
    }
}

} // namespace
} // namespace material_editor_texture_editing_test
} // namespace front_end_test
