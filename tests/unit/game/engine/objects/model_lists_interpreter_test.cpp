// A loaded model's finished lists walked by the renderer's display-list interpreter as
// the RSP would walk them: a frame list that sets the image, the viewport and identity
// matrices and then calls the material's list draws the triangles the packed words
// describe, with nothing reported.
#include <gtest/gtest.h>

#include <string>

#include "../../support/guest_list_interpreter.h"
#include "game/engine/objects/model_records.h"
#include "objects_world.h"
#include "synthetic_rom/model_asset_builder.h"

namespace objects_test {
namespace model_lists_interpreter_test {
namespace {

namespace rec = game::engine::model_records;
namespace sr = synthetic_rom;
namespace f3dex2 = test::f3dex2;

constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFFu;
}

std::array<uint8_t, 16> console_vertex(int16_t x, int16_t y, uint32_t rgba) {
    std::array<uint8_t, 16> v{};
    const int16_t position[] = {x, y, 0};
    for (uint32_t i = 0; i < 3; ++i) {
        v[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(position[i]) >> 8);
        v[2 * i + 1] = static_cast<uint8_t>(position[i]);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        v[12 + i] = static_cast<uint8_t>(rgba >> (24 - 8 * i));
    }
    return v;
}

class ModelListsInterpreted : public ObjectsWorld {
protected:
    test::GuestListInterpreter guest_{ram.rdram()};
};

TEST_F(ModelListsInterpreted, AMaterialListDrawsItsPairedAndSingleTriangles) {
    // Five vertices of a fan loaded in two pieces: a pair of triangles, a load between, one more.
    sr::ModelMaterial material;
    material.vertices = {console_vertex(-100, -100, 0xFF0000FFu), console_vertex(100, -100, 0x00FF00FFu),
                         console_vertex(100, 100, 0x0000FFFFu), console_vertex(-100, 100, 0xFFFFFFFFu),
                         console_vertex(0, 150, 0x808080FFu)};
    material.words = {sr::packed_vertex_load(0, 4, 0), sr::packed_triangle(0, 1, 2), sr::packed_triangle(0, 2, 3),
                      sr::packed_vertex_load(4, 1, 4), sr::packed_triangle(3, 2, 4)};
    sr::ModelAsset model;
    model.levels = {{0, 0.0f, {{0, 0, 0, {}, 0, {material}}}}};
    model.matrices = {{}};
    install({sr::write_model_file(model)});
    const uint32_t address = acquire_asset(model_type, 0);
    ASSERT_NE(address, 0u);
    const auto level = record(record(address).u32(rec::model::levels));
    const auto part = record(level.u32(rec::level::parts));
    const uint32_t list = record(part.u32(rec::part::materials)).u32(rec::material::display_list);

    const uint32_t images = alloc(2 * 320 * 240 * 2 + 64);
    const uint32_t records = alloc(0x100);
    const uint32_t frame = alloc(0x100);
    test::GuestRecords guest(rdram());
    guest.viewport(physical(records), 320, 240);
    guest.identity(physical(records + 0x40));

    test::DisplayListEncoder encoder(rdram(), physical(frame));
    test::GuestListInterpreter::put_images(encoder, images, images + 320 * 240 * 2);
    test::put(encoder, f3dex2::viewport(physical(records)));
    test::put(encoder,
              f3dex2::matrix(f3dex2::MtxProjection | f3dex2::MtxLoad | f3dex2::MtxNoPush, physical(records + 0x40)));
    test::put(encoder, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxNoPush, physical(records + 0x40)));
    encoder.call(list);
    encoder.end();

    EXPECT_EQ(guest_.run(frame), "");
    EXPECT_EQ(guest_.triangles(), 3u);
}

} // namespace
} // namespace model_lists_interpreter_test
} // namespace objects_test
