// A frame as the render core builds it: the graphics manager's opening and closing
// commands, the render state's frame start, a viewport with its depth clear, a
// state record whose list draws a triangle, and a screen rectangle. A small decoder
// reads back the command words and addresses; then the renderer's display-list
// interpreter runs the same list as the graphics microcode would.
#include <gtest/gtest.h>

#include <string>

#include "../../../renderer/support/family_commands.h"
#include "../../../renderer/support/recording_frame_stages.h"
#include "game/engine/render_core/render_state.h"
#include "graphics_world.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

namespace graphics_test {
namespace frame_display_list_test {
namespace {

namespace st = game::engine::render_state;
namespace gm = game::engine::graphics_manager;

struct Decoded {
    std::string name;
    uint32_t address; // for commands that carry one, else 0
    bool operator==(const Decoded&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Decoded& d) {
    return out << d.name << "@" << std::hex << d.address;
}

std::string command_name(uint8_t opcode) {
    switch (opcode) {
    case 0x01:
        return "VTX";
    case 0x05:
        return "TRI1";
    case 0xD9:
        return "GEOMETRYMODE";
    case 0xDA:
        return "MTX";
    case 0xDB:
        return "MOVEWORD";
    case 0xDC:
        return "MOVEMEM";
    case 0xDE:
        return "DL";
    case 0xDF:
        return "ENDDL";
    case 0xE1:
        return "RDPHALF_1";
    case 0xE2:
        return "SETOTHERMODE_L";
    case 0xE3:
        return "SETOTHERMODE_H";
    case 0xE4:
        return "TEXRECT";
    case 0xE7:
        return "PIPESYNC";
    case 0xE9:
        return "FULLSYNC";
    case 0xED:
        return "SETSCISSOR";
    case 0xF1:
        return "RDPHALF_2";
    case 0xF6:
        return "FILLRECT";
    case 0xF7:
        return "SETFILLCOLOR";
    case 0xFA:
        return "SETPRIMCOLOR";
    case 0xFB:
        return "SETENVCOLOR";
    case 0xFC:
        return "SETCOMBINE";
    case 0xFE:
        return "SETZIMG";
    case 0xFF:
        return "SETCIMG";
    default:
        return "?";
    }
}

/// Walks an F3DEX2 list from `start` as the microcode does: calls nest, ends return.
std::vector<Decoded> decode(const test::EmulatedRam& ram, uint32_t start) {
    std::vector<Decoded> out;
    std::vector<uint32_t> returns;
    uint32_t at = start;
    while (out.size() < 4096) {
        const uint32_t w0 = ram.read_u32(at);
        const uint32_t w1 = ram.read_u32(at + 4);
        const uint8_t opcode = static_cast<uint8_t>(w0 >> 24);
        const bool carries_address =
            opcode == 0x01 || opcode == 0xDA || opcode == 0xDC || opcode == 0xDE || opcode == 0xFE || opcode == 0xFF;
        out.push_back({command_name(opcode), carries_address ? w1 : 0});
        at += 8;
        if (opcode == 0xDE) {
            if ((w0 & 0x00FF0000u) == 0) {
                returns.push_back(at);
            }
            at = 0x80000000u | (w1 & 0x00FFFFFFu); // segment 0 is physical address 0
        } else if (opcode == 0xDF) {
            if (returns.empty()) {
                break;
            }
            at = returns.back();
            returns.pop_back();
        }
    }
    return out;
}

constexpr uint32_t draw_list = 0x80640000u;
constexpr uint32_t matrix = 0x80641000u;
constexpr uint32_t vertices = 0x80642000u;

class FrameDisplayList : public GraphicsWorld {
protected:
    void SetUp() override {
        GraphicsWorld::SetUp();
        stat_ = acquire(st::module.tag());
        graphics_ = acquire(gm::module.tag());
        ASSERT_NE(stat_, 0u);
        graphics_image_ = image_of(four_cc("GMGR"), graphics_);

        // The drawing module's list: both matrices, three vertices, one triangle.
        test::GuestRecords records{rdram()};
        records.identity(matrix & 0x1FFFFFFFu);
        records.vertex((vertices & 0x1FFFFFFFu) + 0, -10, -10, 0, 0, 0, 0xFF0000FFu);
        records.vertex((vertices & 0x1FFFFFFFu) + 16, 10, -10, 0, 0, 0, 0x00FF00FFu);
        records.vertex((vertices & 0x1FFFFFFFu) + 32, 0, 10, 0, 0, 0, 0x0000FFFFu);
        const test::Words list[] = {
            test::f3dex2::matrix(test::f3dex2::MtxProjection | test::f3dex2::MtxLoad | test::f3dex2::MtxNoPush, matrix),
            test::f3dex2::matrix(test::f3dex2::MtxLoad | test::f3dex2::MtxNoPush, matrix),
            test::f3dex2::vertex(3, 3, vertices),
            test::f3dex2::triangle(0, 1, 2),
            {0xDF000000u, 0},
        };
        for (uint32_t i = 0; i < std::size(list); ++i) {
            ram.write_u32(draw_list + 8 * i, list[i].w0);
            ram.write_u32(draw_list + 8 * i + 4, list[i].w1);
        }
    }

    /// Builds one frame and returns where its list starts.
    uint32_t build_frame() {
        const uint32_t start = ram.read_u32(graphics_image_ + gm::state::list_pointer);
        call_slot(graphics_, gm::slot::begin_frame);
        call_slot(graphics_, gm::slot::push_viewport, {0, 320, 0, 240});
        call_slot(graphics_, gm::slot::clear_depth);
        test::RecordWriter(ram, 0x80643000u)
            .u32(st::record::word, 0x00200FFF)
            .u32(st::record::list, draw_list)
            .u16(st::record::light_set, 0xFFFF);
        call_slot(stat_, st::slot::apply, {0x80643000u});
        GuestCall(rdram(), &ctx_)
            .signed_word(10)
            .signed_word(30)
            .signed_word(20)
            .signed_word(40)
            .single(0.0f)
            .single(1.0f)
            .single(0.0f)
            .single(1.0f)
            .call_export(stat_, st::slot::draw_rect);
        // Stands for the scheduler: the reply of the frame before.
        pallix::mesg_queue_insert(rdram(), graphics_image_ + gm::state::done_queue, 1, false, false);
        call_slot(graphics_, gm::slot::end_frame);
        return start;
    }

    uint32_t stat_ = 0, graphics_ = 0, graphics_image_ = 0;
};

TEST_F(FrameDisplayList, TheFramesCommandsAndAddressesDecodeInOrder) {
    const uint32_t start = build_frame();
    const uint32_t drawn = ram.read_u32(graphics_image_ + gm::state::framebuffers +
                                        4 * (ram.read_u16(graphics_image_ + gm::state::draw_index) ^ 1));
    const uint32_t stat_image = image_of(four_cc("STAT"), stat_);
    const uint32_t viewport = graphics_image_ + gm::state::viewports + gm::viewport::scale;
    const std::vector<Decoded> expected = {
        // Begin frame: segment 0, images, then the render state's frame start.
        {"MOVEWORD", 0},
        {"PIPESYNC", 0},
        {"SETCIMG", drawn & 0x1FFFFFFFu},
        {"SETZIMG", 0x003DA800u},
        {"PIPESYNC", 0},
        {"GEOMETRYMODE", 0},
        {"DL", stat_image + st::state::frame_start_list},
        {"PIPESYNC", 0},
        {"SETOTHERMODE_H", 0},
        {"SETOTHERMODE_L", 0},
        {"SETCOMBINE", 0},
        {"ENDDL", 0},
        {"GEOMETRYMODE", 0},
        {"MOVEWORD", 0},
        // The viewport and its depth clear.
        {"MOVEMEM", viewport - 0x80000000u},
        {"SETSCISSOR", 0},
        {"PIPESYNC", 0},
        {"SETOTHERMODE_L", 0},
        {"PIPESYNC", 0},
        {"SETOTHERMODE_H", 0},
        {"PIPESYNC", 0},
        {"SETFILLCOLOR", 0},
        {"PIPESYNC", 0},
        {"SETCIMG", 0x003DA800u},
        {"PIPESYNC", 0},
        {"FILLRECT", 0},
        {"PIPESYNC", 0},
        {"SETCIMG", drawn & 0x1FFFFFFFu},
        {"PIPESYNC", 0},
        {"SETOTHERMODE_H", 0},
        {"PIPESYNC", 0},
        // The record: the differing state, then its list.
        {"PIPESYNC", 0},
        {"SETOTHERMODE_L", 0},
        {"GEOMETRYMODE", 0},
        {"GEOMETRYMODE", 0},
        {"DL", draw_list},
        {"MTX", matrix},
        {"MTX", matrix},
        {"VTX", vertices},
        {"TRI1", 0},
        {"ENDDL", 0},
        // The untextured rectangle.
        {"PIPESYNC", 0},
        {"SETCOMBINE", 0},
        {"TEXRECT", 0},
        {"RDPHALF_1", 0},
        {"RDPHALF_2", 0},
        // End frame.
        {"FULLSYNC", 0},
        {"ENDDL", 0},
    };
    EXPECT_EQ(decode(ram, start), expected);
}

class FrameThroughTheInterpreter : public FrameDisplayList {
protected:
    FrameThroughTheInterpreter() {
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        state.core.workloadQueue = &queue;
        state.core.enhancementConfig = &enhancements;
        state.rdp->frameStages = &stages;
        state.rdp->setRawGBI();
        table.ucode = Vexo::GBIUCode::F3DEX2;
        Vexo::setupRDPCommands(table, true);
        Vexo::familySetup(Vexo::GBIUCode::F3DEX2)(table);
        interpreter.hleGBI = &table;
        state.rsp->setGBI(&table);
        if (table.resetFromTask != nullptr) {
            Vexo::DisplayList* none = nullptr;
            table.resetFromTask(&state, &none);
        }
    }

    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::WorkloadQueue queue;
    Vexo::EnhancementConfiguration enhancements;
    test::RecordingFrameStages stages;
    Vexo::GBI table;
};

TEST_F(FrameThroughTheInterpreter, TheFrameRunsWithoutComplaintAndRecordsItsDraws) {
    const uint32_t start = build_frame() & 0x1FFFFFFFu;
    testing::internal::CaptureStderr();
    interpreter.processDisplayLists(start, reinterpret_cast<Vexo::DisplayList*>(state.rdramPointer(start)));
    const std::string complaints = testing::internal::GetCapturedStderr();
    EXPECT_EQ(complaints, "");
    // The full sync closed the frame once.
    ASSERT_EQ(stages.calls.size(), 1u);
    EXPECT_EQ(stages.calls[0].name, "fullSync");
    state.flush(); // the frame-closing stage, a stand-in here, would close the last draw call

    // Three draws: the depth clear's fill into the depth buffer taken as the colour
    // image; then, into the frame's framebuffer, the record's triangle and the rectangle.
    const Vexo::Workload& workload = queue.currentWorkload();
    EXPECT_EQ(workload.drawCallCount, 3u);
    ASSERT_EQ(workload.fbPairCount, 2u);
    const auto calls_of = [&](uint32_t pair) {
        std::vector<const Vexo::DrawCall*> calls;
        for (const auto& projection : workload.fbPairs[pair].projections) {
            for (const Vexo::DrawCall& call : projection.drawCalls) {
                calls.push_back(&call);
            }
        }
        return calls;
    };
    EXPECT_EQ(workload.fbPairs[0].colorImage.address, 0x003DA800u);
    ASSERT_EQ(calls_of(0).size(), 1u);
    EXPECT_EQ(calls_of(0)[0]->rect.lrx, 320 * 4);
    EXPECT_EQ(workload.fbPairs[1].depthImageAddress, 0x003DA800u);
    const std::vector<const Vexo::DrawCall*> frame = calls_of(1);
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0]->triangleCount, 1u);
    // The rectangle from (10, 20) to (30, 40) counted from the bottom: rows 200 to 221.
    EXPECT_EQ(frame[1]->rect.ulx, 10 * 4);
    EXPECT_EQ(frame[1]->rect.uly, 200 * 4);
    EXPECT_EQ(frame[1]->rect.lrx, 31 * 4);
    EXPECT_EQ(frame[1]->rect.lry, 221 * 4);
}

} // namespace
} // namespace frame_display_list_test
} // namespace graphics_test
