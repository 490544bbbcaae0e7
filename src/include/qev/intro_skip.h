#pragma once
// The port's intro skip as the translated attract intro asks it.

namespace qev {

/// True unless QEV_NO_INTRO_SKIP is set (any value; read once): B then ends the attract
/// mode as START does.
bool intro_skip_enabled();

} // namespace qev
