#pragma once
// The names under which graphics.json stores the renderer's enum settings. The
// settings UI's option store writes the same names, so they never change. The
// first entry of each table is the fallback both ways: for a value found in no
// entry, and for a JSON value that is not one of the names.
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "pallix/graphics_config.h"

namespace qev {

template <typename Enum>
struct EnumName {
    Enum value;
    const char* name;
};

/// Specialised below with `entries`, one table per enum type that graphics.json stores by name.
template <typename Enum>
struct GraphicsEnumNames;


template <>
struct GraphicsEnumNames<pallix::renderer::Resolution> {
    static constexpr std::array<EnumName<pallix::renderer::Resolution>, 7> entries{{
        {pallix::renderer::Resolution::Original, "Original"},
        {pallix::renderer::Resolution::Original2x, "Original2x"},
        {pallix::renderer::Resolution::Auto, "Auto"},
        {pallix::renderer::Resolution::Native3x, "Native3x"},
        {pallix::renderer::Resolution::Native4x, "Native4x"},
        {pallix::renderer::Resolution::Native6x, "Native6x"},
        {pallix::renderer::Resolution::Native8x, "Native8x"},
    }};
};

template <>
struct GraphicsEnumNames<pallix::renderer::WindowMode> {
    static constexpr std::array<EnumName<pallix::renderer::WindowMode>, 2> entries{{
        {pallix::renderer::WindowMode::Windowed, "Windowed"},
        {pallix::renderer::WindowMode::Fullscreen, "Fullscreen"},
    }};
};

template <>
struct GraphicsEnumNames<pallix::renderer::GraphicsApi> {
    static constexpr std::array<EnumName<pallix::renderer::GraphicsApi>, 4> entries{{
        {pallix::renderer::GraphicsApi::Auto, "Auto"},
        {pallix::renderer::GraphicsApi::D3D12, "D3D12"},
        {pallix::renderer::GraphicsApi::Vulkan, "Vulkan"},
        {pallix::renderer::GraphicsApi::Metal, "Metal"},
    }};
};

template <>
struct GraphicsEnumNames<pallix::renderer::AspectRatio> {
    static constexpr std::array<EnumName<pallix::renderer::AspectRatio>, 3> entries{{
        {pallix::renderer::AspectRatio::Original, "Original"},
        {pallix::renderer::AspectRatio::Expand, "Expand"},
        {pallix::renderer::AspectRatio::Manual, "Manual"},
    }};
};

template <>
struct GraphicsEnumNames<pallix::renderer::Antialiasing> {
    static constexpr std::array<EnumName<pallix::renderer::Antialiasing>, 4> entries{{
        {pallix::renderer::Antialiasing::None, "None"},
        {pallix::renderer::Antialiasing::MSAA2X, "MSAA2X"},
        {pallix::renderer::Antialiasing::MSAA4X, "MSAA4X"},
        {pallix::renderer::Antialiasing::MSAA8X, "MSAA8X"},
    }};
};

template <>
struct GraphicsEnumNames<pallix::renderer::RefreshRate> {
    static constexpr std::array<EnumName<pallix::renderer::RefreshRate>, 3> entries{{
        {pallix::renderer::RefreshRate::Original, "Original"},
        {pallix::renderer::RefreshRate::Display, "Display"},
        {pallix::renderer::RefreshRate::Manual, "Manual"},
    }};
};

template <>
struct GraphicsEnumNames<pallix::renderer::HighPrecisionFramebuffer> {
    static constexpr std::array<EnumName<pallix::renderer::HighPrecisionFramebuffer>, 3> entries{{
        {pallix::renderer::HighPrecisionFramebuffer::Auto, "Auto"},
        {pallix::renderer::HighPrecisionFramebuffer::On, "On"},
        {pallix::renderer::HighPrecisionFramebuffer::Off, "Off"},
    }};
};

template <>
struct GraphicsEnumNames<pallix::renderer::DivotFilter> {
    static constexpr std::array<EnumName<pallix::renderer::DivotFilter>, 3> entries{{
        {pallix::renderer::DivotFilter::Auto, "Auto"},
        {pallix::renderer::DivotFilter::On, "On"},
        {pallix::renderer::DivotFilter::Off, "Off"},
    }};
};

template <>
struct GraphicsEnumNames<pallix::renderer::PresentFillMode> {
    static constexpr std::array<EnumName<pallix::renderer::PresentFillMode>, 3> entries{{
        {pallix::renderer::PresentFillMode::Crop, "Crop"},
        {pallix::renderer::PresentFillMode::Stretch, "Stretch"},
        {pallix::renderer::PresentFillMode::Pillarbox, "Pillarbox"},
    }};
};

/// The name of `value`; the table's first name for a value it does not list.
template <typename Enum>
nlohmann::json enum_to_json(Enum value) {
    const auto& entries = GraphicsEnumNames<Enum>::entries;
    for (const auto& entry : entries) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return entries.front().name;
}

/// The value whose name equals `json` exactly; the table's first value for
/// anything else (other letter case, unknown names, numbers, non-strings).
template <typename Enum>
Enum enum_from_json(const nlohmann::json& json) {
    const auto& entries = GraphicsEnumNames<Enum>::entries;
    if (json.is_string()) {
        const std::string& name = json.get_ref<const std::string&>();
        for (const auto& entry : entries) {
            if (name == entry.name) {
                return entry.value;
            }
        }
    }
    return entries.front().value;
}

// The HUD ratio has no table: its reader also takes "16:9" and "Full", and a name
// it does not know keeps the current value rather than the first one.

/// "Clamp16x9" for 1, "Expand" for 2, "Original" for every other value.
const char* hud_ratio_name(pallix::renderer::HudRatio value);

/// "Original" → 0, "Clamp16x9" or "16:9" → 1, "Expand" or "Full" → 2 (exact
/// letter case); any other name gives `fallback`.
pallix::renderer::HudRatio hud_ratio_from_name(std::string_view name, pallix::renderer::HudRatio fallback);

} // namespace qev
