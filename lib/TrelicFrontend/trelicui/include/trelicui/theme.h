#pragma once
// The UI's fixed theme: named RGBA colours by index, text styles (typographies) and
// border sizes. Code addresses colours by index; style sheets by name.
#include <cstdint>
#include <string_view>

#include "uidoc/render_interface.h"

namespace trelicui {

/// Four bytes r, g, b, a: the document engine's colour record, so theme colours go
/// into properties as they are.
using Color = uidoc::Colour;

namespace theme {

enum class color : uint8_t {
    Background1, Background2, Background3, BGOverlay, ModalOverlay, BGShadow, BGShadow2,
    Text, TextActive, TextDim, TextInactive, TextA5, TextA20, TextA30, TextA50, TextA80,
    Primary, PrimaryL, PrimaryD, PrimaryA5, PrimaryA20, PrimaryA30, PrimaryA50, PrimaryA80,
    Secondary, SecondaryL, SecondaryD, SecondaryA5, SecondaryA20, SecondaryA30, SecondaryA50, SecondaryA80,
    Warning, WarningL, WarningD, WarningA5, WarningA20, WarningA30, WarningA50, WarningA80,
    Danger, DangerL, DangerD, DangerA5, DangerA20, DangerA30, DangerA50, DangerA80,
    Success, SuccessL, SuccessD, SuccessA5, SuccessA20, SuccessA30, SuccessA50, SuccessA80,
    Border, BorderSoft, BorderHard, BorderSolid, Elevated, ElevatedSoft, ElevatedBorder, ElevatedBorderHard,
    Transparent, A, AL, AD, AA5, AA20, AA30, AA50, AA80,
    White, WhiteA5, WhiteA20, WhiteA30, WhiteA50, WhiteA80,
    BW05, BW10, BW25, BW50, BW75, BW90,
    Player1, Player2, Player3, Player4, Player5, Player6, Player7, Player8,
    size
};
inline constexpr int color_count = static_cast<int>(color::size);

enum class Typography : uint8_t { Header1, Header2, Header3, LabelLG, LabelMD, LabelSM, LabelXS, Body, size };
inline constexpr int typography_count = static_cast<int>(Typography::size);

struct TypographyEntry {
    float font_size = 0.0f;      // dp
    float line_height = 0.0f;    // dp, equal to the font size
    float letter_spacing = 0.0f; // dp, a factor times the font size
    int32_t font_weight = 400;
    int32_t font_style = 0; // 0 normal, 1 italic
};

const Color& get_color(color index);
std::string_view get_color_name(color index);
void set_color(color index, Color value);

const TypographyEntry& get_typography(Typography index);
void set_typography(Typography index, float font_size, float letter_spacing_factor, int32_t font_weight,
                    int32_t font_style);

namespace border {
float radius_sm();
float radius_md();
float radius_lg();
float width();
void set_radius_sm(float value);
void set_radius_md(float value);
void set_radius_lg(float value);
void set_width(float value);
} // namespace border

} // namespace theme
} // namespace trelicui
