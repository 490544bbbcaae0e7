/*
 * Stands in for the modules around the terrain code so that its tests can steer and inspect what
 * the terrain sees. The constructor settles which module tags are spied and creates two channels,
 * and SetUp() then gives the spied slots their handlers. A handler reads guest arguments and
 * answers in r2 or through a guest pointer; those that capture `this` look at `channels` or
 * `model_flags` at call time, so later changes by a test count. View volumes differ: guest code
 * gets only their address, so a changed volume shows after publish_volumes(), which needs the
 * addresses from SetUp().
 */
#include "terrain_world.h"

#include <bit>

#include "float_matrix_spies.h"
#include "game/engine/math/float_matrices.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/game_globals.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"

namespace engine_test {

namespace terrain_world {

using game::kit::Arguments;
namespace chan_key = game::engine::view_channels::key;

constexpr uint32_t chan = four_cc("CHAN");
constexpr uint32_t first_sort_list = 7;
constexpr uint32_t first_light = 3;
constexpr uint32_t model_record_bytes = 8;
constexpr uint32_t texture_record_bytes = 0x28;

void put_guest_floats(uint8_t* rdram, uint32_t address, const float* values, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        game::kit::guest_put_f32(rdram, address + 4 * k, values[k]);
    }
}

std::set<uint32_t> spied_except(const std::set<uint32_t>& real) {
    std::set<uint32_t> spied = {four_cc("CHAN"), four_cc("CBCK"), four_cc("SORT"), four_cc("STAT"), four_cc("GMGR"),
                                four_cc("IMTX"), four_cc("MODL"), four_cc("LGHT"), four_cc("QZMD"), four_cc("QZTX")};
    for (const uint32_t tag : real) {
        // Erasing a tag that is not in the set does nothing, so a caller may name modules that
        // were never spied.
        spied.erase(tag);
    }
    return spied;
}

} // namespace terrain_world

TerrainWorld::TerrainWorld(const std::set<uint32_t>& real) : EngineWorld(terrain_world::spied_except(real)) {
    channels.resize(2);
    for (ChannelRecord& channel : channels) {
        // The three rows are unit length and at right angles (0.6² + 0.8² = 1, 0.6 · 0.8 - 0.8 ·
        // 0.6 = 0), which a rigid inverse relies on. `direction` is a separate field and stays
        // zero until a test sets it.
        channel.camera = {1, 0, 0, 0, 0, 0.6f, -0.8f, 0, 0, 0.8f, 0.6f, 0, 0, 0, 0, 1};
    }
}

std::vector<module_test::AssetFiles> TerrainWorld::asset_types() const {
    std::vector<module_test::AssetFiles> types = {{four_cc("QZTX"), textures}, {four_cc("QZTR"), terrains},
                                                  {four_cc("QZCT"), chunks},   {four_cc("QZRW"), raws},
                                                  {four_cc("QZMD"), models}};
    // Without environment files the type is left out altogether instead of being listed with no
    // files.
    if (!environments.empty()) {
        types.push_back({four_cc("QZEN"), environments});
    }
    return types;
}

void TerrainWorld::publish_volumes() {
    for (const ChannelRecord& channel : channels) {
        terrain_world::put_guest_floats(rdram(), channel.volume_address, channel.volume.data(), 18);
    }
}

void TerrainWorld::SetUp() {
    EngineWorld::SetUp();
    using namespace terrain_world;
    // Only channels that exist now get guest addresses. One added later keeps address 0 and must
    // not be published.
    for (ChannelRecord& channel : channels) {
        channel.volume_address = alloc(18 * 4);
        channel.callback_list = alloc(4 + 8 * 8);
    }
    ram.write_u32(game::main_segment::rawDataSwitch, 1);

    auto& behave = spy_behaviours();
    behave[{chan, game::engine::view_channels::slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        const uint32_t index = args.word(0);
        const uint32_t key = args.word(1);
        const uint32_t out = args.word(2);
        // The count is answered before the index check, so it works for any index the caller
        // passes.
        if (key == chan_key::count) {
            game::kit::guest_word(rdram, out) = static_cast<uint32_t>(channels.size());
            return;
        }
        if (index >= channels.size()) {
            // Nothing is written for a channel that does not exist, nor for an unknown key below,
            // so the caller's output keeps its earlier contents.
            return;
        }
        ChannelRecord& channel = channels[index];
        switch (key) {
        case chan_key::view:
            terrain_world::put_guest_floats(rdram, out, channel.camera.data(), 16);
            break;
        case chan_key::callbacks:
            game::kit::guest_word(rdram, out) = channel.callback_list;
            break;
        case chan_key::eye:
            terrain_world::put_guest_floats(rdram, out, channel.eye.data(), 3);
            break;
        case chan_key::forward:
            terrain_world::put_guest_floats(rdram, out, channel.direction.data(), 3);
            break;
        case chan_key::points_world:
            game::kit::guest_word(rdram, out) = channel.volume_address;
            break;
        default:
            break;
        }
    };
    behave[{chan, game::engine::view_channels::slot::sphere_visible}] = [this](uint8_t* rdram,
                                                                                    trelic_context* ctx) {
        const uint32_t index = Arguments(rdram, ctx).word(0);
        // The sphere itself is ignored: the answer is the channel's flag, and 0 for an index out
        // of range.
        ctx->r2 = index < channels.size() && channels[index].visible ? 1 : 0;
    };
    // Numbers come from the spy log, which must already hold the call being answered: the first
    // call counts 1 and gives 7 + 1 - 1 = 7, the second gives 8. Clearing the log starts the
    // numbers again.
    behave[{four_cc("SORT"), game::engine::sort_layers::slot::create_layer}] = [](uint8_t*, trelic_context* ctx) {
        uint32_t created = 0;
        for (const SpyCall& call : spy_calls()) {
            created += call.tag == four_cc("SORT") && call.slot == game::engine::sort_layers::slot::create_layer;
        }
        ctx->r2 = first_sort_list + created - 1;
    };
    behave[{four_cc("LGHT"), 10}] = [](uint8_t*, trelic_context* ctx) {
        uint32_t acquired = 0;
        for (const SpyCall& call : spy_calls()) {
            acquired += call.tag == four_cc("LGHT") && call.slot == 10;
        }
        ctx->r2 = first_light + acquired - 1;
    };
    // The asset loaders: a small heap record per load, freed at unload.
    behave[{four_cc("QZMD"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
        // Read before the nested guest calls, which run on the same context.
        const uint32_t location = Arguments(rdram, ctx).word(0);
        const uint32_t model = game::kit::GuestCall(rdram, ctx).word(model_record_bytes).call(qzMemAlloc).v0;
        uint8_t flags = 0;
        for (uint32_t id = 0; id < model_flags.size(); ++id) {
            // The loader is told a file location, not an id, so each id with a flag entry is
            // looked up until its location matches. Models beyond `model_flags` get flags 0.
            if (game::kit::GuestCall(rdram, ctx).word(four_cc("QZMD")).word(id).call(qzAssetGetLocation).v0 ==
                location) {
                flags = model_flags[id];
            }
        }
        game::kit::fill_guest_bytes(rdram, model, model_record_bytes, 0);
        game::kit::guest_put_u8(rdram, model + 5, flags);
        ctx->r2 = model;
    };
    behave[{four_cc("QZTX"), 1}] = [](uint8_t* rdram, trelic_context* ctx) {
        // The record is allocated but not filled, so its contents mean nothing to a test.
        ctx->r2 = game::kit::GuestCall(rdram, ctx).word(texture_record_bytes).call(qzMemAlloc).v0;
    };
    for (const uint32_t tag : {four_cc("QZMD"), four_cc("QZTX")}) {
        behave[{tag, 2}] = [](uint8_t* rdram, trelic_context* ctx) {
            // Frees the record the matching loader allocated, which lets a test compare heap
            // totals around a load and an unload.
            game::kit::GuestCall(rdram, ctx).word(Arguments(rdram, ctx).word(0)).call(qzMemFree);
        };
    }
    namespace fmtx = game::engine::float_matrices::slot;
    behave[{four_cc("FMTX"), fmtx::identity}] = [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t m = Arguments(rdram, ctx).word(0);
        for (uint32_t k = 0; k < 16; ++k) {
            // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix.
            game::kit::guest_put_f32(rdram, m + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
        }
    };
    behave[{four_cc("FMTX"), fmtx::invert_rigid}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        test::float_matrix_spies::invert_rigid(rdram, args.word(0), args.word(1));
    };
}

synthetic_rom::terrain::ChunkLayout small_chunk(float radius) {
    using namespace synthetic_rom::terrain;
    ChunkLayout chunk;
    ChunkPieceLayout piece;
    piece.vertices = {vertex(0, 0, 0), vertex(10, 0, 0), vertex(0, 10, 0)};
    piece.codes = {vertex_load(0, 3, 0), triangle_code(0, 1, 2)};
    piece.triangle_count = 1;
    // `radius` changes the two spheres but not the triangle. At the default 10 both still cover
    // it: the farthest vertex is 10 from the chunk's centre and about 9.06 from the piece's centre
    // at (1, 1, 0).
    piece.sphere = {1.0f, 1.0f, 0.0f, radius};
    chunk.triangles = {{0, 1, 2, 0xFFFF}};
    chunk.pieces = {piece};
    chunk.sphere = {0.0f, 0.0f, 0.0f, radius};
    return chunk;
}

} // namespace engine_test
