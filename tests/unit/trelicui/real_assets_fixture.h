#pragma once
// The UI state as the program builds it, with the fonts and style sheet the build lays
// out beside the executables: text is measured and drawn with the real Lato and the real
// prompt font, so faults that a stand-in font hides show here. Elements are drawn through
// the software renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "trelicui/base_stylesheet.h"
#include "trelicui/color_parser.h"
#include "trelicui/primary_font.h"
#include "trelicui/ui_context.h"
#include "trelicui/ui_state.h"
#include "uidoc/context.h"
#include "uidoc/font_engine.h"
#include "uidoc/software_renderer.h"

namespace real_assets {

inline const std::filesystem::path& assets_folder() {
    static const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
    return folder;
}

/// A box in window pixels.
struct Box {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool contains(const Box& inner) const {
        constexpr float slack = 0.5f;
        return inner.left >= left - slack && inner.top >= top - slack && inner.right <= right + slack &&
               inner.bottom <= bottom + slack;
    }
    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

inline Box box_of(trelicui::Element* element) {
    uidoc::Element* e = element->get_rml_element();
    const float left = e->absolute_left();
    const float top = e->absolute_top();
    return {left, top, left + e->offset_width(), top + e->offset_height()};
}

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ")";
}

class RealAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        trelicui::register_primary_font("LatoLatin-Regular.ttf", "LatoLatin");
        trelicui::register_color_parser();
        trelicui::set_ui_state(std::make_unique<trelicui::UIState>());
        // As the program's init hook loads them: the fallback, the prompt font, the primary font.
        load_font("NotoEmoji-Regular.ttf", true, "");
        load_font("promptfont/promptfont.ttf", false, "promptfont");
        load_font("LatoLatin-Regular.ttf", false, "LatoLatin");
        trelicui::load_base_stylesheet(assets_folder() / "trelic.rcss", *ui_context());
        set_window_size(960, 720);
    }

    void TearDown() override {
        trelicui::hide_all_contexts();
        // Also resets the context table, so the next test finds it as this one did.
        trelicui::destroy_all_contexts();
        trelicui::set_ui_state(nullptr);
    }

    static uidoc::Context* ui_context() { return trelicui::ui_state()->context.get(); }

    /// The window's size and the dp ratio the frame hook gives the context for it.
    void set_window_size(int width, int height) {
        ui_context()->set_dimensions({width, height});
        ui_context()->set_dp_ratio(uidoc::dp_ratio_for_height(height));
        picture_ = std::make_unique<uidoc::SoftwareRenderer>(width, height);
    }

    /// One frame of the context: its queued updates, then layout.
    void frame(trelicui::ContextId context) {
        context.open();
        context.process_updates();
        context.close();
        ui_context()->update();
    }

    /// The frame drawn over opaque black.
    uidoc::SoftwareRenderer& draw(trelicui::ContextId context) {
        frame(context);
        picture_->clear({0, 0, 0, 255});
        ui_context()->render(*picture_);
        return *picture_;
    }

    /// Pixels inside the box that differ from `background`.
    size_t ink_inside(const uidoc::SoftwareRenderer& picture, const Box& box, uidoc::Colour background) const {
        size_t ink = 0;
        for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom); ++y) {
            for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right); ++x) {
                ink += picture.pixel(x, y) != background ? 1 : 0;
            }
        }
        return ink;
    }

private:
    static void load_font(const std::string& file, bool fallback, const std::string& family) {
        std::string problem;
        ASSERT_TRUE(trelicui::ui_state()->font_engine->load_font_face(assets_folder() / file, fallback, family, problem))
            << file << ": " << problem;
    }

    std::unique_ptr<uidoc::SoftwareRenderer> picture_;
};

} // namespace real_assets
