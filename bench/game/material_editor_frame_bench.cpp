// A frame of the material editor in the world of its tests (medt from the synthetic image,
// the program's float matrices and display-list editing module, every other neighbour a
// spy): the update (the copies' placement of eight copies through the float matrices, the
// free camera, the scene bookkeeping with the texture's animation values) and the draw
// (the colour swatch, the combiner panel's four lines named by dled), with a model and a
// texture chosen. The baseline is the same world during a replay with one copy and nothing
// chosen: the exports' dispatch and the scene bookkeeping alone. Reported per frame and as
// a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include "../support/world_frames.h"
#include "game/engine/textures/texture_record.h"
#include "material_editor_world.h"

namespace material_editor_frame_bench {
namespace {

using namespace front_end_test;

constexpr int32_t edited_texture = 5;
constexpr int32_t copies_model = 2;

class EditorFrame : public MaterialEditorWorld {
public:
    EditorFrame() : MaterialEditorWorld({four_cc("FMTX"), four_cc("dled")}) {}
    void TestBody() override {}

    /// `editing`: eight copies of a model with a texture taken over; else the baseline.
    bool start(bool editing) {
        SetUp();
        load();
        if (block_ == 0) {
            return false;
        }
        if (!editing) {
            ram.write_u32(cell(medt_state::copies_wanted), 1);
            ram.write_u16(medt_globals::replay, 1);
        } else {
            ram.write_u32(cell(medt_state::copies_wanted), 8);
            choose(medt::medt_chooseModel_offset, copies_model);
            give_texture();
            choose(medt::medt_chooseTexture_offset, edited_texture);
            if (ram.read_u32(cell(medt_state::texture_edit)) == 0) {
                return false;
            }
        }
        frame();
        return !editing || cell_s32(medt_state::copies_shown) == 8;
    }
    void stop() {
        unload();
        TearDown();
    }

    void frame() {
        medt_call(medt::slot::update);
        medt_call(medt::slot::draw);
        spy_calls().clear(); // the spies' log would grow frame by frame
    }

private:
    void choose(uint32_t routine_offset, int32_t n) {
        const uint32_t v = zeroed(value_bytes);
        ram.write_f32(v + value_shown, static_cast<float>(n));
        routine(routine_offset, {v});
    }
    /// A loaded texture whose list has a set-combine, a primitive-colour and an
    /// environment-colour command, and two animation records.
    void give_texture() {
        namespace tx = game::engine::textures;
        const uint32_t list = zeroed(6 * 8);
        const uint32_t commands[][2] = {{0xD7000002u, 0x80008000u}, {0xFD100000u, 0},
                                        {0xFC11FFFFu, 0xFFFFFC38u}, {0xFA000000u, 0x208020FFu},
                                        {0xFB000000u, 0x10101010u}, {0xDF000000u, 0}};
        for (uint32_t k = 0; k < 6; ++k) {
            ram.write_u32(list + 8 * k, commands[k][0]);
            ram.write_u32(list + 8 * k + 4, commands[k][1]);
        }
        const uint32_t texture = zeroed(tx::texture::record_size);
        ram.write_u32(texture + tx::texture::display_list, list);
        ram.write_u32(texture + tx::texture::scroll_a, zeroed(tx::scroll::record_size));
        ram.write_u32(texture + tx::texture::scroll_b, zeroed(tx::scroll::record_size));
        ram.write_u32(texture + tx::texture::texels, zeroed(64));
        medt_assets().data[{four_cc("QZTX"), edited_texture}] = texture;
    }
};

void run(benchmark::State& state, bool editing) {
    bench_support::run_world_frames<EditorFrame>(state, editing, "the material editor world did not load");
}

void replay_nothing_chosen(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(replay_nothing_chosen)->Name("material_editor:baseline")->Unit(benchmark::kMicrosecond);

void eight_copies_texture_edited(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(eight_copies_texture_edited)
    ->Name("material_editor:eight_copies_texture_edited")
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace material_editor_frame_bench
