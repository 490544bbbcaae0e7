#pragma once
// A world for the track object editor: the engine world with tedt loaded from the synthetic
// image (its uneven texts) and its neighbours as spies, each published in its word of the
// main data's module slot table (tdta only while a track is loaded), and pwup, lttr, paus
// and filr spied for tedt to acquire itself. The spies answer as far as the editor needs:
// the controller reads the test's buttons and stick, camm hands out a camera record and
// publishes its distance cell, pwup, lttr and smak name every kind's model (one prop kind
// without one), DOBJ numbers its objects and answers each one's size and root matrix, GMGR
// gives a 320 by 240 screen, ggui publishes its menu record, and ugui hands out records of
// pools of its own sizes. Asset acquisitions and releases stand in at their main-segment
// addresses and are logged; the heap's allocations and frees are logged in the spy log
// (under `heap_tag`) between the spies' calls, and a test may make an allocation fail. Any
// neighbour may run as the program's module instead (`real`).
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
#include "game/battle/letter_markers.h"
#include "game/battle/power_up_markers.h"
#include "game/car/camera.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/game_globals.h"
#include "game/race/developer_menu.h"
#include "print_tables.h"

namespace dev_tools_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace tedt = game::dev_tools::track_object_editor;
namespace tedt_state = game::dev_tools::track_object_editor::state;
namespace tedt_editor = game::dev_tools::track_object_editor::editor;
namespace tedt_words = game::dev_tools::track_object_editor::slot_words;
namespace tedt_globals = game::dev_tools::track_object_editor::globals;

/// tedt's entry registering its exports only, for a test that lays out the state itself.
inline void tedt_register_only(uint8_t* rdram, trelic_context* ctx) {
    tedt::module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

/// A routine of tedt spied at its offset, to isolate its caller: it logs itself under
/// tedt's tag, its offset as the slot, with its first argument.
template <uint32_t Offset>
void tedt_logged(uint8_t* rdram, trelic_context* ctx) {
    spy_calls().push_back(
        SpyCall{tedt::module.tag(), Offset, {game::kit::Arguments(rdram, ctx).word(0)}, 0.0f, 0.0f, 0.0, 0.0, {}});
}

/// The handles a spied tedt_focusCamera was given, in order.
inline std::vector<int32_t>& focused_handles() {
    static std::vector<int32_t> handles;
    return handles;
}
inline void tedt_focus_logged(uint8_t* rdram, trelic_context* ctx) {
    focused_handles().push_back(game::kit::Arguments(rdram, ctx).signed_word(0));
}

/// A zero-terminated guest text of at most `bytes` bytes.
inline std::string guest_text(uint8_t* rdram, uint32_t address, uint32_t bytes) {
    std::string text;
    for (uint32_t i = 0; i < bytes; ++i) {
        const char c = static_cast<char>(game::kit::guest_u8(rdram, address + i));
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

/// The tag under which the heap's calls join the spy log: slot 0 an allocation (its size
/// in word 0, the block it gave in word 1), slot 1 a free (the block in word 0).
constexpr uint32_t heap_tag = four_cc("heap");
constexpr uint32_t heap_alloc = 0, heap_free = 1;

/// One asset call that reached the main segment: its type and id.
struct AssetCall {
    uint32_t type;
    int32_t id;
    bool operator==(const AssetCall&) const = default;
};

/// What the asset and heap stand-ins saw and hold.
struct TrackObjectEditorAssets {
    std::vector<AssetCall> acquired;
    std::vector<AssetCall> released;
    /// Loaded assets by (type, id): their data and their references.
    std::map<std::pair<uint32_t, int32_t>, uint32_t> data;
    std::map<std::pair<uint32_t, int32_t>, int32_t> references;
    /// Assets that do not load.
    std::set<std::pair<uint32_t, int32_t>> missing;
    static constexpr uint32_t asset_bytes = 0x40;
    /// Allocation sizes that fail (each fails every time it is asked for).
    std::set<uint32_t> failing_sizes;
};

inline TrackObjectEditorAssets& tedt_assets() {
    static TrackObjectEditorAssets assets;
    return assets;
}

inline void tedt_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const std::pair<uint32_t, int32_t> key{args.word(0), args.signed_word(1)};
    TrackObjectEditorAssets& assets = tedt_assets();
    assets.acquired.push_back({key.first, key.second});
    if (assets.missing.contains(key)) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    if (!assets.data.contains(key)) {
        const uint32_t block = game::main_segment::allocate_from_heap(rdram, ctx, TrackObjectEditorAssets::asset_bytes);
        assets.data[key] = block;
    }
    ++assets.references[key];
    game::kit::return_unsigned(ctx, assets.data[key]);
}
inline void tedt_asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const std::pair<uint32_t, int32_t> key{args.word(0), args.signed_word(1)};
    TrackObjectEditorAssets& assets = tedt_assets();
    assets.released.push_back({key.first, key.second});
    if (assets.references.contains(key) && --assets.references[key] <= 0) {
        assets.references.erase(key);
        game::main_segment::free_to_heap(rdram, ctx, assets.data[key]);
        assets.data.erase(key);
    }
}
inline void tedt_heap_alloc(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t size = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t block =
        tedt_assets().failing_sizes.contains(size) ? 0 : game::main_segment::allocate_from_heap(rdram, ctx, size);
    spy_calls().push_back(SpyCall{heap_tag, heap_alloc, {size, block}, 0.0f, 0.0f, 0.0, 0.0, {}});
    game::kit::return_unsigned(ctx, block);
}
inline void tedt_heap_free(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t block = game::kit::Arguments(rdram, ctx).word(0);
    spy_calls().push_back(SpyCall{heap_tag, heap_free, {block}, 0.0f, 0.0f, 0.0, 0.0, {}});
    game::main_segment::free_to_heap(rdram, ctx, block);
}

/// The model ids the spies answer for the kinds: smak's four prop kinds (kind 1 without a
/// model), pwup's thirteen power-up kinds and lttr's six letter kinds.
constexpr int16_t prop_models[4] = {71, -1, 73, 79};
constexpr int32_t power_up_model(int32_t kind) {
    return 200 + 3 * kind;
}
constexpr int32_t letter_model(int32_t kind) {
    return 300 + 5 * kind;
}
using tedt::letter_kinds;
using tedt::marker_model;
using tedt::power_up_kinds;
using tedt::prop_kinds;
/// A kind definition of pwup and lttr.
constexpr uint32_t kind_bytes = 20;

class TrackObjectEditorWorld : public engine_test::EngineWorld {
protected:
    /// The neighbours, each with its word of the main data (0 for one tedt acquires itself,
    /// or whose file module misc hands out).
    static constexpr std::pair<uint32_t, uint32_t> neighbour_words[] = {{four_cc("CONT"), tedt_words::controller},
                                                                        {four_cc("DOBJ"), tedt_words::display_objects},
                                                                        {four_cc("FMTX"), tedt_words::float_matrices},
                                                                        {four_cc("FONT"), tedt_words::font},
                                                                        {four_cc("FVEC"), tedt_words::float_vectors},
                                                                        {four_cc("GMGR"), tedt_words::graphics_manager},
                                                                        {four_cc("GEOM"), tedt_words::geometry},
                                                                        {four_cc("STAT"), tedt_words::render_state},
                                                                        {four_cc("ugui"), tedt_words::gui_toolkit},
                                                                        {four_cc("isct"), tedt_words::intersection},
                                                                        {four_cc("ggui"), tedt_words::developer_menu},
                                                                        {four_cc("camm"), tedt_words::camera},
                                                                        {four_cc("misc"), tedt_words::utility},
                                                                        {four_cc("scen"), tedt_words::scene},
                                                                        {four_cc("scrn"), tedt_words::screen_layout},
                                                                        {four_cc("smak"), tedt_words::smoke},
                                                                        {four_cc("tdta"), tedt_words::track_data},
                                                                        {four_cc("pwup"), 0},
                                                                        {four_cc("lttr"), 0},
                                                                        {four_cc("paus"), 0},
                                                                        {four_cc("filr"), 0}};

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
    explicit TrackObjectEditorWorld(std::set<uint32_t> real = {}) : EngineWorld(spied_except(real)), real_(real) {
        if (real.contains(four_cc("FMTX"))) {
            use_program_float_matrices();
        }
        namespace ms = game::main_segment;
        main_segment_stand_ins_ = {{ms::qzAssetAcquire_address, tedt_asset_acquire, true},
                                   {ms::qzAssetRelease_address, tedt_asset_release, true},
                                   {ms::qzMemAlloc_address, tedt_heap_alloc, true},
                                   {ms::qzMemFree_address, tedt_heap_free, true}};
    }

    // Records the spies hand out, and their sizes.
    static constexpr uint32_t camera_bytes = 616, gui_bytes = 0x100, kinds_bytes = kind_bytes * 16;
    static constexpr uint32_t pool_entries = 140;
    /// The first display object DOBJ's spy hands out; the next ones follow.
    static constexpr int32_t first_object = 40;
    static constexpr uint32_t screen_width = 320, screen_height = 240;

    void SetUp() override {
        tedt_assets() = {};
        EngineWorld::SetUp();
        module_test::write_print_tables(ram);
        for (const auto& [tag, word] : neighbour_words) {
            if (word != 0) {
                const uint32_t handle = acquire(tag);
                ASSERT_NE(handle, 0u);
                ram.write_u32(word, handle);
                handles_[tag] = handle;
            }
        }
        ram.write_u32(tedt_globals::frame_time, bits(0.03125f));

        camera_ = zeroed(camera_bytes);
        camera_distance_ = zeroed(4);
        gui_record_ = zeroed(gui_bytes);
        power_up_kinds_ = zeroed(kinds_bytes);
        letter_kinds_ = zeroed(kinds_bytes);
        for (int32_t kind = 0; kind < power_up_kinds; ++kind) {
            ram.write_u32(power_up_kinds_ + kind_bytes * static_cast<uint32_t>(kind),
                          static_cast<uint32_t>(power_up_model(kind)));
        }
        for (int32_t kind = 0; kind < letter_kinds; ++kind) {
            ram.write_u32(letter_kinds_ + kind_bytes * static_cast<uint32_t>(kind),
                          static_cast<uint32_t>(letter_model(kind)));
        }
        namespace ugui = game::engine::gui_toolkit;
        buttons_ = zeroed(ugui::button_pool.bytes * pool_entries);
        sliders_ = zeroed(ugui::slider_pool.bytes * pool_entries);
        menus_ = zeroed(ugui::menu_pool.bytes * 16);
        strips_ = zeroed(ugui::menu_strip_pool.bytes * 4);
        // The spies' data slots: camm's distance cell, ggui's menu record.
        if (!real_.contains(four_cc("camm"))) {
            ram.write_u32(handles_[four_cc("camm")] + 4 * game::car::camera::slot::lod_scale_global, camera_distance_);
        }
        if (!real_.contains(four_cc("ggui"))) {
            ram.write_u32(handles_[four_cc("ggui")] + 4 * game::race::developer_menu::slot::menu_state, gui_record_);
        }
        behave();
        spy_calls().clear();
        tedt_assets().acquired.clear();
    }

    /// The spies' answers (a test may replace any of them afterwards).
    void behave() {
        auto& b = spy_behaviours();
        namespace cont_slot = game::engine::controller::slot;
        b[{four_cc("CONT"), cont_slot::is_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t held = args.word(0) == 0 ? buttons_held_ : 0;
            game::kit::return_unsigned(ctx, (held & args.word(1) & 0xFFFF) != 0 ? 1 : 0);
        };
        b[{four_cc("CONT"), cont_slot::get_buttons}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) == 0 ? buttons_held_ : 0);
        };
        b[{four_cc("CONT"), cont_slot::get_stick}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_single(ctx, args.word(0) == 0 && args.word(1) < 2 ? stick_[args.word(1)] : 0.0f);
        };
        b[{four_cc("camm"), game::car::camera::slot::create}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, camera_);
        };
        const auto kinds = [&b](uint32_t tag, uint32_t slot, const uint32_t* table, int32_t count) {
            b[{tag, slot}] = [table, count](uint8_t* rdram, trelic_context* ctx) {
                const int32_t kind = game::kit::Arguments(rdram, ctx).signed_word(0);
                const int32_t chosen = kind < 0 || kind >= count ? 0 : kind;
                game::kit::return_unsigned(ctx, *table + kind_bytes * static_cast<uint32_t>(chosen));
            };
        };
        kinds(four_cc("pwup"), game::battle::power_up_markers::slot::get_kind_info, &power_up_kinds_, power_up_kinds);
        kinds(four_cc("lttr"), game::battle::letter_markers::slot::get_kind_info, &letter_kinds_, letter_kinds);
        b[{four_cc("smak"), game::effects::knockable_objects::slot::get_model_id}] = [](uint8_t* rdram,
                                                                                        trelic_context* ctx) {
            const uint32_t kind = game::kit::Arguments(rdram, ctx).word(0) & 0xFF;
            game::kit::return_signed(ctx, kind < prop_kinds ? prop_models[kind] : 0);
        };
        namespace dobj_slot = game::engine::display_objects::slot;
        b[{four_cc("DOBJ"), dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, objects_left_ > 0 ? first_object + objects_made_++ : tedt::no_handle);
            if (objects_left_ > 0) {
                --objects_left_;
            }
        };
        // Keyed reads, ended by key 0: key 7 the object's size.
        b[{four_cc("DOBJ"), dobj_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const int32_t object = args.signed_word(0);
            for (uint32_t w = 1; w + 1 < 12; w += 2) {
                const uint32_t key = args.word(w);
                if (key == 0) {
                    break;
                }
                if (key == 7) {
                    const auto found = object_sizes_.find(object);
                    game::kit::guest_put_f32(rdram, args.word(w + 1),
                                             found == object_sizes_.end() ? 1.0f : found->second);
                }
            }
        };
        b[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto found = object_matrices_.find(args.signed_word(0));
            std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            if (found != object_matrices_.end()) {
                m = found->second;
            }
            for (uint32_t i = 0; i < 16; ++i) {
                game::kit::guest_put_f32(rdram, args.word(2) + 4 * i, m[i]);
            }
        };
        namespace gmgr_slot = game::engine::graphics_manager::slot;
        b[{four_cc("GMGR"), gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, screen_width);
        };
        b[{four_cc("GMGR"), gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, screen_height);
        };
        namespace ugui_slot = game::engine::gui_toolkit::slot;
        namespace ugui = game::engine::gui_toolkit;
        const auto pool = [&b](uint32_t alloc_slot, uint32_t get_slot, uint32_t* next, const uint32_t* base,
                               uint32_t bytes, uint32_t state) {
            b[{four_cc("ugui"), alloc_slot}] = [next](uint8_t*, trelic_context* ctx) {
                game::kit::return_unsigned(ctx, (*next)++);
            };
            b[{four_cc("ugui"), get_slot}] = [base, bytes, state](uint8_t* rdram, trelic_context* ctx) {
                const int16_t index = static_cast<int16_t>(game::kit::Arguments(rdram, ctx).word(0));
                const uint32_t record = *base + bytes * static_cast<uint32_t>(index);
                game::kit::guest_put_u16(rdram, record + state, 1); // in use
                game::kit::return_unsigned(ctx, record);
            };
        };
        pool(ugui_slot::alloc_button, ugui_slot::get_button, &buttons_made_, &buttons_, ugui::button_pool.bytes,
             ugui::button_pool.state);
        pool(ugui_slot::alloc_slider, ugui_slot::get_slider, &sliders_made_, &sliders_, ugui::slider_pool.bytes,
             ugui::slider_pool.state);
        pool(ugui_slot::alloc_menu, ugui_slot::get_menu, &menus_made_, &menus_, ugui::menu_pool.bytes,
             ugui::menu_pool.state);
        pool(ugui_slot::alloc_menu_strip, ugui_slot::get_menu_strip, &strips_made_, &strips_,
             ugui::menu_strip_pool.bytes, ugui::menu_strip_pool.state);
    }

    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        for (uint32_t i = 0; i < bytes; i += 4) {
            ram.write_u32(block + i, 0);
        }
        return block;
    }

    /// Publishes tdta in its word (`track`) or leaves the word 0, then loads the editor as
    /// its holder does.
    void load(bool track = true) {
        ram.write_u32(tedt_words::track_data, track ? handles_.at(four_cc("tdta")) : 0);
        block_ = acquire(tedt::module.tag());
        ASSERT_NE(block_, 0u);
    }
    void unload() { release(tedt::module.tag()); }
    uint32_t image() const { return image_of(tedt::module.tag(), block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    uint32_t cell_u32(uint32_t offset) { return ram.read_u32(cell(offset)); }
    float cell_f32(uint32_t offset) { return float_at(cell(offset)); }
    /// TedtState's fields.
    uint32_t editor_field(uint32_t field) const { return cell(tedt_state::editor + field); }
    float editor_f32(uint32_t field) { return float_at(editor_field(field)); }
    int32_t editor_s32(uint32_t field) { return static_cast<int32_t>(ram.read_u32(editor_field(field))); }
    uint8_t editor_u8(uint32_t field) { return ram.read_u8(editor_field(field)); }
    void put_editor_f32(uint32_t field, float value) { ram.write_u32(editor_field(field), bits(value)); }
    void put_editor_s32(uint32_t field, int32_t value) {
        ram.write_u32(editor_field(field), static_cast<uint32_t>(value));
    }
    /// A list's arrays, records and handles.
    uint32_t records_of(const tedt::ObjectList& list) { return cell_u32(list.records); }
    uint32_t handles_of(const tedt::ObjectList& list) { return cell_u32(list.handles); }
    uint32_t record_of(const tedt::ObjectList& list, uint32_t index) {
        return records_of(list) + list.record_bytes * index;
    }
    int32_t handle_of(const tedt::ObjectList& list, uint32_t index) {
        return static_cast<int32_t>(ram.read_u32(handles_of(list) + 4 * index));
    }
    void put_handle(const tedt::ObjectList& list, uint32_t index, int32_t handle) {
        ram.write_u32(handles_of(list) + 4 * index, static_cast<uint32_t>(handle));
    }
    uint8_t count_of(const tedt::ObjectList& list) { return editor_u8(list.count); }
    void put_count(const tedt::ObjectList& list, uint8_t count) { ram.write_u8(editor_field(list.count), count); }

    game::kit::CallResult tedt_call(uint32_t slot) { return call_slot(block_, slot); }
    /// One of tedt's routines by its offset, with word arguments.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, image() + offset, words);
    }
    /// The same with the arguments placed already (floats): `routine(caller().single(x), offset)`.
    game::kit::CallResult routine(game::kit::GuestCall& arguments, uint32_t offset) {
        return arguments.call(image() + offset);
    }
    /// The handle of a neighbour published in its slot word.
    uint32_t handle(uint32_t tag) { return handles_.at(tag); }

    std::array<float, 16> matrix_at(uint32_t address) {
        std::array<float, 16> m{};
        for (uint32_t i = 0; i < 16; ++i) {
            m[i] = float_at(address + 4 * i);
        }
        return m;
    }
    /// The calls of the spy log to the tags of `tags` (`heap_tag` for the heap), in call order.
    static std::vector<SpyCall> calls_among(std::initializer_list<uint32_t> tags) {
        std::vector<SpyCall> found;
        for (const SpyCall& call : spy_calls()) {
            for (const uint32_t tag : tags) {
                if (call.tag == tag) {
                    found.push_back(call);
                }
            }
        }
        return found;
    }

    std::set<uint32_t> real_;
    std::map<uint32_t, uint32_t> handles_;
    uint32_t block_ = 0;
    uint32_t camera_ = 0, camera_distance_ = 0, gui_record_ = 0, power_up_kinds_ = 0, letter_kinds_ = 0;
    uint32_t buttons_ = 0, sliders_ = 0, menus_ = 0, strips_ = 0;
    uint32_t buttons_made_ = 0, sliders_made_ = 0, menus_made_ = 0, strips_made_ = 0;
    /// The first controller's held buttons and its stick.
    uint32_t buttons_held_ = 0;
    float stick_[2] = {0.0f, 0.0f};
    int32_t objects_made_ = 0;
    int32_t objects_left_ = 256;
    /// Display objects' sizes (key 7, 1.0 otherwise) and root matrices (identity otherwise).
    std::map<int32_t, float> object_sizes_;
    std::map<int32_t, std::array<float, 16>> object_matrices_;
};

} // namespace dev_tools_test
