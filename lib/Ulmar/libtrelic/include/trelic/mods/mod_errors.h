#pragma once
// How the mod runtime reports a bad mod: a value of one of three enumerations, never an
// exception, travelling with an error parameter (a string naming what failed).
#include <cstdint>
#include <string>

namespace trelic::mods {

/// Why a mod could not be opened.
enum class ModOpenError : int32_t {
    Good = 0,
    DoesNotExist = 1,
    NotAFileOrFolder = 2,
    FileError = 3,
    InvalidZip = 4,
    NoManifest = 5,
    FailedToParseManifest = 6,
    InvalidManifestSchema = 7,
    IncorrectManifestFieldType = 8,
    MissingConfigSchemaField = 9,
    IncorrectConfigSchemaType = 10,
    InvalidConfigSchemaDefault = 11,
    InvalidVersionString = 12,
    InvalidMinimumVersionString = 13,
    InvalidDependencyString = 14,
    MissingManifestField = 15,
    DuplicateMod = 16,
    WrongGame = 17,
    InvalidDisableOptionDependency = 18,
    InvalidHiddenOptionDependency = 19,
    DuplicateEnumStrings = 20,
};

/// Why a mod could not be loaded at game start.
enum class ModLoadError : int32_t {
    Good = 0,
    InvalidGame = 1,
    MinimumVersionNotMet = 2,
    MissingDependency = 3,
    WrongDependencyVersion = 4,
    FailedToLoadCode = 5,
    RomPatchConflict = 6,
    InvalidRomPatch = 7,
};

/// Why a mod's code could not be loaded.
enum class CodeModLoadError : int32_t {
    Good = 0,
    InternalError = 1,
    HasSymsButNoBinary = 2,
    HasBinaryButNoSyms = 3,
    FailedToParseSyms = 4,
    MissingDependencyInManifest = 5,
    FailedToLoadOfflineLibrary = 6,
    FailedToLoadNativeLibrary = 7,
    NativeExportNotFound = 8,
    TranslationFailed = 9,
    ReferenceSymbolNotFound = 10,
    ImportNotFound = 11,
    EventNotFound = 12,
    ReplacedFunctionNotFound = 13,
    HooksUnavailable = 14,
    HookedFunctionNotFound = 15,
    FunctionNotHookable = 16,
    ReplacementFunctionNotFound = 17,
    BasePatchedFunctionReplaced = 18,
    ModConflict = 19,
    DuplicateExports = 20,
    OfflineModHooked = 21,
    NoApiVersion = 22,
    UnsupportedApiVersion = 23,
};

/// The player's texts of the three enumerations; a value outside them is named by number.
std::string error_to_string(ModOpenError error);
std::string error_to_string(ModLoadError error);
std::string error_to_string(CodeModLoadError error);

} // namespace trelic::mods
