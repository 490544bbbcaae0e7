#pragma once
// The battle's pages and the attract runs' pictures as the synthetic image lays them out, for
// the battle and attract runs to check their shots with (walkthrough_pages.h): the texts each
// draws, in the image's fonts at the places the game's data and routines give them, and what
// else it draws.
#include "walkthrough_pages.h"

namespace walkthrough_pages {

/// The multiplayer page with two players: the screen frame and banner, and each player's
/// list, its first car under the cursor.
Page multiplayer_page();
/// The arena selection page with the grid's first arena under the cursor: the screen frame
/// without a banner, and the arena's name in the highlight's gold over the grid's first cell.
Page arena_page();
/// The battle round with two players: the two views of the arena and the HUD, and none of
/// the arena page's frame or texts.
Page battle_round_page();
/// The battle's result panel with two players, the first the winner with no knock-outs on
/// either side: each player's labels and numbers over the half-dark panel.
Page battle_result_page();
/// The attract intro's own picture: nothing of the title page's texts.
Page attract_intro_page();
/// The attract demo's race with its prompt shown: the course's view and the prompt under it.
Page attract_demo_page();

/// Whether a shot is a picture of the game's own drawing (the battle's views, an attract
/// state's picture), not a page of the front end or the black between: no piece of the
/// screen frame shows, and most of it is not black; empty when it is.
std::string own_picture_differences(const page_picture_check::Shot& shot);

} // namespace walkthrough_pages
