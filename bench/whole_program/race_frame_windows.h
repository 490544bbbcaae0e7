#pragma once
// The race frame benchmark's windows, which the program it runs measures and the
// benchmark reports frame by frame.
namespace race_frame_windows {

/// The selection's first frames, left out while its first page settles, then the baseline window.
constexpr int front_settle_frames = 30;
constexpr int front_window_frames = 90;
/// The race's first live frames, left out while the cars get going and the course's first
/// sights are met (each new kind of draw has its specialised shader built once, on the
/// shader cache's compile threads while the ubershader draws it), then the race window.
constexpr int race_settle_frames = 90;
constexpr int race_window_frames = 150;

} // namespace race_frame_windows
