#pragma once
// The synthetic image's made-up graphics microcode (initialised_data.h) made known to a
// process's renderer as the game's F3DEX2, so that the program's own graphics tasks are
// drawn: one text and one data entry holding the hashes of its two segments. Only a process
// that runs the synthetic image adds them (the program's own tables never know them), and
// before the renderer's interpreter is made.
#include "renderer/interpreter/ucode_database.h"

namespace synthetic_rom {

/// The variant the image's microcode stands for ("F3DEX2.fifo 2.08").
const Vexo::GBIInstance& image_microcode_variant();

/// Adds the image's two entries to `database`, kept in ascending size as detection wants.
void add_image_microcode(Vexo::UCodeDatabase& database);

/// Into the process-wide database that the renderer's interpreter uses.
void register_image_microcode();

} // namespace synthetic_rom
