#pragma once
// The walkthrough's pages as the synthetic image lays them out: the texts each page draws
// (the selection module's texts of the first text variant, in the image's fonts, at the
// places its page data gives them) and what else it draws (the screen frame, the pak lines,
// the track's picture), for page_picture_check.h to compare a kept shot with.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "page_picture_check.h"

namespace walkthrough_pages {

struct Page {
    std::vector<page_picture_check::PageText> texts;
    page_picture_check::PageDrawing drawing;
    /// The translucent black panel the page lays over what is behind it, in screen pixels.
    std::optional<page_picture_check::Box> dimmed = std::nullopt;
};

Page new_save_page();
Page pak_menu_page();
Page title_page();
/// With a second pad: the multi-player items at rest, not disabled.
Page title_page_two_pads();
Page mode_page();
/// The mode page with its cursor on BATTLE.
Page mode_page_on_battle();
Page race_setup_page();
/// The car page of one player: the car's item at the page's first menu position, the note of
/// a car that shows in more than one colour in the notes' font low on the frame, and the car's
/// view filling the frame's inside, where the menu's arrows and the car may show anything but
/// a text's colour.
Page car_page();
Page track_page();
Page opponents_page();
Page go_page();
/// The race's pause page over the race's view: its title and its four items (the first under
/// the cursor); the view behind them may show anything.
Page pause_page();
/// The pause module's menu after a save, as the results leave the save page for it: its two
/// items over the race's view, the one under the cursor `cursor` in gold.
Page after_save_page(int cursor);

/// Empty when the picture is darker inside `panel` than just outside it, on either side, over
/// most of its height: a translucent black panel drawn over the view behind it.
std::string dimmed_differences(const page_picture_check::Screen& screen, const page_picture_check::Box& panel);

/// The screen frame round the pages' inside, a pixel in for the blend of its edges; the top
/// edge's box takes the banner in too.
const std::vector<page_picture_check::Box>& frame_boxes();

/// Both checks of a kept shot against its page (and its panel's, when it has one); empty when
/// it shows the page alone.
std::string differences(const std::filesystem::path& shot, const Page& page);
/// The same checks of a shot a step is looking at, so that a step can wait until its picture
/// shows the page whole (a page's colours may still change the frame after it first shows,
/// as the title page's items do when a second pad is noticed).
std::string shown_differences(const page_picture_check::Shot& shot, const Page& page);

/// The pages a run keeps on its way to the title (steps_to_title in selection_pages_shots.h),
/// and on from there to the GO page (steps_title_to_car and the race run's steps on from the
/// car page), checked in the shots `kept` gives by their steps' names.
using KeptShot = std::function<std::filesystem::path(const char* step)>;
std::string pages_to_title_differences(const KeptShot& kept);
std::string pages_title_to_go_differences(const KeptShot& kept);

} // namespace walkthrough_pages
