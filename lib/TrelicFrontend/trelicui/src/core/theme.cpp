#include "trelicui/theme.h"

#include <array>

namespace trelicui::theme {
namespace {

// clang-format off
std::array<Color, color_count> colors = {{
    {2, 7, 18, 255}, // Background1
    {7, 15, 34, 255}, // Background2
    {18, 24, 38, 255}, // Background3
    {182, 194, 221, 26}, // BGOverlay
    {2, 7, 18, 229}, // ModalOverlay
    {0, 0, 0, 89}, // BGShadow
    {2, 7, 18, 184}, // BGShadow2
    {242, 242, 242, 255}, // Text
    {245, 245, 245, 255}, // TextActive
    {204, 204, 204, 255}, // TextDim
    {255, 255, 255, 153}, // TextInactive
    {242, 242, 242, 13}, // TextA5: Text at alpha 13
    {242, 242, 242, 51}, // TextA20: Text at alpha 51
    {242, 242, 242, 77}, // TextA30: Text at alpha 77
    {242, 242, 242, 128}, // TextA50: Text at alpha 128
    {242, 242, 242, 204}, // TextA80: Text at alpha 204
    {29, 93, 226, 255}, // Primary
    {167, 191, 241, 255}, // PrimaryL
    {0, 38, 117, 255}, // PrimaryD
    {29, 93, 226, 13}, // PrimaryA5: Primary at alpha 13
    {29, 93, 226, 51}, // PrimaryA20: Primary at alpha 51
    {29, 93, 226, 77}, // PrimaryA30: Primary at alpha 77
    {29, 93, 226, 128}, // PrimaryA50: Primary at alpha 128
    {29, 93, 226, 204}, // PrimaryA80: Primary at alpha 204
    {247, 158, 8, 255}, // Secondary
    {255, 215, 148, 255}, // SecondaryL
    {224, 141, 0, 255}, // SecondaryD
    {247, 158, 8, 13}, // SecondaryA5: Secondary at alpha 13
    {247, 158, 8, 51}, // SecondaryA20: Secondary at alpha 51
    {247, 158, 8, 77}, // SecondaryA30: Secondary at alpha 77
    {247, 158, 8, 128}, // SecondaryA50: Secondary at alpha 128
    {247, 158, 8, 204}, // SecondaryA80: Secondary at alpha 204
    {255, 254, 0, 255}, // Warning
    {255, 254, 143, 255}, // WarningL
    {197, 163, 2, 255}, // WarningD
    {255, 254, 0, 13}, // WarningA5: Warning at alpha 13
    {255, 254, 0, 51}, // WarningA20: Warning at alpha 51
    {255, 254, 0, 77}, // WarningA30: Warning at alpha 77
    {255, 254, 0, 128}, // WarningA50: Warning at alpha 128
    {255, 254, 0, 204}, // WarningA80: Warning at alpha 204
    {255, 53, 31, 255}, // Danger
    {255, 149, 138, 255}, // DangerL
    {163, 16, 0, 255}, // DangerD
    {255, 53, 31, 13}, // DangerA5: Danger at alpha 13
    {255, 53, 31, 51}, // DangerA20: Danger at alpha 51
    {255, 53, 31, 77}, // DangerA30: Danger at alpha 77
    {255, 53, 31, 128}, // DangerA50: Danger at alpha 128
    {255, 53, 31, 204}, // DangerA80: Danger at alpha 204
    {40, 238, 32, 255}, // Success
    {155, 247, 151, 255}, // SuccessL
    {18, 157, 12, 255}, // SuccessD
    {40, 238, 32, 13}, // SuccessA5: Success at alpha 13
    {40, 238, 32, 51}, // SuccessA20: Success at alpha 51
    {40, 238, 32, 77}, // SuccessA30: Success at alpha 77
    {40, 238, 32, 128}, // SuccessA50: Success at alpha 128
    {40, 238, 32, 204}, // SuccessA80: Success at alpha 204
    {255, 255, 255, 51}, // Border
    {255, 255, 255, 26}, // BorderSoft
    {255, 255, 255, 77}, // BorderHard
    {255, 255, 255, 153}, // BorderSolid
    {182, 194, 221, 26}, // Elevated
    {182, 194, 221, 13}, // ElevatedSoft
    {182, 194, 221, 204}, // ElevatedBorder
    {182, 194, 221, 255}, // ElevatedBorderHard
    {0, 0, 0, 0}, // Transparent
    {51, 51, 255, 255}, // A
    {178, 178, 255, 255}, // AL
    {32, 32, 172, 255}, // AD
    {51, 51, 255, 13}, // AA5: A at alpha 13
    {51, 51, 255, 51}, // AA20: A at alpha 51
    {51, 51, 255, 77}, // AA30: A at alpha 77
    {51, 51, 255, 128}, // AA50: A at alpha 128
    {51, 51, 255, 204}, // AA80: A at alpha 204
    {255, 255, 255, 255}, // White
    {255, 255, 255, 13}, // WhiteA5: White at alpha 13
    {255, 255, 255, 51}, // WhiteA20: White at alpha 51
    {255, 255, 255, 77}, // WhiteA30: White at alpha 77
    {255, 255, 255, 128}, // WhiteA50: White at alpha 128
    {255, 255, 255, 204}, // WhiteA80: White at alpha 204
    {13, 13, 13, 255}, // BW05
    {26, 26, 26, 255}, // BW10
    {64, 64, 64, 255}, // BW25
    {128, 128, 128, 255}, // BW50
    {191, 191, 191, 255}, // BW75
    {229, 229, 229, 255}, // BW90
    {0, 185, 253, 255}, // Player1
    {253, 76, 0, 255}, // Player2
    {253, 194, 0, 255}, // Player3
    {147, 253, 0, 255}, // Player4
    {0, 253, 164, 255}, // Player5
    {253, 0, 189, 255}, // Player6
    {140, 74, 255, 255}, // Player7
    {255, 186, 118, 255}, // Player8
}};

constexpr std::array<std::string_view, color_count> color_names = {
    "Background1",
    "Background2",
    "Background3",
    "BGOverlay",
    "ModalOverlay",
    "BGShadow",
    "BGShadow2",
    "Text",
    "TextActive",
    "TextDim",
    "TextInactive",
    "TextA5",
    "TextA20",
    "TextA30",
    "TextA50",
    "TextA80",
    "Primary",
    "PrimaryL",
    "PrimaryD",
    "PrimaryA5",
    "PrimaryA20",
    "PrimaryA30",
    "PrimaryA50",
    "PrimaryA80",
    "Secondary",
    "SecondaryL",
    "SecondaryD",
    "SecondaryA5",
    "SecondaryA20",
    "SecondaryA30",
    "SecondaryA50",
    "SecondaryA80",
    "Warning",
    "WarningL",
    "WarningD",
    "WarningA5",
    "WarningA20",
    "WarningA30",
    "WarningA50",
    "WarningA80",
    "Danger",
    "DangerL",
    "DangerD",
    "DangerA5",
    "DangerA20",
    "DangerA30",
    "DangerA50",
    "DangerA80",
    "Success",
    "SuccessL",
    "SuccessD",
    "SuccessA5",
    "SuccessA20",
    "SuccessA30",
    "SuccessA50",
    "SuccessA80",
    "Border",
    "BorderSoft",
    "BorderHard",
    "BorderSolid",
    "Elevated",
    "ElevatedSoft",
    "ElevatedBorder",
    "ElevatedBorderHard",
    "Transparent",
    "A",
    "AL",
    "AD",
    "AA5",
    "AA20",
    "AA30",
    "AA50",
    "AA80",
    "White",
    "WhiteA5",
    "WhiteA20",
    "WhiteA30",
    "WhiteA50",
    "WhiteA80",
    "BW05",
    "BW10",
    "BW25",
    "BW50",
    "BW75",
    "BW90",
    "Player1",
    "Player2",
    "Player3",
    "Player4",
    "Player5",
    "Player6",
    "Player7",
    "Player8",
};
// clang-format on

constexpr TypographyEntry typography_of(float font_size, float letter_spacing_factor, int32_t weight) {
    return {font_size, font_size, letter_spacing_factor * font_size, weight, 0};
}

std::array<TypographyEntry, typography_count> typographies = {{
    typography_of(68.0f, 0.07f, 700),
    typography_of(52.0f, 0.07f, 700),
    typography_of(36.0f, 0.07f, 700),
    typography_of(36.0f, 0.11f, 700),
    typography_of(28.0f, 0.11f, 700),
    typography_of(20.0f, 0.14f, 700),
    typography_of(18.0f, 0.14f, 400),
    typography_of(20.0f, 0.0f, 400),
}};

float border_radius_sm = 8.0f;
float border_radius_md = 12.0f;
float border_radius_lg = 16.0f;
float border_width = 1.1f;

} // namespace

const Color& get_color(color index) { return colors.at(static_cast<size_t>(index)); }
std::string_view get_color_name(color index) { return color_names.at(static_cast<size_t>(index)); }
void set_color(color index, Color value) { colors.at(static_cast<size_t>(index)) = value; }

const TypographyEntry& get_typography(Typography index) { return typographies.at(static_cast<size_t>(index)); }

void set_typography(Typography index, float font_size, float letter_spacing_factor, int32_t font_weight,
                    int32_t font_style) {
    TypographyEntry entry = typography_of(font_size, letter_spacing_factor, font_weight);
    entry.font_style = font_style;
    typographies.at(static_cast<size_t>(index)) = entry;
}

namespace border {
float radius_sm() { return border_radius_sm; }
float radius_md() { return border_radius_md; }
float radius_lg() { return border_radius_lg; }
float width() { return border_width; }
void set_radius_sm(float value) { border_radius_sm = value; }
void set_radius_md(float value) { border_radius_md = value; }
void set_radius_lg(float value) { border_radius_lg = value; }
void set_width(float value) { border_width = value; }
} // namespace border

} // namespace trelicui::theme
