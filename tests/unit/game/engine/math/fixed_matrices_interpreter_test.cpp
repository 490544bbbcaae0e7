// The matrix commands that FMTX and IMTX append, read back by a small decoder and then
// run through the renderer's display-list interpreter as the RSP would run them: the
// camera in the projection slot, an object's matrix pushed, its triangle drawn, the
// matrix popped, nothing reported.
#include <gtest/gtest.h>

#include <string>

#include "../../support/guest_list_interpreter.h"
#include "game/engine/math/float_matrices.h"
#include "matrix_world.h"

namespace fixed_matrices_interpreter_test {

using namespace matrix_test;
namespace fm = game::engine::float_matrices;
namespace f3dex2 = test::f3dex2;

constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFFu;
}

/// One command as the microcode reads it.
struct Decoded {
    char kind;        // 'M' matrix, 'P' pop, 'V' vertices, 'T' triangle, '?' other
    uint32_t params;  // a matrix's parameter byte (push bit inverted)
    uint32_t bytes;   // the length a matrix or pop moves
    uint32_t address; // a matrix's physical address
    bool operator==(const Decoded&) const = default;
};

std::vector<Decoded> decode(const std::vector<std::pair<uint32_t, uint32_t>>& list) {
    std::vector<Decoded> out;
    for (const auto& [w0, w1] : list) {
        switch (w0 >> 24) {
        case rcp::f3dex2::G_MTX: out.push_back({'M', w0 & 0xFFu, (((w0 >> 19) & 0x1Fu) + 1) * 8, w1}); break;
        case rcp::f3dex2::G_POPMTX: out.push_back({'P', 0, w1, 0}); break;
        case rcp::f3dex2::G_VTX: out.push_back({'V', 0, 0, 0}); break;
        case rcp::f3dex2::G_TRI1: out.push_back({'T', 0, 0, 0}); break;
        default: out.push_back({'?', 0, 0, 0}); break;
        }
    }
    return out;
}

class MatrixCommandsInterpreted : public MatrixWorld {
protected:
    void SetUp() override {
        MatrixWorld::SetUp();
        fmtx_ = acquire(four_cc("FMTX"));
        ASSERT_NE(fmtx_, 0u);
    }

    /// Appends commands at the graphics manager's write pointer, as a drawing module does.
    void append(std::initializer_list<test::Words> commands) {
        test::append_at_cursor(ram, display_list_cursor_cell(), commands);
    }

    uint32_t fmtx_ = 0;
    test::GuestListInterpreter guest_{ram.rdram()};
};

TEST_F(MatrixCommandsInterpreted, TheCameraAndAPushedObjectMatrixDrawThroughTheInterpreter) {
    const uint32_t images = alloc(2 * 320 * 240 * 2 + 64);
    const uint32_t records = alloc(0x100);
    const uint32_t vertices = alloc(3 * 16);
    const uint32_t frame = alloc(0x200);
    test::GuestRecords guest(rdram());
    guest.viewport(physical(records), 320, 240);
    guest.vertex(physical(vertices), -1, -1, 0, 0, 0, 0xFF0000FFu);
    guest.vertex(physical(vertices) + 16, 1, -1, 0, 0, 0, 0x00FF00FFu);
    guest.vertex(physical(vertices) + 32, 0, 1, 0, 0, 0, 0x0000FFFFu);

    // The camera: a projection that halves x and y (w stays 1), the view as loaded (identity).
    const uint32_t projection =
        call_slot(fmtx_, fm::slot::set_projection, {new_matrix({0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})})
            .v0;
    const uint32_t object =
        call_slot(fmtx_, fm::slot::push, {new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25f, -0.5f, 0, 1})}).v0;
    append({f3dex2::vertex(3, 3, physical(vertices)), f3dex2::triangle(0, 1, 2)});
    call_slot(fmtx_, fm::slot::pop);
    append({{0xDF000000u, 0}});

    const std::vector<Decoded> decoded = decode(display_list());
    const std::vector<Decoded> expected = {
        {'M', f3dex2::MtxProjection | f3dex2::MtxLoad | f3dex2::MtxNoPush, 64, projection + 0x80000000u},
        {'M', f3dex2::MtxLoad | f3dex2::MtxPush, 64, object + 0x80000000u},
        {'V', 0, 0, 0},
        {'T', 0, 0, 0},
        {'P', 0, 64, 0},
        {'?', 0, 0, 0},
    };
    EXPECT_EQ(decoded, expected);
    // The object's matrix in the pool: its translation's halves (0.25 -> 0:0x4000, -0.5 -> -1:0x8001).
    EXPECT_EQ(ram.read_u32(object + 24), 0x0000FFFFu);
    EXPECT_EQ(ram.read_u32(object + 56), 0x40008001u);

    test::DisplayListEncoder list(rdram(), physical(frame));
    test::GuestListInterpreter::put_images(list, images, images + 320 * 240 * 2);
    test::put(list, f3dex2::viewport(physical(records)));
    list.call(physical(display_list_start()));
    list.end();

    EXPECT_EQ(guest_.run(frame), "");
    EXPECT_EQ(guest_.triangles(), 1u);
}

} // namespace fixed_matrices_interpreter_test
