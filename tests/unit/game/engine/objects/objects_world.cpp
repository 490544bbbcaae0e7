#include "objects_world.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"

namespace objects_test {

namespace objects_world {

constexpr uint32_t fmtx_copy_slot = 3;
constexpr uint32_t stat_replace_texture_slot = 9;
constexpr uint32_t stat_has_texture_slot = 10;
constexpr uint32_t texture_id_bits = 0xFFF;

/// A file for an id whose loader is a spy: only its place in ROM matters.
std::vector<uint8_t> stand_in_file() {
    return std::vector<uint8_t>(8, 0x5A);
}

std::vector<module_test::ModuleSlot> files_of(const std::vector<std::vector<uint8_t>>& files) {
    return {files.begin(), files.end()};
}

} // namespace objects_world

void ObjectsWorld::SetUp() {
    EngineWorld::SetUp();
    engine_test::behave_as_float_matrices();
    auto& behaviours = engine_test::spy_behaviours();
    behaviours[{four_cc("FMTX"), objects_world::fmtx_copy_slot}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        game::kit::copy_guest_bytes(rdram, args.word(0), args.word(1), 64);
    };
    // A texture or an effect loads as a recognisable data word of its type.
    for (const uint32_t type : {texture_type, effect_type}) {
        behaviours[{type, game::main_segment::asset_load_slot}] = [type](uint8_t*, trelic_context* ctx) {
            ctx->r2 = static_cast<int32_t>(stand_in_data(type));
        };
    }
    behaviours[{light_tag, light_slot::acquire_response}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t description = game::kit::Arguments(rdram, ctx).word(0);
        response_requests_.push_back({game::kit::guest_word(rdram, description + 36),
                                      game::kit::guest_word(rdram, description + 40),
                                      game::kit::guest_word(rdram, description + 44)});
        ctx->r2 = first_response + static_cast<int32_t>(response_requests_.size()) - 1;
    };
    // The render state's material tests, as qzStateReplaceTexture and qzStateHasTexture do them.
    behaviours[{render_state_tag, objects_world::stat_replace_texture_slot}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        uint32_t& state = game::kit::guest_word(rdram, args.word(0) + 4);
        if ((state & objects_world::texture_id_bits) == args.word(1)) {
            state = (state & ~objects_world::texture_id_bits) | (args.word(2) & objects_world::texture_id_bits);
        }
    };
    behaviours[{render_state_tag, objects_world::stat_has_texture_slot}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        ctx->r2 = (game::kit::guest_word(rdram, args.word(0) + 4) & objects_world::texture_id_bits) == args.word(1);
    };
    install({});
}

std::vector<uint32_t> ObjectsWorld::fill_heap_leaving(uint32_t spare) {
    // The spare room is held first, then every hole is filled with the largest request
    // that still fits it, then the spare room is given back: it is all that is free.
    const uint32_t reserve = spare != 0 ? alloc(spare) : 0;
    std::vector<uint32_t> blocks;
    for (uint32_t largest = largest_heap_block(); largest != 0; largest = largest_heap_block()) {
        blocks.push_back(alloc(largest));
    }
    call(qzMemFree, {reserve});
    return blocks;
}

uint32_t ObjectsWorld::largest_heap_block() {
    constexpr uint32_t largest_request = 0x7FFFF0;
    uint32_t low = 0;
    uint32_t high = largest_request + 1;
    while (low + 1 < high) {
        const uint32_t middle = (low + high) / 2;
        const uint32_t block = alloc(middle);
        if (block != 0) {
            call(qzMemFree, {block});
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

void ObjectsWorld::give_back(const std::vector<uint32_t>& blocks) {
    for (const uint32_t block : blocks) {
        call(qzMemFree, {block});
    }
}

void ObjectsWorld::install(const std::vector<std::vector<uint8_t>>& models,
                           const std::vector<std::vector<uint8_t>>& animations) {
    std::vector<module_test::ModuleSlot> textures(texture_ids, objects_world::stand_in_file());
    std::vector<module_test::ModuleSlot> effects(effect_ids, objects_world::stand_in_file());
    std::vector<module_test::ModuleSlot> model_files = objects_world::files_of(models);
    std::vector<module_test::ModuleSlot> animation_files = objects_world::files_of(animations);
    // Every type keeps a few ids, with or without files.
    model_files.resize(std::max<size_t>(model_files.size(), 4));
    animation_files.resize(std::max<size_t>(animation_files.size(), 4));
    install_assets({{texture_type, textures},
                    {model_type, model_files},
                    {effect_type, effects},
                    {animation_type, animation_files}});
}

} // namespace objects_test
