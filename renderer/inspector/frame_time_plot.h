#pragma once
// The game editor's frame-time graph, drawn with ImGui's own draw list: one line per
// profiling timer, each timer's history ring read from its current index (the oldest
// sample first) at x = 0, 1, 2 ..., a y axis in milliseconds that starts at 0 to 20 and
// then fits the lines shown, and a legend whose entries hide and show their lines.
#include <string>
#include <vector>

#include "renderer/common/profiling_timer.h"

namespace Vexo {

class FrameTimePlot {
public:
    struct Line {
        const char* label = "";
        const ProfilingTimer* timer = nullptr; // null: a line without samples
        bool startsHidden = false;
    };
    struct Range {
        double minimum = 0.0;
        double maximum = 0.0;
    };

    static constexpr double InitialMinimum = 0.0;
    static constexpr double InitialMaximum = 20.0;
    static constexpr float Height = 300.0f;

    /// Draws the plot `title` of full width; false (nothing drawn) when it is out of view.
    /// The lines' hidden flags are set from `startsHidden` at the first drawing only.
    bool draw(const char* title, const std::vector<Line>& lines);

    bool hidden(size_t line) const { return line < hiddenLines.size() && hiddenLines[line] != 0; }
    /// The y range of the last drawing (0 to 20 before any, and while no shown line has samples).
    Range yRange() const { return lastRange; }

private:
    std::vector<char> hiddenLines;
    bool initialised = false;
    Range lastRange{InitialMinimum, InitialMaximum};
};

} // namespace Vexo
