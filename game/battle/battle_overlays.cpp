// The battle's 2D overlays, drawn over the players' views once a frame: a full-screen
// projection, then by phase the running screen (the arena map with an arrow per car and a
// dot per letter on the field, each player's energy gauge, weapon icon, letter column and
// hit flash), the result panels, or the post-battle menu; and the developer timing lines.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/battle/battle.h"
#include "game/car/car.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_binding.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/pause.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace battle_overlays_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace text_slot = game::engine::texture_binding::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace chan_key = game::engine::view_channels::key;
namespace dobj_slot = game::engine::display_objects::slot;
namespace cara_slot = game::car::car::slot;
namespace car_record = game::car::car::car_record;
namespace paus_slot = game::race::pause::slot;
namespace misc_slot = game::front_end::utility::slot;

// The overlay code calls its neighbours by these slot numbers, and a wrong one would call another
// routine with unsuitable arguments. A renumbered header therefore fails here, at build time.
static_assert(gmgr_slot::get_screen_width == 34 && gmgr_slot::get_screen_height == 33);
static_assert(gmgr_slot::push_viewport == 22, "GMGR_addViewport is export 22");
static_assert(gmgr_slot::set_prim_fill_color_f == 15, "GMGR_setPrimColor is export 15");
static_assert(fmtx_slot::identity == 7 && fmtx_slot::rotate == 10 && fmtx_slot::translate == 11);
static_assert(fmtx_slot::ortho_2d == 22, "FMTX_ortho is export 22");
static_assert(fmtx_slot::set_projection == 29);
static_assert(fmtx_slot::set_view == 31, "FMTX_beginScreenSpace is export 31");
static_assert(fmtx_slot::pop == 28, "FMTX_endScreenSpace is export 28");
static_assert(stat_slot::set_flags == 3 && stat_slot::clear_flags == 4 && stat_slot::set_texture_index == 5);
static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::draw_rect == 23);
static_assert(dgeo_slot::add_vertex == 1, "DGEO_addVertex is export 1");
static_assert(dgeo_slot::mark_fan == 3, "DGEO_beginPolygon is export 3");
static_assert(dgeo_slot::draw_fan == 8, "DGEO_drawPolygon is export 8");
static_assert(geom_slot::set_color == 3 && geom_slot::fill_rect == 4);
static_assert(text_slot::get_info == 7, "TEXT_getSize is export 7");
static_assert(chan_slot::get == 1 && chan_key::rectangle == 5, "CHAN_getAttributes key 5");
static_assert(dobj_slot::get_joint_matrix == 10, "DOBJ_getMatrix is export 10");
static_assert(cara_slot::get_colour == 12, "cara_getColor is export 12");
static_assert(paus_slot::draw == 3, "paus_drawMenu is export 3");
static_assert(misc_slot::draw_profile_line == 63, "misc_drawProfileLine is export 63");

constexpr uint32_t overlay_mode_on = 0x04800000u;
constexpr uint32_t overlay_mode_off = 0xBA7C0000u;
constexpr uint32_t no_texture = 0xFFF;
constexpr uint32_t gauge_frame_texture = 1033;
constexpr uint32_t gauge_fill_texture = 42;
constexpr uint32_t matrix_bytes = 64;
// Elements are 4-byte floats, so element 12 starts at byte 48.
constexpr uint32_t translation_x = 48; // matrix element 12; y and z follow
constexpr uint32_t translation_y = 52;
constexpr uint32_t translation_z = 56;
constexpr float screen_lift = 1.0f; // the screen matrices move one pixel up
constexpr uint32_t z_axis = 'z';
// A texture 16 texels wide is spanned by a coordinate of 16 * 32 = 512.
constexpr int32_t texel = 32; // texture coordinates count 1/32 texel
constexpr uint32_t marker_alpha = 200;
constexpr uint32_t gauge_alpha = 240;
constexpr int32_t gauge_inset_top = 4;
constexpr int32_t gauge_inset_side = 2;
constexpr float blinking_energy = 0.25f; // a gauge below this blinks
constexpr float blink_rate = 2.0f;       // phase units per second: half a second on, half off
constexpr float blink_on = 1.0f;
constexpr float blink_off = -1.0f;
constexpr uint32_t flash_red = 200;
constexpr uint32_t flash_alpha = 140;
constexpr int32_t map_half = 32;
constexpr int32_t three_player_map_half = 46;
constexpr int32_t letter_dot_low = 2;  // a dot runs from 2 below the letter's pixel
constexpr int32_t letter_dot_high = 1; // to 1 above it: 4 x 4 pixels

/// The developer timing lines: label, profiling slot, row.
struct TimingLine {
    // An offset into the module's data, turned into a guest address when the line is drawn.
    uint32_t label;
    // An index into state::profile_slots, which batl_init fills in the order of its name list.
    uint32_t profile;
    uint32_t y;
};
constexpr TimingLine timing_lines[] = {{state::timing_labels, profile::players, 180},
                                       {0x9AB4, profile::pickups, 170},
                                       {0x9AC0, profile::bumps, 150},
                                       {0x9AC8, profile::dynamics, 160},
                                       {0x9AD0, profile::drawing, 150}};

// Corners are given relative to the marker's centre, so the screen matrix can turn the arrow on
// the spot and then place it.
struct Point {
    int32_t x;
    int32_t y;
};
/// The map arrow: its black outline, then the car's colour inside it.
constexpr Point arrow_outline[] = {{0, 5}, {-4, -5}, {4, -5}};
// Two pixels shorter than the outline at the tip and at the base, which leaves a black rim around
// the car's colour.
constexpr Point arrow_inside[] = {{0, 3}, {-2, -3}, {2, -3}};

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}
// Keeps the bit pattern of a negative number, so -1 becomes 0xFFFFFFFF and reads as -1 again when
// taken as signed. Coordinates can be negative, as the arrow corners are.
uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}

// For calls whose arguments are all plain words. Calls that pass floats build a GuestCall and use
// the overload below, so that each argument is passed by its type.
kit::CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                     std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}
kit::CallResult call(kit::GuestCall& arguments, uint8_t* rdram, uint32_t slot_word, uint32_t slot) {
    return arguments.call_export(kit::guest_word(rdram, slot_word), slot);
}

kit::GuestRecord battle_record(uint8_t* rdram) {
    return module.record(rdram, state::battle);
}
// Does not check the index; the callers here pass loop counters that stay below the player count.
uint32_t record_of(int32_t index) {
    return module.address_of(state::battle + battle_state::players + static_cast<uint32_t>(index) * player::bytes);
}
uint32_t player_object_of(uint8_t* rdram, int32_t index) {
    return kit::guest_word(rdram, record_of(index) + player::object);
}

void select_texture(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {id});
}

// The vertex lies at z = 0. Vertices count towards the polygon opened by the last mark_fan, so
// this belongs between that call and draw_fan.
void add_vertex(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, int32_t s, int32_t t, uint32_t r, uint32_t g,
                uint32_t b, uint32_t a) {
    call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::add_vertex,
         {word(x), word(y), 0, word(s), word(t), r, g, b, a});
}

/// A quad from (x0, y0) to (x1, y1), corners in the order (x0, y0), (x1, y0), (x1, y1),
/// (x0, y1), its texture spanning s and t from 0.
void draw_quad(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t s,
               int32_t t, uint32_t alpha) {
    // The four vertices go round the edge in order; swapping two neighbours would make the outline
    // cross itself.
    call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::mark_fan);
    add_vertex(rdram, ctx, x0, y0, 0, 0, 255, 255, 255, alpha);
    add_vertex(rdram, ctx, x1, y0, s, 0, 255, 255, 255, alpha);
    // The texture runs from 0 to (s, t) whatever the size of the quad. A caller that shrinks t
    // along with the height therefore crops the picture instead of squeezing it.
    add_vertex(rdram, ctx, x1, y1, s, t, 255, 255, 255, alpha);
    add_vertex(rdram, ctx, x0, y1, 0, t, 255, 255, 255, alpha);
    call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::draw_fan);
}

/// Enters screen space through an identity matrix moved one pixel up along its own axes.
void begin_lifted_screen(uint8_t* rdram, trelic_context* ctx, uint32_t matrix) {
    // The matrix is scratch memory from the caller with unknown contents, so it needs the identity
    // before the translation is applied.
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {matrix});
    kit::GuestCall lift(rdram, ctx);
    call(lift.word(matrix).single(0.0f).single(screen_lift).single(0.0f), rdram, slot_words::float_matrices,
         fmtx_slot::translate);
    // Leaves the screen matrix in force, so the caller has to end with a matching pop, as the
    // flashes and the gauges do.
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::set_view, {matrix});
}

// The fields follow the order of the four output words that view_of reads, because it fills the
// structure by position.
struct ViewRectangle {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

/// The view rectangle of player `index`'s camera channel.
ViewRectangle view_of(uint8_t* rdram, trelic_context* ctx, int32_t index) {
    // Four 4-byte results, written at offsets 0, 4, 8 and 12.
    kit::GuestStackFrame frame(ctx, 16);
    const uint32_t out = frame.reserve(16);
    const uint32_t camera = kit::guest_word(rdram, player_object_of(rdram, index) + player_object::camera);
    // The camera record starts with a signed 16-bit channel number. It is widened with its sign
    // before it is passed on as a word.
    const int32_t channel = kit::guest_s16(rdram, camera);
    call(rdram, ctx, slot_words::view_channels, chan_slot::get,
         {word(channel), chan_key::rectangle, out, out + 4, out + 8, out + 12, chan_key::end});
    return {kit::guest_s32(rdram, out), kit::guest_s32(rdram, out + 4), kit::guest_s32(rdram, out + 8),
            kit::guest_s32(rdram, out + 12)};
}

struct TextureSize {
    int32_t width;
    int32_t height;
};
// Asks the texture module for the size, so the gauges follow the dimensions of their images and
// need no constants of their own.
TextureSize texture_size(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t out = frame.reserve(8);
    call(rdram, ctx, slot_words::textures, text_slot::get_info,
         {id, word(game::engine::texture_binding::info_size_key), out, out + 4, 0});
    return {kit::guest_s32(rdram, out), kit::guest_s32(rdram, out + 4)};
}

/// A world point's pixel on the arena map.
float map_x(const kit::GuestRecord& b, float x) {
    // With a scale of 0.02 and the centre at 160, a world x of 500 lands on pixel 170. The result
    // stays a float: the car arrows use the fraction, while the letter dots cut it off.
    return x * b.f32(battle_state::map_scale) + static_cast<float>(b.s32(battle_state::map_centre_x));
}
float map_y(const kit::GuestRecord& b, float y) {
    return y * b.f32(battle_state::map_scale) + static_cast<float>(b.s32(battle_state::map_centre_y));
}

// Takes exactly three corners, which the array reference enforces at compile time. The colour is
// flat, so the caller must have switched texturing off first.
void draw_triangle(uint8_t* rdram, trelic_context* ctx, const Point (&corners)[3], uint32_t r, uint32_t g, uint32_t b) {
    call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::mark_fan);
    for (const Point& p : corners) {
        add_vertex(rdram, ctx, p.x, p.y, 0, 0, r, g, b, marker_alpha);
    }
    call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::draw_fan);
}

// Places the arrow in three steps: the car's world position is read from its display object,
// converted to a map pixel in a fresh screen matrix, and that matrix is turned by the car's angle.
// Both triangles are then drawn through it.
void draw_car_arrow(uint8_t* rdram, trelic_context* ctx, int32_t index) {
    const kit::GuestRecord b = battle_record(rdram);
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes + 4);
    const uint32_t placement = frame.reserve(matrix_bytes, 8);
    const uint32_t screen = frame.reserve(matrix_bytes, 8);
    const uint32_t colour = frame.reserve(4);

    const uint32_t object = player_object_of(rdram, index);
    // One signed 16-bit colour index per player, spaced car_colour_stride bytes apart.
    const int32_t colour_index =
        kit::guest_s16(rdram, globals::car_colours + globals::car_colour_stride * static_cast<uint32_t>(index));
    // The car module's word lies in the battle's own data, where batl_init put it, so its address
    // comes from `module` and not from slot_words. The colour comes back as three separate bytes.
    kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::get_colour,
                          {word(colour_index), colour, colour + 1, colour + 2});
    const uint32_t car_object = kit::guest_word(rdram, object + player_object::display_object);
    call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix, {car_object, 0, placement});

    // The screen matrix starts from the identity and takes over just the car's x and y, so the
    // car's pitch and roll cannot distort the arrow.
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {screen});
    kit::guest_put_f32(rdram, screen + translation_x, map_x(b, kit::guest_f32(rdram, placement + translation_x)));
    kit::guest_put_f32(rdram, screen + translation_y, map_y(b, kit::guest_f32(rdram, placement + translation_y)));
    // The car's height is dropped, which keeps the arrow in the plane of the overlay.
    kit::guest_put_f32(rdram, screen + translation_z, 0.0f);
    const uint32_t appearance = kit::guest_word(rdram, object + player_object::appearance);
    kit::GuestCall turn(rdram, ctx);
    // The angle is a float in the record behind the player's appearance pointer. It turns the
    // arrow about z, the axis pointing out of the screen.
    call(turn.word(screen).single(kit::guest_f32(rdram, appearance + car_record::float_3d0)).word(z_axis), rdram,
         slot_words::float_matrices, fmtx_slot::rotate);

    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::set_view, {screen});
    // The black triangle goes down first and the coloured one over it; in the other order the
    // larger black one would cover the colour.
    draw_triangle(rdram, ctx, arrow_outline, 0, 0, 0);
    draw_triangle(rdram, ctx, arrow_inside, kit::guest_u8(rdram, colour), kit::guest_u8(rdram, colour + 1),
                  kit::guest_u8(rdram, colour + 2));
    // Ends the screen space entered above, so the next arrow starts from the same state.
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::pop);
}

void draw_letter_dot(uint8_t* rdram, trelic_context* ctx, uint32_t letter_record) {
    const kit::GuestRecord b = battle_record(rdram);
    const kit::GuestRecord s = module.cells(rdram);
    // A letter kind has three floats for red, green and blue, 12 bytes in all, so kind 2 starts 24
    // bytes into the table.
    const uint32_t colour = letter_colours + 12 * kit::guest_word(rdram, letter_record + letter::kind);
    kit::GuestCall fill(rdram, ctx);
    call(fill.single(s.f32(colour)).single(s.f32(colour + 4)).single(s.f32(colour + 8)).single(1.0f), rdram,
         slot_words::geometry, geom_slot::set_color);

    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t placement = frame.reserve(matrix_bytes, 8);
    call(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix,
         {kit::guest_word(rdram, letter_record + letter::display_object), 0, placement});
    // The rectangle call takes whole pixels, so the fraction is cut off towards zero: 100.7
    // becomes 100, and the dot then covers 98 to 101.
    const int32_t x = trelic::truncate_to_word(map_x(b, kit::guest_f32(rdram, placement + translation_x)));
    const int32_t y = trelic::truncate_to_word(map_y(b, kit::guest_f32(rdram, placement + translation_y)));
    call(rdram, ctx, slot_words::geometry, geom_slot::fill_rect,
         {word(x - letter_dot_low), word(y - letter_dot_low), word(x + letter_dot_high), word(y + letter_dot_high)});
}

// Draws one line per table entry, joining the label from the module's data with the profiling slot
// that batl_init registered, at the row the table gives.
TRELIC_FUNC void batl_drawDevTimings(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (const TimingLine& line : timing_lines) {
        call(rdram, ctx, slot_words::utility, misc_slot::draw_profile_line,
             {module.address_of(line.label), s.u32(state::profile_slots + 4 * line.profile), line.y});
    }
}

// Sets up a viewport and projection over the whole screen, then hands over to the routines of the
// current phase. The render state is pushed before the overlay flags change and popped at the end,
// so the flags do not outlast the overlays.
TRELIC_FUNC void batl_drawOverlays(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t width = call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_screen_width).v0 & 0xFFFFu;
    // Screen sizes are taken as 16-bit values; the mask removes whatever the upper half of the
    // result register holds.
    const uint32_t height = call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::get_screen_height).v0 & 0xFFFFu;
    call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::push_viewport, {0, width, 0, height});
    {
        kit::GuestStackFrame frame(ctx, matrix_bytes);
        const uint32_t projection = frame.reserve(matrix_bytes, 8);
        kit::GuestCall ortho(rdram, ctx);
        // The projection runs from 0 to the last pixel, so a width of 320 gives 0 to 319. The size
        // is made signed before 1 is taken off, because an unsigned 0 would wrap to a huge number.
        call(ortho.word(projection)
                 .single(0.0f)
                 .single(static_cast<float>(static_cast<int32_t>(width) - 1))
                 .single(0.0f)
                 .single(static_cast<float>(static_cast<int32_t>(height) - 1)),
             rdram, slot_words::float_matrices, fmtx_slot::ortho_2d);
        call(rdram, ctx, slot_words::float_matrices, fmtx_slot::set_projection, {projection});
    }
    call(rdram, ctx, slot_words::render_state, stat_slot::push);
    call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {overlay_mode_on});
    call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {overlay_mode_off});

    // The cases leave by break and not by return, so the pop below also runs for a phase that
    // draws nothing.
    switch (battle_record(rdram).s32(battle_state::phase)) {
    case phase::running:
        // A replay or the map option hides the map and its markers together, while the gauges,
        // icons, letters and flashes are still drawn.
        if (kit::guest_s16(rdram, globals::replay) == 0 &&
            kit::guest_s32(rdram, globals::options + options::map_off) == 0) {
            // The map must come before its markers, or it would be painted over them.
            module.call(rdram, ctx, batl_drawMap_offset);
            module.call(rdram, ctx, batl_drawMapMarkers_offset);
        }
        module.call(rdram, ctx, batl_drawEnergyGauges_offset);
        module.call(rdram, ctx, batl_drawWeaponIcons_offset);
        module.call(rdram, ctx, batl_drawLetterColumns_offset);
        // Last of the running screen, so the red tint lies over the gauges and icons too.
        module.call(rdram, ctx, batl_drawHitFlashes_offset);
        break;
    case phase::result:
    case phase::standings: module.call(rdram, ctx, batl_drawResults_offset); break;
    // The menu belongs to the pause module, reached through the cell that batl_init filled when it
    // acquired that neighbour.
    case phase::post_battle_menu: neighbours.call(rdram, ctx, state::pause_module, paus_slot::draw); break;
    default: break;
    }

    call(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

TRELIC_FUNC void batl_drawMap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord b = battle_record(rdram);
    // Three players get a map of 92 x 92 pixels, and other counts get 64 x 64.
    const int32_t half = b.s32(battle_state::player_count) == 3 ? three_player_map_half : map_half;
    const int32_t cx = b.s32(battle_state::map_centre_x);
    const int32_t cy = b.s32(battle_state::map_centre_y);
    const uint32_t track = kit::guest_word(rdram, globals::current_track);
    // This is the table acquire_assets used to load the track's image.
    select_texture(rdram, ctx, module.cells(rdram).u32(state::map_images + 4 * track));
    kit::GuestCall white(rdram, ctx);
    // Sets full white and full opacity, so a colour left over from earlier drawing does not tint
    // the map.
    call(white.single(1.0f).single(1.0f).single(1.0f).single(1.0f), rdram, slot_words::graphics_manager,
         gmgr_slot::set_prim_fill_color_f);
    kit::GuestCall rect(rdram, ctx);
    // Both edges belong to the rectangle, hence the - 1: with the centre at 160 and a half size of
    // 32 it covers 128 to 191, which is 64 pixels. The texture coordinates run from 0 to 1, so the
    // whole image is shown at either size.
    call(rect.signed_word(cx - half)
             .signed_word(cx + half - 1)
             .signed_word(cy - half)
             .signed_word(cy + half - 1)
             .single(0.0f)
             .single(1.0f)
             .single(0.0f)
             .single(1.0f),
         rdram, slot_words::render_state, stat_slot::draw_rect);
}

// Draws the car arrows first and the letter dots after them, so a dot covers an arrow at the same
// spot. Both use the map's centre and scale from the battle record and so line up with
// batl_drawMap.
TRELIC_FUNC void batl_drawMapMarkers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    select_texture(rdram, ctx, no_texture);
    // Cars go by the current player count, so records beyond it are not touched.
    for (int32_t i = 0; i < battle_record(rdram).s32(battle_state::player_count); ++i) {
        draw_car_arrow(rdram, ctx, i);
    }
    // The whole letter set is scanned, because the state of a letter and not its position in the
    // set tells whether it is on the field.
    for (uint32_t k = 0; k < letter_set::record_count; ++k) {
        const uint32_t letter_record =
            module.address_of(state::battle + battle_state::letters + letter_set::records + k * letter::bytes);
        if (kit::guest_s32(rdram, letter_record + letter::state) == letter_state::on_field) {
            draw_letter_dot(rdram, ctx, letter_record);
        }
    }
}

// Tints the view of a player who was hit. The counter is kept in frames and lowered by the drawing
// itself, so a flash lasts for a number of draws and not for a fixed time: a value of 3 shows on
// three draws and then stops at 0.
TRELIC_FUNC void batl_drawHitFlashes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t matrix = frame.reserve(matrix_bytes, 8);
    for (int32_t i = 0; i < battle_record(rdram).s32(battle_state::player_count); ++i) {
        const uint32_t flash = record_of(i) + player::hit_flash;
        // Zero or less means no flash. Skipping it here also keeps the counter from running on
        // below zero.
        if (kit::guest_s32(rdram, flash) <= 0) {
            continue;
        }
        kit::guest_word(rdram, flash) = word(kit::guest_s32(rdram, flash) - 1);
        select_texture(rdram, ctx, no_texture);
        // Entered and left once per flash, inside the loop, so that views without a flash do no
        // matrix work.
        begin_lifted_screen(rdram, ctx, matrix);
        const ViewRectangle v = view_of(rdram, ctx, i);
        call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::mark_fan);
        // The corners run along the edge of the player's view from bottom left, so the flat red
        // covers that view and leaves the others alone.
        add_vertex(rdram, ctx, v.left, v.bottom, 0, 0, flash_red, 0, 0, flash_alpha);
        add_vertex(rdram, ctx, v.left, v.top, 0, 0, flash_red, 0, 0, flash_alpha);
        add_vertex(rdram, ctx, v.right, v.top, 0, 0, flash_red, 0, 0, flash_alpha);
        add_vertex(rdram, ctx, v.right, v.bottom, 0, 0, flash_red, 0, 0, flash_alpha);
        call(rdram, ctx, slot_words::frame_vertices, dgeo_slot::draw_fan);
        call(rdram, ctx, slot_words::float_matrices, fmtx_slot::pop);
    }
}

// Draws a frame and a fill for each player, and also advances the blink timer of low gauges. It
// therefore changes the player records and should run once per frame, or the blinking speeds up.
TRELIC_FUNC void batl_drawEnergyGauges(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t matrix = frame.reserve(matrix_bytes, 8);
    begin_lifted_screen(rdram, ctx, matrix);
    const float frame_time = kit::guest_f32(rdram, globals::frame_time);
    const int32_t n = battle_record(rdram).s32(battle_state::player_count);
    for (int32_t i = 0; i < n; ++i) {
        // A local copy, so the insets below move the gauge without changing the view itself.
        ViewRectangle v = view_of(rdram, ctx, i);
        v.top += gauge_inset_top;
        v.left += gauge_inset_side;
        v.right -= gauge_inset_side;
        // With three or four players the views of players 1 and 3 lie on the right.
        const bool right_side = n >= 3 && (i == 1 || i == 3);

        select_texture(rdram, ctx, gauge_frame_texture);
        const TextureSize frame_size = texture_size(rdram, ctx, gauge_frame_texture);
        // On the right side the gauge is aligned by its right edge: a right edge of 318 and a
        // width of 16 put it at 302. The fill repeats this with its own width, so both end at the
        // same edge.
        const int32_t frame_x = right_side ? v.right - frame_size.width : v.left;
        draw_quad(rdram, ctx, frame_x, v.top, frame_x + frame_size.width, v.top + frame_size.height,
                  texel * frame_size.width, texel * frame_size.height, gauge_alpha);

        select_texture(rdram, ctx, gauge_fill_texture);
        const TextureSize fill_size = texture_size(rdram, ctx, gauge_fill_texture);
        const kit::GuestRecord p(rdram, record_of(i));
        const float energy = p.f32(player::energy);
        // Energy is used as a fraction of the image height: 0.5 of 50 rows gives 25. The fill
        // hangs from the top, so a loss of energy shortens it from below.
        const int32_t fill_height = trelic::truncate_to_word(energy * static_cast<float>(fill_size.height));
        const float blink = p.f32(player::gauge_blink);
        // The sign of the blink value tells whether a low gauge is showing. Above zero it is drawn
        // and counts down from 1; otherwise it is hidden and counts up from -1. At 2 units a
        // second either half takes half a second.
        if (energy >= blinking_energy || blink > 0.0f) {
            const int32_t fill_x = right_side ? v.right - fill_size.width : v.left;
            // The texture height is cut along with the quad, so the fill keeps its scale and loses
            // its lower rows.
            draw_quad(rdram, ctx, fill_x, v.top, fill_x + fill_size.width, v.top + fill_height, texel * fill_size.width,
                      texel * fill_height, gauge_alpha);
            const float next = blink - blink_rate * frame_time;
            // A gauge at or above the limit also comes through here and soon rests at -1. When its
            // energy then drops below 0.25, it starts with the hidden half of the blink.
            p.set_f32(player::gauge_blink, next <= 0.0f ? blink_off : next);
        } else {
            // Counts up while hidden: with a frame time of 0.05 the value rises by 0.1, so about
            // ten frames lead from -1 to 0, where it jumps to 1 and the fill returns.
            const float next = blink + blink_rate * frame_time;
            p.set_f32(player::gauge_blink, next >= 0.0f ? blink_on : next);
        }
    }
    // Closes the one screen space that the gauges of all players share.
    call(rdram, ctx, slot_words::float_matrices, fmtx_slot::pop);
}

} // namespace battle_overlays_cpp
