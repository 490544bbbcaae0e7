#pragma once
// A world for the GUI toolkit: ugui from the synthetic image (with its odd format
// strings and names), spies in the places of its eight neighbours. GMGR answers a
// 320 x 240 screen and the test's frame time; CONT answers from a scripted pad (the
// controllers present, the stick's axes, the buttons that went down this frame); FONT
// measures a text at 6 pixels a character with a line height of 8; STRG formats nothing.
// A world that draws for real keeps DGEO, GEOM, CBCK and grph the program's.
#include <cstdint>
#include <set>
#include <string>

#include "engine_world.h"
#include "game/engine/ui/gui_toolkit.h"

namespace engine_test {

/// The pad as CONT's spy answers it.
struct ScriptedPad {
    std::set<uint32_t> present_ports = {0};
    float axes[2] = {0.0f, 0.0f};
    uint32_t pressed = 0; // masks that went down this frame
    uint32_t held = 0;    // masks held down
};

class GuiToolkitWorld : public EngineWorld {
protected:
    /// With `real_drawing`, the program's DGEO (with its GEOM and CBCK) and grph draw and
    /// evaluate, over the stand-in graphics manager's display list.
    explicit GuiToolkitWorld(bool real_drawing = false)
        : EngineWorld(spied_neighbours(real_drawing)), real_drawing_(real_drawing) {}
    static std::set<uint32_t> spied_neighbours(bool real_drawing);
    void SetUp() override;

    game::kit::CallResult gui(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(ugui_, slot, words);
    }
    uint32_t image() const { return image_of(four_cc("ugui"), ugui_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    int16_t s16(uint32_t address) const { return static_cast<int16_t>(ram.read_u16(address)); }
    /// A guest string (with its terminator), kept for the test's life.
    uint32_t text(const std::string& value);
    /// A strip with one menu and `buttons` buttons added, on the context; the strip.
    uint32_t build_menu(uint32_t* menu_out, uint32_t* first_button_out, int buttons);

    static constexpr int32_t font_advance = 6;
    static constexpr int32_t font_line_height = 8;

    bool real_drawing_ = false;
    ScriptedPad pad_;
    float frame_time_ = 1.0f / 60.0f;
    uint32_t ugui_ = 0;
    uint32_t context_ = 0; // a GuiContext, initialised
};

} // namespace engine_test
