#pragma once
// input.json in the configuration folder: the controller set-up of the four ports
// and the saved binding profiles, members sorted by key and indented by 4 spaces.
// Enumerations are written by name; an unknown name reads as the table's first entry.
#include "qev/input/input_config.h"

namespace qev::input_config {

/// Whether "input.json" exists in the configuration folder.
bool input_json_exists();

/// Writes input.json through a temporary file moved over it; true when all of it
/// reached the file. A file
/// that cannot be opened gives false without a message; an error while building
/// or writing the text (a string that is not UTF-8) is logged and gives false.
bool write_input_config(const InputConfig& config);

/// Reads input.json over the default configuration and makes the result the stored
/// configuration. A missing file is created with the defaults (the message says
/// whether that write worked); a file that cannot be read (a folder, a device, no
/// permission, a read error), does not parse or holds a member of the wrong type is
/// reported and left alone, and the defaults are used.
InputConfig read_input_config();

} // namespace qev::input_config
