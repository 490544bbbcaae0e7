#pragma once
// The race road's later pages as the synthetic image lays them out, for the race run to
// check its shots with walkthrough_pages' machinery: the intro's information panel, the
// results' name entry and best-times page, each text at the place the drawing routine gives
// it from the image's data (the race and results modules' texts and formats of language 0,
// their bands, the panel's rows) in the image's fonts.
#include <string>
#include <vector>

#include "walkthrough_pages.h"

namespace walkthrough_race_pages {

using walkthrough_pages::Page;

/// The intro's panel of a plain race on the first track: the track's name and its record
/// time in gold right of the grey labels.
Page intro_page(float record_seconds);

/// The finish of a one-player race: the place message in gold over the centre of the
/// player's view (the screen's), as the race draws it whatever the place.
Page finish_page();

/// The name entry with `name` typed and the cursor on item `cursor` (0..39 the grid's
/// characters, 40..42 the erase, space and end commands).
Page name_entry_page(const std::string& name, int cursor);

/// One line of the track's best times.
struct BestTime {
    std::string name;
    float seconds = 0;
};
/// The best-times page of the track's five best times, the line `new_place` (-1 for none)
/// in gold when `new_place_lit`: the new record blinks between gold and grey.
Page best_times_page(const std::vector<BestTime>& times, int new_place, bool new_place_lit);

/// The one-player race HUD's places as the player module's entry writes them: x, and y up
/// from the screen's bottom (a label's bottom edge, a text's line).
struct HudPlace {
    int x, y;
};
inline constexpr HudPlace hud_speed{25, 188}, hud_position{232, 19}, hud_lap{236, 173}, hud_time{208, 199};

/// The one-player race HUD's texts, read by the HUD fonts' own glyphs where the player module
/// draws them: the position out of `cars` and the lap out of `laps` over their labels, the
/// race time over its label, the speed over the view and the gear over the gauge. Empty when
/// each shows, with its digits in range.
std::string hud_differences(const page_picture_check::Screen& screen, int laps, int cars);

/// Texts of `before` of three characters or more that still show on the screen, where the
/// page now shown draws none of its own: what an earlier page left.
std::string left_from_before(const page_picture_check::Screen& screen, const Page& before, const Page& now);

} // namespace walkthrough_race_pages
