#pragma once
// The error box of the port: every message also goes to standard error. With
// QEV_NO_MESSAGE_BOX set (any value) no modal box is shown, so that runs without
// anyone watching never block on one.
namespace qev {

/// The title of every error box the port shows.
inline constexpr const char* message_box_title = "Vantor Rally Grand Tour: Treliced";

/// Writes "[VantorTrelic] <text>" to standard error, then shows a modal error box
/// with the text unless QEV_NO_MESSAGE_BOX is set. Returns SDL's result (0 when
/// no box was asked for).
int message_box(const char* text);

/// Whether QEV_NO_MESSAGE_BOX is set; read on every call.
bool message_boxes_disabled();

} // namespace qev
