#pragma once
// Zip texture packs are read through a read-only mapping of the whole file.
#include "platform/file_mapping.h"

namespace Vexo {

using platform::ReadOnlyFileMapping;

} // namespace Vexo
