// The eight-car scene's entry, which opens a view per player, places the eight cars and
// hands the developer menu its window, and its empty shutdown: the scene keeps what it
// made until the module goes.
#include <algorithm>
#include <bit>

#include "game/car/car.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_neighbours.h"
#include "game/race/developer_menu.h"
#include "game/race/eight_car_scene.h"
#include "qev/translated_function.h"

namespace game::race::eight_car_scene {

// prof_init fills the cells that the frame and the menu window later work from: the view count,
// the views, the cars and the two module tables. Its steps depend on one another. The view module
// is acquired before open_views, the camera list is filled before the screen layout takes it, and
// the car module is acquired before the menu callback is set and the cars are made. place_cars
// comes last because it also reads view 0.
const kit::GuestModule module(kit::four_cc("prof"), routines(), code_bytes, exports);

// Pairs each module's tag with the cell for its export table; neighbours.acquire and
// neighbours.call name the module by that cell.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("ufov"), state::view_module},
                                             {kit::four_cc("cara"), state::car_module}};
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::race::eight_car_scene

namespace eight_car_scene_module_cpp {

using namespace game::race::eight_car_scene;
using game::kit::call_module_slot;
using game::kit::guest_word;
namespace ufov_slot = game::dev_tools::free_camera_view::slot;
namespace ufov_record = game::dev_tools::free_camera_view::record;
namespace cara_slot = game::car::car::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace ggui_slot = game::race::developer_menu::slot;

// Sixteen floats of 4 bytes. The translation starts at float 12, byte 0x30, so x, y and z lie at
// 0x30, 0x34 and 0x38.
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation = 0x30;

/// The views, one a player, each with its camera's channels set; `cameras` receives the
/// views' camera objects.
void open_views(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s, uint32_t start, uint32_t cameras) {
    // MENDED: the count was taken as it was; past four views the table ran over the count
    // itself and the car list after it.
    for (uint32_t i = 0; static_cast<int32_t>(i) < s.s32(state::view_count) && i < view_capacity; ++i) {
        // All views are handed the same three start words; only the index i differs.
        const uint32_t view = neighbours.call(rdram, ctx, state::view_module, ufov_slot::create_camera, {i, start}).v0;
        s.set_u32(state::views + 4 * i, view);
        const uint32_t camera = guest_word(rdram, view + ufov_record::camera);
        guest_word(rdram, cameras + 4 * i) = camera;
        // The camera's first halfword is its channel number. It is read as signed and widened with
        // its sign, so -1 would become 0xFFFFFFFF.
        const uint32_t number = static_cast<uint32_t>(int32_t{game::kit::guest_s16(rdram, camera)});
        call_module_slot(rdram, ctx, slot_words::terrain, terr_slot::set_channel_terrain, {number, no_terrain});
        call_module_slot(rdram, ctx, slot_words::environment, uenv_slot::set_channel_env, {number, view_environment});
    }
}

/// The eight cars, each on a display object of its own at its placement, seen by view 0's camera.
void place_cars(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s, uint32_t matrix) {
    // Done once for all eight cars: the loop rewrites just the three translation floats and relies
    // on the rest staying identity.
    call_module_slot(rdram, ctx, slot_words::matrices, fmtx_slot::identity, {matrix});
    // Read without a look at the count, so at least one view must have been opened before.
    const uint32_t camera = guest_word(rdram, s.u32(state::views) + ufov_record::camera);
    for (uint32_t k = 0; k < car_count; ++k) {
        const uint32_t object = call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0;
        s.set_u32(state::car_objects + 4 * k, object);
        // The coordinates come from two parallel tables: car 2 takes x from cell 0x5A8 and y from
        // cell 0x5C8. z is 0 for every car.
        game::kit::guest_put_f32(rdram, matrix + translation, s.f32(state::car_x + 4 * k));
        game::kit::guest_put_f32(rdram, matrix + translation + 4, s.f32(state::car_y + 4 * k));
        game::kit::guest_put_f32(rdram, matrix + translation + 8, 0.0f);
        const uint32_t car =
            neighbours.call(rdram, ctx, state::car_module, cara_slot::create_car, {0, object, camera}).v0;
        s.set_u32(state::cars + 4 * k, car);
        const uint32_t* c = car_settings;
        // The words after the car run as key and value pairs closed by 0, the shape prof_update
        // also uses for property 27. Here they are 2 with 1, 5 with 1, 6 with 1, 7 with 1, 9 with
        // 0, and 15 with the matrix address.
        neighbours.call(rdram, ctx, state::car_module, cara_slot::set,
                        {car, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], matrix, 0});
    }
}

TRELIC_FUNC void prof_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    // Room for 12 bytes of start words, 20 of camera list and 64 of matrix, 96 in all; the matrix
    // is reserved with an alignment of 8.
    game::kit::GuestStackFrame frame(ctx, 4 * view_start_words + 4 * (view_capacity + 1) + matrix_bytes);
    const uint32_t start = frame.reserve(4 * view_start_words);
    const uint32_t cameras = frame.reserve(4 * (view_capacity + 1));
    const uint32_t matrix = frame.reserve(matrix_bytes, 8);
    // The views are given this stack copy, not the address of the module's own start words.
    game::kit::copy_guest_bytes(rdram, start, module.address_of(state::view_start), 4 * view_start_words);
    neighbours.acquire(rdram, ctx, state::view_module);
    // The count is kept from load time because prof_update loops over it: a later change of the
    // player count must not make it fly views that were never opened.
    s.set_u32(state::view_count, guest_word(rdram, globals::players));
    open_views(rdram, ctx, s, start, cameras);
    call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout,
                     {guest_word(rdram, globals::players), cameras});
    neighbours.acquire(rdram, ctx, state::car_module);
    // The callback is the address of prof_buildMenu within the loaded module, so it holds only
    // while the module stays in place.
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
                     {module.address_of(prof_buildMenu_offset)});
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {0});
    place_cars(rdram, ctx, s, matrix);
}

TRELIC_FUNC void prof_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace eight_car_scene_module_cpp
