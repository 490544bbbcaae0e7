/*
 * Builds the surroundings the TANM tests run in, with the neighbouring modules replaced by spies
 * and the textures by records made in guest memory. A test makes scroll records, ties them to a
 * texture id through make_texture, and acquires that id. The spied texture loader then answers
 * with the record filed under the ROM location it is given, so a record must be filed before its
 * id is acquired. Lists and offsets are read back from guest memory after the module has run.
 */
#include "texture_scrolling_world.h"

#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace engine_test {

namespace texture_scrolling_world {

constexpr uint32_t texture_record_bytes = 40;

// The id byte only tells the files apart; a load is answered by the file's location, not by its
// contents.
std::vector<uint8_t> texture_file(uint32_t id) {
    return synthetic_rom::write_chunk_file(four_cc("QZTX"), {{four_cc("COMM"), {0, static_cast<uint8_t>(id)}}});
}

std::set<uint32_t> spied(bool real_callback_lists) {
    std::set<uint32_t> tags = {four_cc("GMGR"), four_cc("TEXT"), four_cc("QZTX")};
    if (!real_callback_lists) {
        tags.insert(four_cc("CBCK"));
    }
    return tags;
}

} // namespace texture_scrolling_world

// The spied tags go to the base constructor, so a fixture has to choose the real callback lists
// when it is constructed.
TextureScrollingWorld::TextureScrollingWorld(bool real_callback_lists)
    : EngineWorld(texture_scrolling_world::spied(real_callback_lists)) {}

std::vector<module_test::AssetFiles> TextureScrollingWorld::asset_types() const {
    module_test::AssetFiles textures{four_cc("QZTX"), {}};
    for (uint32_t id = 0; id < texture_ids; ++id) {
        textures.files.push_back(texture_scrolling_world::texture_file(id));
    }
    return {textures};
}

void TextureScrollingWorld::SetUp() {
    EngineWorld::SetUp();
    namespace gm = game::engine::graphics_manager;
    auto& behave = spy_behaviours();
    // The spies capture this and read the fields when they are called, so a test may change
    // callback_list or frame_time between calls.
    behave[{four_cc("GMGR"), gm::slot::get_callback_list}] = [this](uint8_t*, trelic_context* ctx) {
        ctx->r2 = callback_list;
    };
    behave[{four_cc("GMGR"), gm::slot::get_frame_time}] = [this](uint8_t*, trelic_context* ctx) {
        ctx->f0.fl = frame_time;
    };
    behave[{four_cc("QZTX"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
        // A location nobody has filed a record under answers 0, the same as a failed load.
        const auto found = textures_by_location_.find(game::kit::Arguments(rdram, ctx).word(0));
        ctx->r2 = found != textures_by_location_.end() ? found->second : 0;
    };
}

// Scale is fixed at 1.0 on both axes, as Scroll has no field for it.
uint32_t TextureScrollingWorld::make_scroll(const Scroll& scroll) {
    const uint32_t address = alloc(tanm::scroll::record_size);
    test::RecordWriter(ram, address)
        .f32(tanm::scroll::scale_s, 1.0f)
        .f32(tanm::scroll::scale_t, 1.0f)
        .f32(tanm::scroll::speed_s, scroll.speed_s)
        .f32(tanm::scroll::speed_t, scroll.speed_t)
        .f32(tanm::scroll::offset_s, scroll.offset_s)
        .f32(tanm::scroll::offset_t, scroll.offset_t)
        .u8(tanm::scroll::mode_s, scroll.mode_s)
        .u8(tanm::scroll::mode_t, scroll.mode_t)
        .u8(tanm::scroll::enabled, scroll.enabled);
    return address;
}

Scroll TextureScrollingWorld::scroll_at(uint32_t address) {
    const game::kit::GuestRecord r(rdram(), address);
    // The values are matched to Scroll's fields by position, so this order has to follow the
    // struct's declaration.
    return {r.f32(tanm::scroll::speed_s),  r.f32(tanm::scroll::speed_t), r.f32(tanm::scroll::offset_s),
            r.f32(tanm::scroll::offset_t), r.u8(tanm::scroll::mode_s),   r.u8(tanm::scroll::mode_t),
            r.u8(tanm::scroll::enabled)};
}

// A scroll address of 0 means that the texture has no record in that place.
uint32_t TextureScrollingWorld::make_texture(uint32_t id, uint32_t scroll_a, uint32_t scroll_b) {
    const uint32_t record = alloc(texture_scrolling_world::texture_record_bytes);
    test::RecordWriter(ram, record)
        .u32(tanm::texture::scroll_a, scroll_a)
        .u32(tanm::texture::scroll_b, scroll_b)
        .u32(0x14, id); // flags: the texture's own id
    share_texture(id, record);
    return record;
}

void TextureScrollingWorld::share_texture(uint32_t id, uint32_t record) {
    // Keyed by the directory's location for the id. Filing an id again replaces its earlier
    // record, which takes effect at the next load.
    textures_by_location_[call(qzAssetGetLocation, {four_cc("QZTX"), id})] = record;
}

std::vector<uint32_t> TextureScrollingWorld::listed(uint32_t block) {
    const game::kit::GuestRecord s = cells(block);
    std::vector<uint32_t> out;
    // With a length of 0 the list address is not followed, so this also works before a collect or
    // after a clear.
    for (int32_t i = 0; i < s.s32(tanm::state::length); ++i) {
        out.push_back(ram.read_u32(s.u32(tanm::state::list) + 4 * static_cast<uint32_t>(i)));
    }
    return out;
}

void TextureScrollingWorld::run_update(uint32_t block) {
    // Calls the update at its address in the loaded image, which works even when the callback
    // lists are only spied.
    game::kit::GuestCall(rdram(), &ctx_).word(0).call(image_of(four_cc("TANM"), block) + tanm::qzTexAnimUpdate_offset);
}

} // namespace engine_test
