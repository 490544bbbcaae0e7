#pragma once
// The styles every UI document starts from: a body rule made from the theme and the
// primary font, fixed rules for basic elements, form controls and scroll bars, then
// the assets folder's "trelic.rcss".
#include <filesystem>
#include <string>

#include "uidoc/context.h"
#include "uidoc/style_sheet.h"

namespace trelicui {

/// Built on the first call from the theme and primary font of that moment, then reused.
const std::string& build_base_stylesheet_text();

/// Parses the built-in text and the sheet file after it into the base, and gives it to
/// the UI context's documents. A file that cannot be opened or read ends the program
/// with a message that asks for the assets to be restored.
void load_base_stylesheet(const std::filesystem::path& stylesheet_file, uidoc::Context& context);

/// The last base loaded (empty before the first load).
const uidoc::StyleSheet& base_stylesheet();

} // namespace trelicui
