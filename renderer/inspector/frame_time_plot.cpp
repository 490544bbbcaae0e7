/*
 * Draws a line graph as a custom ImGui item, straight into the window's draw list. One drawing
 * reserves the frame, handles clicks on the legend, fits the y range to the lines still shown, and
 * then paints from back to front: background, grid and labels, lines, legend. The hidden flags and
 * the last range persist between drawings. The flags belong to lines by position, so a caller must
 * pass its lines in the same order each time.
 */
#include "renderer/inspector/frame_time_plot.h"

#include <algorithm>
#include <cstdio>

#include <imgui.h>
#include <imgui_internal.h>

namespace Vexo {

namespace {

// Ten distinct colours, one per line in order, readable on the dark style.
constexpr ImU32 LineColors[] = {
    IM_COL32(76, 114, 176, 255), IM_COL32(221, 132, 82, 255),  IM_COL32(85, 168, 104, 255),
    IM_COL32(196, 78, 82, 255),  IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
    IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255), IM_COL32(204, 185, 116, 255),
    IM_COL32(100, 181, 205, 255),
};
constexpr size_t LineColorCount = sizeof(LineColors) / sizeof(LineColors[0]);
constexpr int PlotYTickCount = 5;
constexpr int PlotXTickCount = 5;

ImVec2 offsetBy(ImVec2 a, ImVec2 b) {
    return ImVec2(a.x + b.x, a.y + b.y);
}

// Must hold before sampleAt is called, which takes a remainder by the history size and cannot work
// with zero.
bool hasSamples(const FrameTimePlot::Line& line) {
    return line.timer != nullptr && line.timer->historySize() != 0;
}

// The sample at position i of the ring read from its current index: the oldest first.
double sampleAt(const ProfilingTimer& timer, uint32_t i) {
    // With size 4 and current index 1, positions 0 to 3 read slots 1, 2, 3 and 0.
    const uint32_t size = timer.historySize();
    return timer.historyData()[(timer.historyIndex() + i) % size];
}

} // namespace

bool FrameTimePlot::draw(const char* title, const std::vector<Line>& lines) {
    // Done once so that later drawings keep what the user clicked. It comes before the early
    // returns, so hidden() is right even if the plot was never visible.
    if (!initialised) {
        initialised = true;
        hiddenLines.assign(lines.size(), 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            hiddenLines[i] = lines[i].startsHidden ? 1 : 0;
        }
    }
    // Keeps one flag per line when the number of lines changes; added lines start shown.
    hiddenLines.resize(lines.size(), 0);

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) {
        return false;
    }
    const ImGuiID id = window->GetID(title);
    const ImVec2 position = window->DC.CursorPos;
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f); // full width
    const ImRect frame(position, offsetBy(position, ImVec2(width, Height)));
    // Advances the layout before the visibility test, so the plot keeps its height while scrolled
    // out and the items below it do not jump.
    ImGui::ItemSize(frame);
    if (!ImGui::ItemAdd(frame, id)) {
        return false; // scrolled out of view
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    const float lineHeight = ImGui::GetTextLineHeight();
    // Leaves two text rows above the area, for the title and the unit, and one below it for the x
    // labels. With a line height of 13 and a padding of 3, the area starts 32 below the frame's
    // top and ends 19 above its bottom.
    const float areaTop = frame.Min.y + style.FramePadding.y * 2.0f + lineHeight * 2.0f;
    const float areaRight = frame.Max.x - style.FramePadding.x;
    const float areaBottom = frame.Max.y - style.FramePadding.y * 2.0f - lineHeight;

    // The legend, inside the plot's top-right corner: a click hides or shows a line, in
    // time for this drawing's fit.
    float legendWidth = 0.0f;
    for (const Line& line : lines) {
        legendWidth = std::max(legendWidth, ImGui::CalcTextSize(line.label).x);
    }
    const float swatch = lineHeight;
    // The three spacings are the left margin, the gap between swatch and label, and the right
    // margin.
    legendWidth += swatch + style.ItemInnerSpacing.x * 3.0f;
    // Placed from the right edge because the area's left edge is not known yet: it depends on the
    // y labels, they on the range, and the range on the clicks handled here.
    const ImVec2 legendMin(areaRight - legendWidth - style.ItemSpacing.x, areaTop + style.ItemSpacing.y);
    const ImRect legend(legendMin, offsetBy(legendMin, ImVec2(legendWidth, lineHeight * static_cast<float>(lines.size()) +
                                                                           style.ItemInnerSpacing.y * 2.0f)));
    std::vector<ImRect> rows;
    std::vector<char> hoveredRows(lines.size(), 0);
    // Puts the entries' IDs under the title, so two plots can use the same line labels. Within one
    // plot the labels must differ.
    ImGui::PushID(title);
    for (size_t i = 0; i < lines.size(); ++i) {
        const ImVec2 rowMin(legend.Min.x + style.ItemInnerSpacing.x,
                            legend.Min.y + style.ItemInnerSpacing.y + lineHeight * static_cast<float>(i));
        rows.emplace_back(rowMin, ImVec2(legend.Max.x - style.ItemInnerSpacing.x, rowMin.y + lineHeight));
        const ImGuiID entryId = window->GetID(lines[i].label);
        // The rows are not submitted through ItemAdd, so ImGui has to be told that the ID is still
        // in use, or it would drop a press before the button is released.
        ImGui::KeepAliveID(entryId);
        bool hovered = false;
        bool held = false;
        if (ImGui::ButtonBehavior(rows.back(), entryId, &hovered, &held)) {
            hiddenLines[i] = hiddenLines[i] != 0 ? 0 : 1;
        }
        // Remembered because the legend is painted last, long after its rows are tested.
        hoveredRows[i] = hovered ? 1 : 0;
    }
    ImGui::PopID();

    // The ranges: x over the longest ring shown, y fitted to the shown samples.
    uint32_t longest = 0;
    bool anySample = false;
    double low = 0.0;
    double high = 0.0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The same test as in the painting loop below, so the range is fitted to exactly the lines
        // that get drawn.
        if (hiddenLines[i] != 0 || !hasSamples(lines[i])) {
            continue;
        }
        const ProfilingTimer& timer = *lines[i].timer;
        longest = std::max(longest, timer.historySize());
        for (uint32_t s = 0; s < timer.historySize(); ++s) {
            const double value = sampleAt(timer, s);
            // The first sample sets both bounds; starting from zero would hold the minimum at 0
            // even when all samples lie above it.
            low = anySample ? std::min(low, value) : value;
            high = anySample ? std::max(high, value) : value;
            anySample = true;
        }
    }
    Range range{InitialMinimum, InitialMaximum};
    // A flat history (a ring of zeros before the first samples) keeps the start range.
    if (anySample && high - low > 1e-9) {
        const double span = high - low;
        // Adds 5% of the span on both sides: samples from 10 to 20 give 9.5 to 20.5.
        range = Range{low - span * 0.05, high + span * 0.05};
    }
    lastRange = range;
    // Sample numbers start at 0, so 120 samples end at x = 119. With one sample or none, 1.0
    // avoids a division by zero. Shorter rings also start at the left edge and end before the
    // right one.
    const double xMaximum = longest > 1 ? static_cast<double>(longest - 1) : 1.0;

    ImDrawList* drawList = window->DrawList;
    drawList->AddRectFilled(frame.Min, frame.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), style.FrameRounding);
    // Measured and drawn only up to a "##", so a title can carry a hidden ID suffix.
    const ImVec2 titleSize = ImGui::CalcTextSize(title, nullptr, true);
    drawList->AddText(ImVec2(frame.Min.x + (width - titleSize.x) * 0.5f, frame.Min.y + style.FramePadding.y),
                      ImGui::GetColorU32(ImGuiCol_Text), title, ImGui::FindRenderedTextEnd(title));

    char text[32];
    float yLabelWidth = 0.0f;
    for (const double bound : {range.minimum, range.maximum}) {
        std::snprintf(text, sizeof(text), "%.1f", bound);
        yLabelWidth = std::max(yLabelWidth, ImGui::CalcTextSize(text).x);
    }
    const ImRect area(ImVec2(frame.Min.x + style.FramePadding.x + yLabelWidth + style.ItemInnerSpacing.x, areaTop),
                      ImVec2(areaRight, areaBottom));
    drawList->AddText(ImVec2(frame.Min.x + style.FramePadding.x, area.Min.y - lineHeight - style.FramePadding.y),
                      ImGui::GetColorU32(ImGuiCol_Text), "ms");
    drawList->AddRectFilled(area.Min, area.Max, ImGui::GetColorU32(ImGuiCol_WindowBg));

    const auto toScreen = [&](double x, double y) {
        const float u = static_cast<float>(x / xMaximum);
        // Screen y grows downwards, so the fraction is subtracted from the bottom: in a range of 0
        // to 20, a value of 5 lies a quarter of the height above it.
        const float v = static_cast<float>((y - range.minimum) / (range.maximum - range.minimum));
        return ImVec2(area.Min.x + u * area.GetWidth(), area.Max.y - v * area.GetHeight());
    };
    const ImU32 gridColor = ImGui::GetColorU32(ImGuiCol_Border);
    const ImU32 labelColor = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    // Both ends are included, so five intervals take six lines: 0, 4, 8, 12, 16 and 20 for the
    // start range.
    for (int t = 0; t <= PlotYTickCount; ++t) {
        const double y = range.minimum + (range.maximum - range.minimum) * t / PlotYTickCount;
        const ImVec2 at = toScreen(0.0, y);
        drawList->AddLine(ImVec2(area.Min.x, at.y), ImVec2(area.Max.x, at.y), gridColor);
        std::snprintf(text, sizeof(text), "%.1f", y);
        const ImVec2 size = ImGui::CalcTextSize(text);
        drawList->AddText(ImVec2(area.Min.x - size.x - style.ItemInnerSpacing.x, at.y - size.y * 0.5f), labelColor,
                          text);
    }
    for (int t = 0; t <= PlotXTickCount; ++t) {
        const double x = xMaximum * t / PlotXTickCount;
        const ImVec2 at = toScreen(x, range.minimum);
        drawList->AddLine(ImVec2(at.x, area.Min.y), ImVec2(at.x, area.Max.y), gridColor);
        std::snprintf(text, sizeof(text), "%.0f", x);
        const ImVec2 size = ImGui::CalcTextSize(text);
        drawList->AddText(ImVec2(at.x - size.x * 0.5f, area.Max.y + style.ItemInnerSpacing.y), labelColor, text);
    }

    // Keeps the stroke's width inside the area. It is popped before the legend, which must not be
    // clipped this way.
    drawList->PushClipRect(area.Min, area.Max, true);
    std::vector<ImVec2> points;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (hiddenLines[i] != 0 || !hasSamples(lines[i])) {
            continue;
        }
        const ProfilingTimer& timer = *lines[i].timer;
        points.clear();
        for (uint32_t s = 0; s < timer.historySize(); ++s) {
            points.push_back(toScreen(static_cast<double>(s), sampleAt(timer, s)));
        }
        // The colour follows the line's position in the list, so hiding one line does not recolour
        // the others and the legend matches. An eleventh line repeats the first colour.
        drawList->AddPolyline(points.data(), static_cast<int>(points.size()), LineColors[i % LineColorCount],
                              ImDrawFlags_None, 1.5f);
    }
    drawList->PopClipRect();

    drawList->AddRectFilled(legend.Min, legend.Max, ImGui::GetColorU32(ImGuiCol_PopupBg));
    drawList->AddRect(legend.Min, legend.Max, gridColor);
    for (size_t i = 0; i < lines.size(); ++i) {
        const ImRect& row = rows[i];
        const bool shown = hiddenLines[i] == 0;
        if (hoveredRows[i] != 0) {
            drawList->AddRectFilled(row.Min, row.Max, ImGui::GetColorU32(ImGuiCol_HeaderHovered));
        }
        const ImU32 color = LineColors[i % LineColorCount];
        const ImVec2 swatchMin(row.Min.x + 2.0f, row.Min.y + 2.0f);
        const ImVec2 swatchMax(row.Min.x + swatch - 2.0f, row.Max.y - 2.0f);
        // A hidden line keeps its row, with an outlined swatch and dimmed text, so it can be
        // clicked back.
        if (shown) {
            drawList->AddRectFilled(swatchMin, swatchMax, color);
        } else {
            drawList->AddRect(swatchMin, swatchMax, color);
        }
        drawList->AddText(ImVec2(row.Min.x + swatch + style.ItemInnerSpacing.x, row.Min.y),
                          ImGui::GetColorU32(shown ? ImGuiCol_Text : ImGuiCol_TextDisabled), lines[i].label);
    }
    return true;
}

} // namespace Vexo
