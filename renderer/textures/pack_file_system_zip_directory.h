#pragma once
// Texture packs read their zip directory and entries through the platform's zip reader;
// its messages begin "Texture pack <name>".
#include "platform/zip_directory.h"

namespace Vexo {

using platform::decodeZipEntry;
using platform::maxZipEntryBytes;
using platform::readZipDirectory;
using platform::ZipDirectory;
using platform::ZipEntry;
using platform::ZipEntryKind;

} // namespace Vexo
