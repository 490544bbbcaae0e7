// TEXT: its load at two addresses with its neighbours and frame callback, the material
// state machine (a sequence of materials in, command words out, read back by a small
// F3DEX2 decoder), the binding modes, the scroll tile sizes, sequences through TSEQ,
// the queries and the shared texel buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/engine/textures/texture_binding.h"
#include "game/engine/textures/texture_record.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/asset_directory.h"
#include "texture_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace texture_binding_test {
namespace {

namespace tb = game::engine::texture_binding;
namespace tx = game::engine::textures;
using synthetic_rom::TextureAsset;
using synthetic_rom::write_texture_file;

// Prints upper-case digits with no prefix and no leading zeros, so expected strings must do the
// same: 0 prints as "0" and 0x0010 as "10". Eight digits and the terminator fit the buffer.
std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

/// One F3DEX2 command as words a reader can check: its name and the fields it sets.
std::string decode(uint32_t w0, uint32_t w1) {
    // The top byte of the first word is the opcode. A command without a case of its own prints
    // both raw words, so an unexpected one still shows up in a failed comparison.
    switch (w0 >> 24) {
    case 0xDE: return "DL " + hex(w1);
    case 0xD7:
        // For 0xD7000002 this gives byte=0 level=0 tile=0 on=1. With 0x100000 added, only the byte
        // field changes, to 10 in hex.
        return "TEXTURE byte=" + hex((w0 >> 16) & 0xFF) + " level=" + hex((w0 >> 11) & 7) + " tile=" +
               hex((w0 >> 8) & 7) + " on=" + hex((w0 >> 1) & 0x7F) + " scale=" + hex(w1);
    case 0xF2:
        // The four corners are 12-bit fields in quarter texels: uls=64 is 16 texels into the
        // texture.
        return "TILESIZE tile=" + std::to_string((w1 >> 24) & 7) + " uls=" + std::to_string((w0 >> 12) & 0xFFF) +
               " ult=" + std::to_string(w0 & 0xFFF) + " lrs=" + std::to_string((w1 >> 12) & 0xFFF) +
               " lrt=" + std::to_string(w1 & 0xFFF);
    case 0xE2: {
        // The command stores the field's length minus one and 32 - shift - length, and this undoes
        // both. 0xE2001E01 gives length 2 and shift 32 - 30 - 2 = 0, the two alpha compare bits.
        // Any other field prints as raw words.
        const uint32_t length = (w0 & 0xFF) + 1;
        const uint32_t shift = 32 - ((w0 >> 8) & 0xFF) - length;
        return shift == 0 && length == 2 ? std::string(w1 == 0 ? "ALPHACOMPARE none" : "ALPHACOMPARE threshold")
                                         : "OTHERMODE_L " + hex(w0) + " " + hex(w1);
    }
    case 0xE3: {
        // The same packing as for the low half: 0xE3001001 gives length 2 and shift 32 - 16 - 2 =
        // 14, the palette lookup mode.
        const uint32_t length = (w0 & 0xFF) + 1;
        const uint32_t shift = 32 - ((w0 >> 8) & 0xFF) - length;
        return shift == 14 && length == 2 ? "TLUT " + hex(w1) : "OTHERMODE_H " + hex(w0) + " " + hex(w1);
    }
    // The colour is RGBA with alpha in the low byte, so 0xFFFFFF40 prints as alpha=64 rgb=FFFFFF.
    // Alpha compare in threshold mode tests against this alpha.
    case 0xF9: return "BLENDCOLOR alpha=" + std::to_string(w1 & 0xFF) + " rgb=" + hex(w1 >> 8);
    case 0xFD:
        // The width is stored minus one, so a zero field prints as width=1.
        return "SETTIMG fmt=" + std::to_string((w0 >> 21) & 7) + " siz=" + std::to_string((w0 >> 19) & 3) +
               " width=" + std::to_string((w0 & 0xFFF) + 1) + " " + hex(w1);
    case 0xE8: return "TILESYNC";
    case 0xE6: return "LOADSYNC";
    case 0xE7: return "PIPESYNC";
    // The TMEM address counts 64-bit words. Palettes live in the upper half, from word 256, and a
    // 16-colour palette takes 16 words, so 272 is palette 1 and 288 is palette 2.
    case 0xF5: return "SETTILE tile=" + std::to_string((w1 >> 24) & 7) + " tmem=" + std::to_string(w0 & 0x1FF);
    case 0xF0:
        // The last entry's index has two fraction bits below it. Shifting by 14 instead of 12
        // drops them, and adding one turns the index into a count.
        return "LOADTLUT tile=" + std::to_string((w1 >> 24) & 7) +
               " entries=" + std::to_string(((w1 >> 14) & 0x3FF) + 1);
    default: return "? " + hex(w0) + " " + hex(w1);
    }
}

using Decoded = std::vector<std::string>;

/// Textures: 1 still, intensity (paletteMode 1), flag bit 12; 2 with two palettes and an
/// alpha threshold; 3 two levels with scrolls and second texture 4; 4 plain; 5 to 9 without files.
class TextureBinding : public TextureWorld {
protected:
    void SetUp() override {
        TextureAsset one = plain_texture(1);
        one.flags = 0x00001001;
        TextureAsset two = plain_texture(2);
        two.palette_mode = 0;
        two.level_count = 2;
        // Comes back as alpha=64 in the blend colour command when this texture is bound.
        two.alpha_threshold = 0x40;
        two.palettes = {{}, {}};
        two.palettes[0].fill(0x1234);
        two.palettes[1].fill(0xABCD);
        TextureAsset three = plain_texture(3);
        three.width = 32;
        three.height = 16;
        three.level_count = 2;
        three.other_id = 4;
        three.primary_speed = {1.0f, 0.0f};
        three.secondary_offset = {0.25f, 0.5f};
        three.palette_mode = 7;
        TextureAsset four = plain_texture(4);
        four.width = 64;
        four.height = 8;
        // The position in the vector is the texture id, so the empty first element keeps id 0 free
        // and the files start at id 1.
        textures_ = {std::nullopt, write_texture_file(one), write_texture_file(two), write_texture_file(three),
                     write_texture_file(four)};
        // These ids lie inside the directory but have nothing to load, a different case from an id
        // past its end, which has a test of its own.
        textures_.resize(10); // ids 5 to 9 have no file
        TextureWorld::SetUp();
        text_ = acquire(tb::module.tag());
        ASSERT_NE(text_, 0u);
        for (const uint32_t id : {1u, 2u, 3u, 4u}) {
            ASSERT_NE(acquire_texture(id), 0u) << id;
        }
        // Comes last so that each test starts in a fresh frame, with no texture cached from the
        // setup.
        start_frame();
    }

    // Looks up the image from text_ at each call, so after a reload it reads the new copy once
    // text_ has been updated.
    uint32_t cell(uint32_t offset) const { return ram.read_u32(image_of(four_cc("TEXT"), text_) + offset); }
    void set_cell(uint32_t offset, uint32_t value) { ram.write_u32(image_of(four_cc("TEXT"), text_) + offset, value); }
    // Passes only the tag and no loaded address: this is the value the module's image starts with,
    // not the live cell.
    uint32_t last_level() const { return image_word(four_cc("TEXT"), tb::state::last_level); }

    /// The material's state word and the commands it appended.
    std::pair<uint32_t, Decoded> material(uint32_t word) {
        // The write pointer is noted before the call, so only the commands this material appends
        // are decoded.
        const uint32_t from = list_cursor();
        const uint32_t state = call_slot(text_, tb::slot::set_material, {word}).v0;
        Decoded decoded;
        for (const auto& [w0, w1] : commands_since(from)) {
            decoded.push_back(decode(w0, w1));
        }
        return {state, decoded};
    }

    // Captures commands as material() does, but through the bind slot, which takes a bare id and
    // no flags.
    Decoded bound(uint32_t id) {
        const uint32_t from = list_cursor();
        call_slot(text_, tb::slot::bind, {id});
        Decoded decoded;
        for (const auto& [w0, w1] : commands_since(from)) {
            decoded.push_back(decode(w0, w1));
        }
        return decoded;
    }

    std::string load_list(uint32_t id) {
        // The 32-bit sum wraps, which turns a cached-segment address into a physical one:
        // 0x80123450 + 0x80000000 = 0x00123450.
        return "DL " + hex(ram.read_u32(texture_data(id) + tx::texture::display_list) + 0x80000000u);
    }
    /// The physical address of a texture's palette block.
    uint32_t palettes(uint32_t id) { return ram.read_u32(texture_data(id) + tx::texture::palettes) + 0x80000000u; }
    // Unlike a texture's own load list, this one is expected at its address in the image with no
    // conversion.
    std::string static_list() { return "DL " + hex(image_of(four_cc("TEXT"), text_) + tb::state::static_list); }

    uint32_t text_ = 0;
};

TEST_F(TextureBinding, LoadsAtTwoAddressesWithItsNeighboursAndItsFrameCallback) {
    EXPECT_EQ(calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::get_callback_list).at(0).word(0), 1u);
    EXPECT_EQ(ram.read_u32(frame_list_ + 4), image_of(four_cc("TEXT"), text_) + tb::qzTexFrameStart_offset);
    EXPECT_NE(get(four_cc("TSEQ")), 0u);
    for (uint32_t slot = 0; slot < tb::slot::count; ++slot) {
        const uint32_t offset = tb::module.exports()[slot];
        EXPECT_EQ(game::kit::export_slot(rdram(), text_, slot), image_of(four_cc("TEXT"), text_) + offset) << slot;
    }
    // Dirties the mode and creates the shared buffer before the release, so that the checks after
    // the reload can tell fresh state from state left over.
    set_cell(tb::state::mode, 3);
    call_slot(text_, tb::slot::get_shared_buffer);
    const uint32_t first = text_;
    release(tb::module.tag());
    EXPECT_EQ(ram.read_u32(frame_list_ + 4), 0u) << "the shutdown takes its callback off";
    // Takes up memory between the release and the next load, so that the module lands at another
    // address and its relocation is tested a second time.
    ASSERT_NE(alloc(0x100), 0u);
    text_ = acquire(tb::module.tag());
    EXPECT_NE(text_, first);
    EXPECT_EQ(cell(tb::state::mode), 0u) << "a reload starts its state over";
    EXPECT_EQ(call_slot(text_, tb::slot::peek_shared_buffer).v0, 0u);
    EXPECT_EQ(cell(tb::state::cached_state), image_word(four_cc("TEXT"), tb::state::cached_state));
    // This slot exports the address of a variable, not of a function.
    EXPECT_EQ(game::kit::export_slot(rdram(), text_, tb::slot::mode),
              image_of(four_cc("TEXT"), text_) + tb::state::mode);
}

TEST_F(TextureBinding, TheFrameStartForgetsTheBoundTextureAndCountsBindsAfresh) {
    material(1);
    bound(2);
    const uint32_t parity = cell(tb::state::parity);
    EXPECT_EQ(cell(tb::state::bound), 1u);
    // There are two bind counters, picked by the parity cell. Both material() and bind count,
    // hence 2.
    EXPECT_EQ(cell(tb::state::bind_counts + 4 * parity), 2u);
    start_frame();
    // The frame start flips the parity and clears the counter it now selects. The other keeps the
    // finished frame's total, which get_bind_count returns for argument 0.
    EXPECT_EQ(cell(tb::state::parity), parity ^ 1u);
    EXPECT_EQ(cell(tb::state::cached_state), tb::state_after_frame_start);
    EXPECT_EQ(cell(tb::state::bound), 0u);
    EXPECT_EQ(cell(tb::state::bind_counts + 4 * (parity ^ 1u)), 0u);
    EXPECT_EQ(call_slot(text_, tb::slot::get_bind_count, {0}).v0, 2u);
    EXPECT_EQ(material(1).second.at(0), load_list(1)) << "the first material of a frame loads";
}

TEST_F(TextureBinding, MaterialsEmitOnlyWhatChanges) {
    ASSERT_EQ(last_level(), 0x20u) << "the image's level byte is not 0, so enables are re-emitted";
    const uint32_t one_enable = 0xD7000002;
    struct Step {
        uint32_t word;
        uint32_t state;
        Decoded commands;
    };
    const std::string texture_on = decode(one_enable, 0x80008000u);
    // The steps run in order within one frame, and each expectation depends on the state the step
    // before left. The second step omits the load only because the first cached 0x5001, so
    // inserting or moving a step changes its neighbours' commands. The low 12 bits of a state are
    // the texture id, and bit 13 follows the level flag, bit 24 of the material word.
    const std::vector<Step> steps = {
        // First texture of the frame: its load, alpha compare off, its enable with the level cleared, no LUT.
        {0x00000001, 0x00005001, {load_list(1), "ALPHACOMPARE none", texture_on, "TLUT 0"}},
        // The same again: no load and no alpha compare.
        {0x00000001, 0x00005001, {texture_on, "TLUT 0"}},
        // The level flag: the enable carries 0x10.
        {0x01000001, 0x00007001, {decode(one_enable | 0x100000, 0x80008000u), "TLUT 0"}},
        // Palettes and an alpha threshold: two palette loads, palette k + 1 from block k.
        {0x00000002,
         0x00030002,
         {load_list(2), "ALPHACOMPARE threshold", "BLENDCOLOR alpha=64 rgb=FFFFFF", texture_on,
          "SETTIMG fmt=0 siz=2 width=1 " + hex(ram.read_u32(texture_data(2) + tx::texture::palettes) + 0x80000000u),
          "TILESYNC", "SETTILE tile=7 tmem=272", "LOADSYNC", "LOADTLUT tile=7 entries=16", "PIPESYNC",
          "SETTIMG fmt=0 siz=2 width=1 " +
              hex(ram.read_u32(texture_data(2) + tx::texture::palettes) + 128 + 0x80000000u),
          "TILESYNC", "SETTILE tile=7 tmem=288", "LOADSYNC", "LOADTLUT tile=7 entries=16", "PIPESYNC"}},
        // The same again: no load, no alpha compare, but the palettes load every time.
        {0x00000002, 0x00030002, {texture_on, "SETTIMG fmt=0 siz=2 width=1 " + hex(palettes(2)), "TILESYNC",
                                  "SETTILE tile=7 tmem=272", "LOADSYNC", "LOADTLUT tile=7 entries=16", "PIPESYNC",
                                  "SETTIMG fmt=0 siz=2 width=1 " + hex(palettes(2) + 128), "TILESYNC",
                                  "SETTILE tile=7 tmem=288", "LOADSYNC", "LOADTLUT tile=7 entries=16", "PIPESYNC"}},
        // No texture: the static list, alpha compare off, texture off.
        {0x00000FFF, 0x00000FFF, {static_list(), "ALPHACOMPARE none", decode(0xD7000000, 0), "TLUT 0"}},
        // 0xFFE is no texture as well; with the level flag the off command carries 0x10.
        {0x01000FFE, 0x00002FFF, {decode(0xD7100000, 0), "TLUT 0"}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto [state, commands] = material(steps[i].word);
        EXPECT_EQ(state, steps[i].state) << "step " << i;
        EXPECT_EQ(commands, steps[i].commands) << "step " << i;
        EXPECT_EQ(cell(tb::state::cached_state), steps[i].state) << "step " << i;
    }
}

TEST_F(TextureBinding, ModesDecideWhetherATextureLoads) {
    struct Case {
        const char* name;
        int32_t mode;
        std::vector<uint32_t> materials; // within one frame
        std::vector<bool> loads;         // whether each one's load list (or the static list) is called
        std::vector<bool> static_calls;
    };
    const std::vector<Case> cases = {
        {"mode 0 reloads only on a change", 0, {1, 1, 2, 1}, {true, false, true, true}, {false, false, false, false}},
        {"mode 1 reloads the same texture too", 1, {1, 1}, {true, true}, {false, false}},
        {"mode 3 calls the static list until a texture is bound", 3, {1, 2}, {false, false}, {true, true}},
        {"mode 2 loads the first and then nothing", 2, {1, 2, 1}, {true, false, false}, {false, false, false}},
    };
    for (const Case& c : cases) {
        // Forgets the texture the previous case bound. Without it, mode 2 would not load its first
        // material and mode 3 would not call the static list.
        start_frame();
        set_cell(tb::state::mode, static_cast<uint32_t>(c.mode));
        for (size_t i = 0; i < c.materials.size(); ++i) {
            const Decoded commands = material(c.materials[i]).second;
            // A load list or the static list comes before all other commands, so the first one
            // decides. The list may be empty, hence the check before indexing.
            const bool loaded = !commands.empty() && commands[0] == load_list(c.materials[i]);
            const bool called_static = !commands.empty() && commands[0] == static_list();
            EXPECT_EQ(loaded, c.loads[i]) << c.name << ", material " << i;
            EXPECT_EQ(called_static, c.static_calls[i]) << c.name << ", material " << i;
        }
    }
    // After an invalidation the same material loads again in mode 0.
    start_frame();
    // The last case left the module in mode 2, which would suppress the second load expected
    // below.
    set_cell(tb::state::mode, 0);
    material(1);
    // Without this call the second material would start with its texture enable, since the cached
    // texture is the same.
    call_slot(text_, tb::slot::invalidate);
    EXPECT_EQ(cell(tb::state::cached_state), tb::state_invalidated);
    EXPECT_EQ(material(1).second.at(0), load_list(1));
}

TEST_F(TextureBinding, BindingPlacesScrollOffsetsOnEveryLevelAndTheSecondTexture) {
    const uint32_t texture = texture_data(3);
    const uint32_t scroll_a = ram.read_u32(texture + tx::texture::scroll_a);
    ASSERT_NE(scroll_a, 0u);
    // Writes both offsets, S and then T, as fractions of the texture's size.
    put_floats(scroll_a + tx::scroll::offset_s, {0.5f, 0.5f});
    // Texture 3 is 32 x 16, so an offset of 0.5 gives uls = 0.5 * 32 * 4 = 64 and lrs = 64 + 32 *
    // 4 - 1 = 191. On the next level the offsets halve, to 32 and 16, while the extent stays at
    // 128 by 64 quarter texels. The second texture uses the offsets 0.25 and 0.5 from the setup:
    // 0.25 * 64 * 4 = 64 and 0.5 * 8 * 4 = 16.
    EXPECT_EQ(bound(3), (Decoded{load_list(3), "TILESIZE tile=1 uls=64 ult=32 lrs=191 lrt=95",
                                 "TILESIZE tile=2 uls=32 ult=16 lrs=159 lrt=79",
                                 // The second texture (64 x 8) with scrollB's offsets.
                                 "TILESIZE tile=2 uls=64 ult=16 lrs=319 lrt=47"}));
    // Each scroll has its own enabled byte, so both are cleared to silence the texture's own
    // levels and the second texture.
    ram.write_u8(scroll_a + tx::scroll::enabled, 0);
    ram.write_u8(ram.read_u32(texture + tx::texture::scroll_b) + tx::scroll::enabled, 0);
    EXPECT_EQ(bound(3), (Decoded{load_list(3)})) << "disabled scrolls place nothing";
    EXPECT_TRUE(bound(9).empty()) << "a texture that is not loaded binds nothing";
    start_frame();
    // Three binds were asked for, but the one for texture 9, which is not loaded, does not count.
    EXPECT_EQ(call_slot(text_, tb::slot::get_bind_count, {0}).v0, 2u) << "binds of the frame before";
    EXPECT_EQ(call_slot(text_, tb::slot::get_bind_count, {1}).v0, 0u);
}

TEST_F(TextureBinding, ASequenceStartDrawsThePlayingFrame) {
    const uint32_t first = texture_data(1);
    // Bit 19 is what this test adds to make texture 1 the start of a sequence; the slot number
    // written next is what TSEQ must receive.
    ram.write_u32(first + tx::texture::flags, 0x00080001);
    ram.write_u8(first + tx::texture::seq_slot, 6);
    answer(four_cc("TSEQ"), tx::sequence_slot::get_texture, 2);
    const auto [state, commands] = material(1);
    ASSERT_EQ(calls_to(four_cc("TSEQ"), tx::sequence_slot::get_texture).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("TSEQ"), tx::sequence_slot::get_texture)[0].word(0), 6u);
    // The state carries the id of the frame being played, not the id 1 the material named.
    EXPECT_EQ(state & 0xFFFu, 2u);
    EXPECT_EQ(commands.at(0), load_list(2));
    answer(four_cc("TSEQ"), tx::sequence_slot::get_texture, 9);
    // Not the same as asking for no texture: material 0xFFF calls the static list and turns
    // texturing off, while an id that cannot be resolved appends nothing at all.
    EXPECT_EQ(material(1), (std::pair<uint32_t, Decoded>{0xFFF, {}})) << "a frame not loaded draws nothing";
    EXPECT_EQ(material(8), (std::pair<uint32_t, Decoded>{0xFFF, {}}));
}

TEST_F(TextureBinding, AnIdPastTheDirectoryHasNoTextureWhateverWordFollowsItsEntries) {
    namespace ms = game::main_segment;
    // Finds the directory's record for textures from the type index TEXT keeps in its own state.
    const uint32_t type = ms::asset_type::record_size * cell(tb::state::texture_type) +
                          ram.read_u32(ms::asset_globals::types);
    // Valid ids run from 0 to count - 1, so count itself is the first id past the end.
    const uint32_t count = ram.read_u16(type + ms::asset_type::count);
    const uint32_t entries = ram.read_u32(type + ms::asset_type::entries);
    // What lies behind the last entry looks like a loaded texture's record.
    const uint32_t behind = entries + ms::asset_entry::record_size * count;
    const uint32_t saved = ram.read_u32(behind + ms::asset_entry::data);
    // Texture 2 is loaded, so a lookup that skipped the range check would find a usable record
    // here and draw it.
    ram.write_u32(behind + ms::asset_entry::data, texture_data(2));
    const auto [state, commands] = material(count);
    EXPECT_EQ(state, tx::no_texture);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(call_slot(text_, tb::slot::get_kind, {count}).v0, 0u);
    // The word lies outside the directory's entries, so its old value goes back.
    ram.write_u32(behind + ms::asset_entry::data, saved);
}

TEST_F(TextureBinding, QueriesAnswerForLoadedTexturesOnly) {
    // A kind other than 0, because 0 is also the answer for a texture that is not loaded.
    ram.write_u8(texture_data(2) + tx::texture::kind, 29);
    EXPECT_EQ(call_slot(text_, tb::slot::get_kind, {2}).v0, 29u);
    EXPECT_EQ(call_slot(text_, tb::slot::get_kind, {0xFFF}).v0, 0u);
    EXPECT_EQ(call_slot(text_, tb::slot::get_kind, {7}).v0, 0u);

    const uint32_t speeds = alloc(8);
    // Marker values that show whether the call wrote to its outputs.
    ram.write_u32(speeds, 0xDEADBEEF);
    ram.write_u32(speeds + 4, 0xDEADBEEF);
    EXPECT_EQ(call_slot(text_, tb::slot::get_scroll, {1, speeds, speeds + 4}).v0, 0u);
    EXPECT_EQ(ram.read_u32(speeds), 0xDEADBEEFu) << "outputs untouched without scrollA";
    EXPECT_EQ(call_slot(text_, tb::slot::get_scroll, {3, speeds, speeds + 4}).v0,
              ram.read_u32(texture_data(3) + tx::texture::scroll_a));
    EXPECT_EQ(floats_at(speeds, 2), (std::vector<float>{1.0f, 0.0f}));

    const uint32_t sizes = alloc(8);
    ram.write_u32(sizes, 0);
    ram.write_u32(sizes + 4, 0);
    // After the id comes a list of keys: key 1 is followed by the addresses for width and height,
    // and the 0 ends the list.
    call_slot(text_, tb::slot::get_info, {3, 1, sizes, sizes + 4, 0});
    EXPECT_EQ(ram.read_u32(sizes), 32u);
    EXPECT_EQ(ram.read_u32(sizes + 4), 16u);
    // Key 2 stops the reading, so the key 1 behind it is not reached. Had it been, texture 4 would
    // have written its width of 64 over the 32.
    call_slot(text_, tb::slot::get_info, {4, 2, 1, sizes, sizes + 4});
    EXPECT_EQ(ram.read_u32(sizes), 32u) << "a key other than 1 ends the list";

    // Peeking does not create the buffer; it answers 0 until get_shared_buffer has been called,
    // and later calls to that return the same address.
    EXPECT_EQ(call_slot(text_, tb::slot::peek_shared_buffer).v0, 0u);
    const uint32_t buffer = call_slot(text_, tb::slot::get_shared_buffer).v0;
    ASSERT_NE(buffer, 0u);
    EXPECT_EQ(buffer % 8, 0u);
    EXPECT_EQ(call_slot(text_, tb::slot::get_shared_buffer).v0, buffer);
    // Spoils one word so that the refresh at the next frame start can be seen.
    ram.write_u32(buffer + 100, 0x01020304);
    start_frame();
    EXPECT_EQ(ram.read_u32(buffer + 100), 0xFFFFFFFFu) << "the frame start refreshes the shared buffer";
    // The word at 4092 is the last of the first 4096 bytes, so the fill has to reach that far.
    EXPECT_EQ(ram.read_u32(buffer + 4092), 0xFFFFFFFFu);
}

} // namespace
} // namespace texture_binding_test
} // namespace engine_test
