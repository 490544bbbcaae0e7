#pragma once
// controls.json: every profile that is not removed and every remembered
// controller, version 3, written through the ".temp" + ".bak" protocol. Two older
// layouts are still read: a bare array of profile objects (no controllers), and the
// oldest, one keyboard and one controller mapping without "version", which goes into
// the single-player profiles.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "trelic/config/json_file.h"

#include "trelicinput/game_input.h"

namespace trelicinput {

struct ControllerIdentity;

/// Builds the version-3 document from the profile table and writes it; false when
/// the write failed (the previous file and its backup then stay as they were).
bool save_profiles(const std::filesystem::path& path);
/// The same, and on failure `problem` says why (the system's reason).
bool save_profiles(const std::filesystem::path& path, std::string& problem);

/// Creates the single-player profiles with the defaults, then adds what the file
/// (or its ".bak") holds. True for an older-layout document, or when both the
/// "profiles" and "controllers" arrays of a version-3 file were read.
/// Says what of the file it refused, and what it used instead, unless `refusals` is unsaid.
bool load_profiles(const std::filesystem::path& path, Refusals refusals = Refusals::said);

/// Reads the mappings object `member` of `object` into the profile: a name with an
/// array sets both bindings from it (an empty array unbinds), any other input gets
/// the device's defaults. False, with nothing changed, when `object` is not an
/// object or lacks the member.
bool read_profile_mappings(const nlohmann::json& object, int32_t profile, InputDevice device, const char* member);

/// The version-3 document of the current table (what save_profiles writes).
nlohmann::json build_profiles_document();

void to_json(nlohmann::json& out, const InputField& field);
void to_json(nlohmann::json& out, const ControllerIdentity& identity);
/// The identity a "guid" object names: each of the five members is required, the
/// numbers whole and within 32 bits (nothing otherwise); the hash stays 0.
std::optional<ControllerIdentity> read_controller_identity(const nlohmann::json& in);
void to_json(nlohmann::json& out, const InputDevice& device);
/// "Keyboard" reads as Keyboard; any other value as Controller.
void from_json(const nlohmann::json& in, InputDevice& device);

} // namespace trelicinput
