// Reflection and highlight set-up: look-at records in the microcode's light layout
// for reflection mapping and specular highlights, and the highlight tile origins.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"
#include "game/engine/render_core/render_state_calls.h"

namespace game::engine::render_state {

namespace {

// Builds look-at records, which hold two direction vectors in the microcode's light layout,
// together with highlight tile origins, and emits the display-list commands that use them.
// qzStateSetReflection drives the work: it picks the next free record in the buffer of the current
// parity, calls one of the two look-at routines through the module, and raises the used counters
// only when the records are filled. Both look-at routines derive perpendicular axes from eye,
// target and up, and store them through one shared helper. The highlight path also depends on
// light directions stored beforehand by qzStateSetHiliteLight.
constexpr uint32_t float_matrices_inverse = 14; // FMTX: inverse of a rigid transform
constexpr uint32_t float_matrices_view = 30;    // FMTX: copy of the current view matrix
constexpr uint32_t matrix_bytes = 64;
constexpr int32_t hilite_texels = 32;
// The lower-right corner names the last texel, hence the minus one; two fraction bits make it (32
// - 1) * 4 = 124.
constexpr uint32_t tile_extent = (hilite_texels - 1) * 4; // a 32-texel tile in 10.2 fixed point

struct Vec3 {
    float x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 scaled(Vec3 v, float f) {
    return {v.x * f, v.y * f, v.z * f};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float length(Vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
// Operand order sets the sign. The look-at routines take cross(up, look) and then cross(look,
// right); swapping either pair would mirror the mapping.
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Takes the next three arguments as x, y, z. The list is passed by reference and advances, so
// consecutive calls must follow the parameter order of the routine.
Vec3 read_vec(game::kit::ArgumentList& args) {
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    return {x, y, z};
}

Vec3 vec_at(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4), kit::guest_f32(rdram, address + 8)};
}

/// A unit-vector component as the microcode's signed byte: trunc(min(v x 128, 127)).
uint8_t direction_byte(float v) {
    // The clamp matters for +1.0: 128 would wrap to -128 in a signed byte, so it becomes 127
    // (0x7F). -1.0 gives -128 (0x80), which fits, so a unit vector needs no lower clamp.
    const float scaled_value = std::fmin(v * 128.0f, 127.0f);
    return static_cast<uint8_t>(truncate_to_word(scaled_value) & 0xFF);
}

// Fills two consecutive 16-byte light records, right at offset 0 and up at offset 16. In each, the
// colour is written twice, at +0 and +4, and the direction goes at +8 to +10; bytes +11 to +15 are
// left as they were. Only the second record has a non-black colour, green 0x80. With right = (1,
// 0, 0) and up = (0, 1, 0), bytes 8 and 25 become 0x7F.
void write_look_at(uint8_t* rdram, uint32_t address, Vec3 right, Vec3 up) {
    const kit::GuestRecord l(rdram, address);
    for (const uint32_t base : {0u, 16u}) {
        const uint8_t green = base == 0 ? 0 : 0x80;
        for (const uint32_t colour : {base, base + 4}) {
            l.set_u8(colour + 0, 0);
            l.set_u8(colour + 1, green);
            l.set_u8(colour + 2, 0);
            l.set_u8(colour + 3, 0);
        }
        const Vec3 d = base == 0 ? right : up;
        l.set_u8(base + 8, direction_byte(d.x));
        l.set_u8(base + 9, direction_byte(d.y));
        l.set_u8(base + 10, direction_byte(d.z));
    }
}

/// The single-precision reciprocal with a guard: `zero_value` for a zero length.
float guarded(float sign, float n, float zero_value) {
    // The sign is applied only to a non-zero length, so a caller wanting a negative factor must
    // give zero_value its own sign. A zero vector scaled by the finite fallback stays zero instead
    // of turning into NaN.
    return n == 0.0f ? zero_value : sign / n;
}

/// The reciprocal taken in double precision and rounded to single, without a guard.
float via_double(double sign, float n) {
    return static_cast<float>(sign / static_cast<double>(n));
}

struct Frame {
    Vec3 look, right, up;
};

} // namespace

} // namespace game::engine::render_state

namespace render_state_lighting_cpp {

using namespace game::engine::render_state;
using game::kit::GuestCall;
using game::kit::GuestRecord;

// Argument 0 is the address of a matrix whose translation row, at 0x30, is the point looked at. A
// non-zero mode sets up reflection from the current camera; mode 0 sets up highlights from a fixed
// viewpoint. Every early return comes before any command is appended or counter raised, so a
// refused call leaves the display list and the records in use unchanged.
TRELIC_FUNC void qzStateSetReflection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t object = args.word(0);
    const uint32_t mode = args.word(1);
    const GuestRecord s = module.cells(rdram);
    const uint32_t cursor = list_cursor(rdram, ctx);
    const int32_t look_ats_used = s.s32(state::look_at_used);
    // The used count is also the index of the next free record, so equality already means the
    // buffer is full.
    if (look_ats_used >= s.s32(state::look_at_capacity)) {
        return;
    }
    // Parity selects one of two buffers. The commands below carry the record's address, not its
    // contents, so a record must stay intact until the list that names it has run.
    const uint32_t p = parity(rdram);
    // MENDED: a buffer the heap could not supply at load holds no records at all (never address 0).
    if (s.u32(state::look_at_buffers + 4 * p) == 0) {
        return;
    }
    game::kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t view = frame.reserve(matrix_bytes, 8);
    const uint32_t camera = frame.reserve(matrix_bytes, 8);
    neighbours.call(rdram, ctx, neighbour_cell(acquired::float_matrices), float_matrices_view, {view});
    // The inverse reads the matrix that the previous call has just filled, so these two calls
    // cannot be swapped.
    neighbours.call(rdram, ctx, neighbour_cell(acquired::float_matrices), float_matrices_inverse, {camera, view});

    const Vec3 target = vec_at(rdram, object + 0x30);
    const uint32_t look_at =
        s.u32(state::look_at_buffers + 4 * p) + look_at_size * static_cast<uint32_t>(look_ats_used);
    if (mode != 0) {
        // Inverting the view matrix gives the camera's placement in the world: the row at 0x30 is
        // its position and the row at 0x10 its up axis.
        const Vec3 eye = vec_at(rdram, camera + 0x30);
        const Vec3 up = vec_at(rdram, camera + 0x10);
        module.call(GuestCall(rdram, ctx)
                        .word(look_at)
                        .single(eye.x)
                        .single(eye.y)
                        .single(eye.z)
                        .single(target.x)
                        .single(target.y)
                        .single(target.z)
                        .single(up.x)
                        .single(up.y)
                        .single(up.z),
                    qzStateLookAtReflect_offset);
    } else {
        const int32_t hilites_used = s.s32(state::hilite_used);
        // Highlights need a free slot in both buffers. Returning here does not use up the look-at
        // record, whose counter is raised only at the end.
        if (hilites_used >= s.s32(state::hilite_capacity) || s.u32(state::hilite_buffers + 4 * p) == 0) {
            return;
        }
        const uint32_t hilite =
            s.u32(state::hilite_buffers + 4 * p) + hilite_size * static_cast<uint32_t>(hilites_used);
        const Vec3 light_1 = vec_at(rdram, module.address_of(state::hilite_lights));
        const Vec3 light_2 = vec_at(rdram, module.address_of(state::hilite_lights + 12));
        // The arguments must stay in the order in which qzStateLookAtHilite reads them: two
        // addresses, eye, target, up, two lights, then width and height. The eye is fixed at (0,
        // 0, 500) with y up, so the current camera has no influence in this mode.
        module.call(GuestCall(rdram, ctx)
                        .word(look_at)
                        .word(hilite)
                        .single(0.0f)
                        .single(0.0f)
                        .single(500.0f)
                        .single(target.x)
                        .single(target.y)
                        .single(target.z)
                        .single(0.0f)
                        .single(1.0f)
                        .single(0.0f)
                        .single(light_1.x)
                        .single(light_1.y)
                        .single(light_1.z)
                        .single(light_2.x)
                        .single(light_2.y)
                        .single(light_2.z)
                        .signed_word(hilite_texels)
                        .signed_word(hilite_texels),
                    qzStateLookAtHilite_offset);
        const GuestRecord h(rdram, hilite);
        // The routine left two x, y pairs in 10.2 texel units. An origin of 128 gives a tile from
        // 128 to 128 + 124 = 252, that is texels 32 to 63.
        const uint32_t x1 = static_cast<uint32_t>(h.s32(0));
        const uint32_t y1 = static_cast<uint32_t>(h.s32(4));
        const uint32_t x2 = static_cast<uint32_t>(h.s32(8));
        const uint32_t y2 = static_cast<uint32_t>(h.s32(12));
        // The two highlight tiles follow the render tile.
        const uint32_t tile_size = rcp::commandWord0(rcp::G_SETTILESIZE);
        game::kit::append_command(rdram, cursor, tile_size | rcp::RectangleX.place(x1) | rcp::RectangleY.place(y1),
                                  rcp::CommandTile.place(rcp::G_TX_RENDERTILE) |
                                      rcp::RectangleX.place(x1 + tile_extent) |
                                      rcp::RectangleY.place(y1 + tile_extent));
        game::kit::append_command(rdram, cursor, tile_size | rcp::RectangleX.place(x2) | rcp::RectangleY.place(y2),
                                  rcp::CommandTile.place(rcp::G_TX_RENDERTILE + 1) |
                                      rcp::RectangleX.place(x2 + tile_extent) |
                                      rcp::RectangleY.place(y2 + tile_extent));
        s.set_s32(state::hilite_used, hilites_used + 1);
    }
    call_own(rdram, ctx, qzStatePipeSync_offset);
    // The two 16-byte look-at records, x then y.
    using rcp::f3dex2::moveMemoryWord0;
    game::kit::append_command(rdram, cursor, moveMemoryWord0(rcp::f3dex2::G_MV_LIGHT, rcp::f3dex2::G_MVO_LOOKATX, 16),
                              look_at);
    game::kit::append_command(rdram, cursor, moveMemoryWord0(rcp::f3dex2::G_MV_LIGHT, rcp::f3dex2::G_MVO_LOOKATY, 16),
                              look_at + 16);
    s.set_s32(state::look_at_used, look_ats_used + 1);
}

// Stores the direction of highlight light 0 or 1 for later mode 0 calls of qzStateSetReflection;
// other indexes are ignored, as there is room for two 12-byte vectors.
TRELIC_FUNC void qzStateSetHiliteLight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    if (index != 0 && index != 1) {
        return;
    }
    const GuestRecord light = module.record(rdram, state::hilite_lights + 12 * static_cast<uint32_t>(index));
    // The components are copied as raw words, keeping their float bits. They need not be unit
    // length, because qzStateLookAtHilite normalizes them.
    light.set_u32(0, args.word(1));
    light.set_u32(4, args.word(2));
    light.set_u32(8, args.word(3));
}

// The factor -1 / length makes look point from the target back to the eye. If eye and target
// coincide, or up is parallel to look, the guarded reciprocals leave zero vectors and the affected
// direction bytes are 0.
TRELIC_FUNC void qzStateLookAtReflect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t look_at = args.word();
    const Vec3 eye = read_vec(args);
    const Vec3 at = read_vec(args);
    const Vec3 up = read_vec(args);
    Vec3 look = at - eye;
    look = scaled(look, guarded(-1.0f, length(look), -255.0f));
    Vec3 right = cross(up, look);
    right = scaled(right, guarded(1.0f, length(right), 255.0f));
    Vec3 up_dash = cross(look, right);
    up_dash = scaled(up_dash, guarded(1.0f, length(up_dash), 255.0f));
    write_look_at(rdram, look_at, right, up_dash);
}

// For eye (0, 0, 500), target at the origin and up (0, 1, 0), look is (0, 0, 1), right is (1, 0,
// 0) and up_dash is (0, 1, 0).
TRELIC_FUNC void qzStateLookAtHilite(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t look_at = args.word();
    const uint32_t hilite = args.word();
    const Vec3 eye = read_vec(args);
    const Vec3 at = read_vec(args);
    const Vec3 up = read_vec(args);
    const Vec3 lights[2] = {read_vec(args), read_vec(args)};
    const int32_t width = args.signed_word();
    const int32_t height = args.signed_word();

    Vec3 look = at - eye;
    look = scaled(look, via_double(-1.0, length(look)));
    Vec3 right = cross(up, look);
    right = scaled(right, via_double(1.0, length(right)));
    Vec3 up_dash = cross(look, right);
    up_dash = scaled(up_dash, via_double(1.0, length(up_dash)));

    const GuestRecord h(rdram, hilite);
    const float w = static_cast<float>(width);
    const float hgt = static_cast<float>(height);
    for (uint32_t k = 0; k < 2; ++k) {
        const Vec3 d = scaled(lights[k], via_double(1.0, length(lights[k])));
        // The half vector between light and viewer is the normal at which the highlight is
        // brightest. Its length nears zero when the light lies opposite the viewer, hence the
        // per-light threshold before dividing by it.
        Vec3 half = d + look;
        const float n = length(half);
        const double threshold = game::kit::guest_f64(rdram, module.address_of(state::hilite_thresholds + 8 * k));
        // Used when the half vector is too short. It equals the result below for a dot product of
        // -1: 2 * 32 = 64. A zero light direction also ends here, since its NaN length fails the
        // comparison.
        int32_t x = 2 * width;
        int32_t y = 2 * height;
        if (threshold < static_cast<double>(n)) {
            half = scaled(half, via_double(1.0, n));
            // Maps a dot product of -1 to 1 onto 2w to 6w. With w = 32, look (0, 0, 1), right (1,
            // 0, 0) and light (1, 0, 0), the dot is about 0.707, so x = trunc(45.25 + 128) = 173.
            x = truncate_to_word(w * dot(half, right) * 2.0f + 4.0f * w);
            y = truncate_to_word(hgt * dot(half, up_dash) * 2.0f + 4.0f * hgt);
        }
        h.set_s32(8 * k, x);
        h.set_s32(8 * k + 4, y);
    }
    write_look_at(rdram, look_at, right, up_dash);
}

} // namespace render_state_lighting_cpp
