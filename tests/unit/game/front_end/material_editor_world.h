#pragma once
// A world for the material editor: the engine world with medt loaded from the synthetic
// image (its uneven data) and its neighbours as spies: VATR, cara and dled, which it
// acquires, and the rest in their words of the main data's module slot table. The spies
// answer as far as the editor needs: the controller reads the test's buttons and stick,
// camm and cara hand out records, DOBJ numbers its objects, scen publishes a SceneInfo
// and ggui its menu record, and ugui and misc's row builder hand out records of their
// own pools (an attached value record at its item's +0x28, a bound value's shown value at
// +0x24). The asset calls stand in at their main-segment addresses: every acquisition,
// release and texture-link choice is logged, and an asset loads unless the test names it
// missing. A test may keep any of these modules real instead (FMTX, dled, misc...).
// The C library's print tables are in the main data, for the rows' titles.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/material_editor.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/game_globals.h"
#include "game/race/developer_menu.h"
#include "game/world/scene.h"
#include "print_tables.h"

namespace front_end_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace medt = game::front_end::material_editor;
namespace medt_state = game::front_end::material_editor::state;
namespace medt_words = game::front_end::material_editor::slot_words;
namespace medt_globals = game::front_end::material_editor::globals;
namespace medt_rig = game::front_end::material_editor::camera_rig;

// The editor's words of the neighbours whose slots the main data names itself.
static_assert(medt_words::controller == game::main_segment::module_slots::controller &&
              medt_words::font == game::main_segment::module_slots::font &&
              medt_words::graphics_manager == game::main_segment::module_slots::graphics_manager &&
              medt_words::gui_toolkit == game::main_segment::module_slots::gui_toolkit);

/// One asset call that reached the main segment: its type and id.
struct AssetCall {
    uint32_t type;
    int32_t id;
    bool operator==(const AssetCall&) const = default;
};

/// What the asset stand-ins saw and hold.
struct MaterialEditorAssets {
    std::vector<AssetCall> acquired;
    std::vector<AssetCall> released;
    std::vector<int32_t> texture_links;
    /// Loaded assets by (type, id): their data and their references.
    std::map<std::pair<uint32_t, int32_t>, uint32_t> data;
    std::map<std::pair<uint32_t, int32_t>, int32_t> references;
    /// Assets that do not load.
    std::set<std::pair<uint32_t, int32_t>> missing;
    /// qzAssetCount's answer by type (default_count for any other).
    std::map<uint32_t, int32_t> counts;
    static constexpr int32_t default_count = 32;
    static constexpr uint32_t asset_bytes = 0x100;
    /// Every get, acquire and release in order, as "acquire QZMD 4"; a test may add its own
    /// events between them.
    std::vector<std::string> events;
};

inline MaterialEditorAssets& medt_assets() {
    static MaterialEditorAssets assets;
    return assets;
}

/// An asset call as the event log words it.
inline std::string asset_event(const char* what, uint32_t type, int32_t id) {
    std::string text = std::string(what) + " ";
    for (int shift = 24; shift >= 0; shift -= 8) {
        text.push_back(static_cast<char>((type >> shift) & 0xFF));
    }
    return text + " " + std::to_string(id);
}

inline void medt_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const std::pair<uint32_t, int32_t> key{args.word(0), args.signed_word(1)};
    MaterialEditorAssets& assets = medt_assets();
    assets.acquired.push_back({key.first, key.second});
    assets.events.push_back(asset_event("acquire", key.first, key.second));
    if (assets.missing.contains(key)) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    if (!assets.data.contains(key)) {
        const uint32_t block = game::kit::engine_heap_allocate(rdram, ctx, MaterialEditorAssets::asset_bytes);
        game::kit::engine_fill_memory(rdram, ctx, block, 0, MaterialEditorAssets::asset_bytes);
        assets.data[key] = block;
    }
    ++assets.references[key];
    game::kit::return_unsigned(ctx, assets.data[key]);
}
inline void medt_asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const std::pair<uint32_t, int32_t> key{args.word(0), args.signed_word(1)};
    MaterialEditorAssets& assets = medt_assets();
    assets.released.push_back({key.first, key.second});
    assets.events.push_back(asset_event("release", key.first, key.second));
    if (assets.references.contains(key) && --assets.references[key] <= 0) {
        assets.references.erase(key);
        assets.data.erase(key);
    }
}
inline void medt_asset_get(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    medt_assets().events.push_back(asset_event("get", args.word(0), args.signed_word(1)));
    const auto found = medt_assets().data.find({args.word(0), args.signed_word(1)});
    game::kit::return_unsigned(ctx, found == medt_assets().data.end() ? 0 : found->second);
}
inline void medt_asset_count(uint8_t* rdram, trelic_context* ctx) {
    const auto found = medt_assets().counts.find(game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_signed(ctx,
                             found == medt_assets().counts.end() ? MaterialEditorAssets::default_count : found->second);
}
inline void medt_asset_texture_links(uint8_t* rdram, trelic_context* ctx) {
    medt_assets().texture_links.push_back(game::kit::Arguments(rdram, ctx).signed_word(0));
}

/// A routine of medt standing in at its offset (in `module_stand_ins_`): it logs itself
/// in the spy log under medt's tag, with its offset as the slot.
template <uint32_t Offset>
void medt_stand_in(uint8_t*, trelic_context*) {
    spy_calls().push_back(SpyCall{medt::module.tag(), Offset, {}, 0.0f, 0.0f, 0.0, 0.0, {}});
}

/// medt's entry registering its exports only, for a test that sets the state itself.
inline void medt_register_only(uint8_t* rdram, trelic_context* ctx) {
    medt::module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}
/// A routine of medt that a test keeps from running.
inline void medt_does_nothing(uint8_t*, trelic_context*) {}

/// The double a spy call was given in two words, high word first.
inline double double_at(const SpyCall& call, size_t word) {
    return std::bit_cast<double>((uint64_t{call.word(word)} << 32) | call.word(word + 1));
}

class MaterialEditorWorld : public engine_test::EngineWorld {
protected:
    /// The tags whose neighbours stand in as spies, each published in its slot word (0 for
    /// one that medt acquires itself).
    static constexpr std::pair<uint32_t, uint32_t> neighbour_words[] = {{four_cc("CONT"), medt_words::controller},
                                                                   {four_cc("DOBJ"), medt_words::display_objects},
                                                                   {four_cc("UENV"), medt_words::environment},
                                                                   {four_cc("FMTX"), medt_words::float_matrices},
                                                                   {four_cc("FONT"), medt_words::font},
                                                                   {four_cc("GMGR"), medt_words::graphics_manager},
                                                                   {four_cc("STRG"), medt_words::strings},
                                                                   {four_cc("TERR"), medt_words::terrain},
                                                                   {four_cc("TEXT"), medt_words::textures},
                                                                   {four_cc("GEOM"), medt_words::geometry},
                                                                   {four_cc("TSEQ"), medt_words::texture_sequences},
                                                                   {four_cc("STAT"), medt_words::render_state},
                                                                   {four_cc("TANM"), medt_words::texture_scrolling},
                                                                   {four_cc("ugui"), medt_words::gui_toolkit},
                                                                   {four_cc("ggui"), medt_words::developer_menu},
                                                                   {four_cc("camm"), medt_words::camera},
                                                                   {four_cc("misc"), medt_words::utility},
                                                                   {four_cc("scen"), medt_words::scene},
                                                                   {four_cc("scrn"), medt_words::screen_layout},
                                                                   {four_cc("lght"), medt_words::scene_lights},
                                                                   {four_cc("VATR"), 0},
                                                                   {four_cc("cara"), 0},
                                                                   {four_cc("dled"), 0}};

    static std::set<uint32_t> spied_except(const std::set<uint32_t>& real) {
        std::set<uint32_t> spied;
        for (const auto& [tag, word] : neighbour_words) {
            if (!real.contains(tag)) {
                spied.insert(tag);
            }
        }
        return spied;
    }

    /// `real`: the neighbours that run as the program's modules instead of spies.
    explicit MaterialEditorWorld(std::set<uint32_t> real = {}) : EngineWorld(spied_except(real)), real_(real) {
        if (real.contains(four_cc("FMTX"))) {
            use_program_float_matrices();
        }
        namespace ms = game::main_segment;
        main_segment_stand_ins_ = {{ms::qzAssetAcquire_address, medt_asset_acquire, true},
                                   {ms::qzAssetRelease_address, medt_asset_release, true},
                                   {ms::qzAssetGet_address, medt_asset_get, true},
                                   {ms::qzAssetCount_address, medt_asset_count, true},
                                   {ms::qzAssetSetTextureLinks_address, medt_asset_texture_links, true}};
    }

    // Records the spies hand out, and their sizes.
    static constexpr uint32_t camera_bytes = 0x268, car_bytes = 0x460, scene_info_bytes = 0x100, gui_bytes = 0x100;
    static constexpr uint32_t item_bytes = 0x40, value_bytes = 0x50, window_bytes = 0x100, group_bytes = 0x100;
    static constexpr uint32_t pool_entries = 140;
    /// The first display object DOBJ's spy hands out; the next ones follow.
    static constexpr uint32_t first_object = 40;
    /// The scene's terrain and environment when the state starts.
    static constexpr int8_t scene_terrain = 7, scene_environment = 5;

    void SetUp() override {
        EngineWorld::SetUp();
        module_test::write_print_tables(ram);
        medt_assets() = {};
        for (const auto& [tag, word] : neighbour_words) {
            if (word != 0) {
                const uint32_t handle = acquire(tag);
                ASSERT_NE(handle, 0u);
                ram.write_u32(word, handle);
                handles_[tag] = handle;
            }
        }
        namespace g = game::main_segment::game_globals;
        ram.write_u32(g::record + g::next_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(medt_globals::frame_time, bits(0.03125f));

        scene_info_ = zeroed(scene_info_bytes);
        namespace scene_record = game::world::scene::scene_record;
        ram.write_u8(scene_info_ + scene_record::terrain_id, static_cast<uint8_t>(scene_terrain));
        ram.write_u8(scene_info_ + scene_record::environment_id, static_cast<uint8_t>(scene_environment));
        gui_record_ = zeroed(gui_bytes);
        camera_ = zeroed(camera_bytes);
        car_ = zeroed(car_bytes);
        items_ = zeroed(item_bytes * pool_entries);
        values_ = zeroed(value_bytes * pool_entries);
        windows_ = zeroed(window_bytes * 4);
        groups_ = zeroed(group_bytes * 16);
        // The spies' data slots: scen's SceneInfo, ggui's menu record.
        if (!real_.contains(four_cc("scen"))) {
            ram.write_u32(handles_[four_cc("scen")] + 4 * game::world::scene::slot::scene_record, scene_info_);
        }
        if (!real_.contains(four_cc("ggui"))) {
            ram.write_u32(handles_[four_cc("ggui")] + 4 * game::race::developer_menu::slot::menu_state, gui_record_);
        }
        behave();
        spy_calls().clear();
    }

    /// The spies' answers (a test may replace any of them afterwards).
    void behave() {
        auto& b = spy_behaviours();
        namespace cont_slot = game::engine::controller::slot;
        b[{four_cc("CONT"), cont_slot::is_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t port = args.word(0);
            const uint32_t buttons = port == 0 ? buttons_ : (port == 1 ? buttons_1_ : 0);
            game::kit::return_unsigned(ctx, (buttons & args.word(1) & 0xFFFF) != 0 ? 1 : 0);
        };
        b[{four_cc("CONT"), cont_slot::get_stick}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_single(ctx, args.word(0) == 0 && args.word(1) < 2 ? stick_[args.word(1)] : 0.0f);
        };
        b[{four_cc("camm"), game::car::camera::slot::create}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, camera_);
        };
        b[{four_cc("cara"), game::car::car::slot::create_car}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, car_);
        };
        b[{four_cc("DOBJ"), game::engine::display_objects::slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, objects_left_ > 0 ? first_object + objects_made_++ : medt::no_object);
            if (objects_left_ > 0) {
                --objects_left_;
            }
        };
        namespace ugui_slot = game::engine::gui_toolkit::slot;
        const auto pool = [&b](uint32_t alloc_slot, uint32_t get_slot, uint32_t* next, uint32_t base, uint32_t bytes,
                               bool item) {
            b[{four_cc("ugui"), alloc_slot}] = [next](uint8_t*, trelic_context* ctx) {
                game::kit::return_unsigned(ctx, (*next)++);
            };
            b[{four_cc("ugui"), get_slot}] = [base, bytes, item](uint8_t* rdram, trelic_context* ctx) {
                const int16_t index = static_cast<int16_t>(game::kit::Arguments(rdram, ctx).word(0));
                const uint32_t record = base + bytes * static_cast<uint32_t>(index);
                if (item) {
                    game::kit::guest_put_u16(rdram, record + 0xC, 1); // allocated
                }
                game::kit::return_unsigned(ctx, record);
            };
        };
        pool(ugui_slot::alloc_button, ugui_slot::get_button, &items_made_, items_, item_bytes, true);
        pool(ugui_slot::alloc_slider, ugui_slot::get_slider, &values_made_, values_, value_bytes, false);
        pool(ugui_slot::alloc_menu_strip, ugui_slot::get_menu_strip, &windows_made_, windows_, window_bytes, false);
        pool(ugui_slot::alloc_menu, ugui_slot::get_menu, &groups_made_, groups_, group_bytes, false);
        b[{four_cc("ugui"), ugui_slot::attach_slider}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::guest_word(rdram, args.word(0) + value_record_of_item) = args.word(1);
        };
        b[{four_cc("ugui"), ugui_slot::set_slider_flags}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::guest_put_u16(rdram, args.word(0) + value_flags, static_cast<uint16_t>(args.word(1)));
        };
        b[{four_cc("ugui"), ugui_slot::set_slider_value}] = [](uint8_t* rdram, trelic_context* ctx) {
            bind_value(rdram, game::kit::Arguments(rdram, ctx));
        };
        b[{four_cc("misc"), game::front_end::utility::slot::add_value_item}] = [this](uint8_t* rdram,
                                                                                      trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t item = items_ + item_bytes * items_made_++;
            const uint32_t value = values_ + value_bytes * values_made_++;
            game::kit::guest_put_u16(rdram, item + 0xC, 1);
            game::kit::guest_put_u16(rdram, value + value_flags, static_cast<uint16_t>(args.word(2)));
            game::kit::guest_word(rdram, item + value_record_of_item) = value;
            const uint32_t variable = args.word(5);
            float shown = 0.0f;
            if (variable != 0) {
                shown = (args.word(2) & 2) != 0 ? static_cast<float>(game::kit::guest_s32(rdram, variable))
                                                : game::kit::guest_f32(rdram, variable);
            }
            game::kit::guest_put_f32(rdram, value + value_shown, shown);
            game::kit::guest_put_f32(rdram, value + value_current, shown);
            if (args.word(6) != 0) {
                game::kit::guest_word(rdram, args.word(6)) = value;
            }
            game::kit::return_unsigned(ctx, item);
        };
    }

    /// The toolkit's binding as far as the editor reads it: the value of the variable when
    /// there is one, else the initial value, shown as it is.
    static void bind_value(uint8_t* rdram, const game::kit::Arguments& args) {
        const uint32_t value = args.word(0);
        const uint32_t variable = args.word(4);
        float current = std::bit_cast<float>(args.word(3));
        if (variable != 0) {
            current = (game::kit::guest_u16(rdram, value + value_flags) & 2) != 0
                          ? static_cast<float>(game::kit::guest_s32(rdram, variable))
                          : game::kit::guest_f32(rdram, variable);
        }
        game::kit::guest_put_f32(rdram, value + value_current, current);
        game::kit::guest_put_f32(rdram, value + value_shown, current);
    }
    static constexpr uint32_t value_record_of_item = 0x28; // an item's attached value record
    static constexpr uint32_t value_flags = 0x20;          // a value record's flags
    static constexpr uint32_t value_shown = 0x24;          // f32: its shown value
    static constexpr uint32_t value_current = 0x28;        // f32: its value

    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        for (uint32_t i = 0; i < bytes; i += 4) {
            ram.write_u32(block + i, 0);
        }
        return block;
    }

    /// Loads the editor as the game module does when state 9 starts.
    void load(bool car_mode = false) {
        ram.write_u32(medt_globals::editor_car_mode, car_mode ? 1 : 0);
        block_ = acquire(medt::module.tag());
        ASSERT_NE(block_, 0u);
    }
    void unload() { release(medt::module.tag()); }
    uint32_t image() const { return image_of(medt::module.tag(), block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    float cell_f32(uint32_t offset) { return float_at(cell(offset)); }
    int32_t cell_s32(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }
    game::kit::CallResult medt_call(uint32_t slot) { return call_slot(block_, slot); }
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, image() + offset, words);
    }
    /// The handle of a neighbour published in its slot word.
    uint32_t handle(uint32_t tag) { return handles_.at(tag); }

    /// The entry only registers the exports (called in a fixture's constructor): the test
    /// sets the state itself and calls the routines it checks.
    void enter_bare() {
        module_stand_ins_.push_back({medt::module.tag(), medt::medt_moduleEntry_offset, medt_register_only});
    }
    /// A neighbour that medt's start-up would acquire, acquired and written to its cell.
    uint32_t attach(uint32_t tag, uint32_t state_cell) {
        const uint32_t neighbour = acquire(tag);
        EXPECT_NE(neighbour, 0u);
        ram.write_u32(cell(state_cell), neighbour);
        return neighbour;
    }
    /// Every copy slot without a display object.
    void empty_copies() {
        for (uint32_t i = 0; i < medt_state::copy_count; ++i) {
            ram.write_u32(cell(medt_state::copy_objects + 4 * i), medt::no_object);
        }
    }
    /// A value record of a row showing `shown`, as a row's routine is given it.
    uint32_t value_showing(float shown) {
        namespace ugui = game::engine::gui_toolkit;
        const uint32_t value = zeroed(ugui::slider_pool.bytes);
        ram.write_u32(value + ugui::slider::shown_value, bits(shown));
        return value;
    }
    /// The sixteen combiner rows' items, each with its value record showing `shown[i]`.
    void put_combiner_rows(const std::array<float, 16>& shown = {}) {
        namespace ugui = game::engine::gui_toolkit;
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t item = zeroed(ugui::button_pool.bytes);
            ram.write_u32(item + ugui::button::slider, value_showing(shown[i]));
            ram.write_u32(cell(medt_state::combiner_items + 4 * i), item);
        }
    }
    /// The texts the toolkit's `slots` are given (a row's title, its second word) into `titles_`.
    void log_titles(std::initializer_list<uint32_t> slots) {
        for (const uint32_t slot : slots) {
            spy_behaviours()[{four_cc("ugui"), slot}] = [this](uint8_t* rdram, trelic_context* ctx) {
                titles_.push_back(ram.read_string(game::kit::Arguments(rdram, ctx).word(1)));
            };
        }
    }
    /// misc's angle helpers with their results marked (wrapped, folded), so that each angle
    /// shows that it went through them.
    void mark_angle_helpers() {
        namespace misc_slot = game::front_end::utility::slot;
        spy_behaviours()[{four_cc("misc"), misc_slot::wrap_angle}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, wrapped(ctx->f12.fl));
        };
        spy_behaviours()[{four_cc("misc"), misc_slot::fold_angle}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, folded(ctx->f12.fl));
        };
    }
    static float wrapped(float angle) { return angle - 0.125f; }
    static float folded(float angle) { return angle * 0.5f; }
    std::array<float, 16> matrix_at(uint32_t address) {
        std::array<float, 16> m{};
        for (uint32_t i = 0; i < 16; ++i) {
            m[i] = float_at(address + 4 * i);
        }
        return m;
    }

    std::set<uint32_t> real_;
    std::map<uint32_t, uint32_t> handles_;
    uint32_t block_ = 0;
    uint32_t scene_info_ = 0, gui_record_ = 0, camera_ = 0, car_ = 0;
    uint32_t items_ = 0, values_ = 0, windows_ = 0, groups_ = 0;
    uint32_t items_made_ = 0, values_made_ = 0, windows_made_ = 0, groups_made_ = 0;
    /// The first and second controllers' held buttons and the first one's stick.
    uint32_t buttons_ = 0, buttons_1_ = 0;
    float stick_[2] = {0.0f, 0.0f};
    uint32_t objects_made_ = 0;
    uint32_t objects_left_ = 64;
    std::vector<std::string> titles_;
};

} // namespace front_end_test
