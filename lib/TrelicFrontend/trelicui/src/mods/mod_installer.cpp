#include "trelicui/mod_installer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <system_error>

#include "mods/mod_installer_steps.h"
#include "mods/mod_package_archive.h"
#include "trelic/mods/mod_context.h"

namespace trelicui {

namespace {

// MENDED: longer names are skipped rather than cut short: a cut name is another file.
constexpr size_t longest_entry_name = 1023;

// What one container may unpack to: packages inside it are zip archives themselves and
// grow little when unpacked, so much more than this is padding or a zip bomb.
constexpr uint64_t staged_growth_limit = 32;
constexpr uint64_t staged_bytes_floor = uint64_t{64} << 20;

constexpr uint64_t mebibyte = uint64_t{1} << 20;

std::string mebibytes(uint64_t bytes) {
    return std::to_string((bytes + mebibyte - 1) / mebibyte) + " MiB";
}

std::filesystem::path with_suffix(const std::filesystem::path& path, const char* suffix) {
    return std::filesystem::path(path.string() + suffix);
}

std::string file_name_of(const std::filesystem::path& path) {
    return path.filename().string();
}

bool has_package_extension(const std::filesystem::path& path) {
    const std::filesystem::path extension = path.extension();
    return extension == ".tlm" || extension == ".vxz";
}

void remove_quietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

bool exists_quietly(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

/// Whether the folder's file system has room for `bytes` more; a file system that
/// cannot say is given the benefit of the doubt (the writes still check themselves).
bool has_room_for(const std::filesystem::path& folder, uint64_t bytes) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    return error || space.available == static_cast<std::uintmax_t>(-1) || space.available >= bytes;
}

std::string no_room_message(const std::string& file_name, uint64_t bytes) {
    return "Not enough free space in the mod directory to install " + file_name + " (" + mebibytes(bytes) + " needed).";
}

/// Whether the batch already stages a file to this final path.
bool already_staged(const ModInstaller::Result& result, const std::filesystem::path& path) {
    for (const ModInstaller::Installation& installation : result.pending_installations) {
        if (installation.mod_path == path ||
            std::find(installation.additional_files.begin(), installation.additional_files.end(), path) !=
                installation.additional_files.end()) {
            return true;
        }
    }
    return false;
}

/// The installation a package describes, or none when it is neither a mod nor a texture
/// pack. `pack_version` is what a texture pack gets, having no manifest.
std::optional<ModInstaller::Installation> describe_package(const ModPackageArchive& archive,
                                                           const std::filesystem::path& target,
                                                           const trelic::Version& pack_version) {
    ModInstaller::Installation installation;
    // MENDED: a package naming files outside its own folder is refused whole; the mod
    // runtime would otherwise be handed such a name to resolve.
    if (!archive.leaving_names().empty()) {
        return std::nullopt;
    }
    std::vector<uint8_t> manifest_bytes;
    if (archive.read_file("mod.json", manifest_bytes)) {
        // Read as the runtime reads it, options only checked; an id that would leave the
        // mod's folders is refused there, and an empty one names no file of its own here.
        trelic::mods::ModManifest manifest;
        std::string error_param;
        if (trelic::mods::parse_manifest(manifest, std::vector<char>(manifest_bytes.begin(), manifest_bytes.end()),
                                         error_param, nullptr) != trelic::mods::ModOpenError::Good ||
            manifest.mod_id.empty()) {
            return std::nullopt; // the parse error is not reported: the package is simply not a mod
        }
        installation.mod_id = std::move(manifest.mod_id);
        installation.display_name = std::move(manifest.display_name);
        installation.version = manifest.version;
    } else if (target.extension() == ".vxz" && archive.has_entry_ignoring_case("vexo.json")) {
        installation.mod_id = target.stem().string();
        installation.display_name = installation.mod_id;
        installation.version = pack_version;
    } else {
        return std::nullopt;
    }
    installation.mod_path = target;
    return installation;
}

bool is_incompatible(const ModInstaller::Installation& installation) {
    return trelic::mods::is_mod_incompatible(installation.mod_id, installation.version);
}

std::string ignoring_message(const std::string& file_name, const std::string& mod_id) {
    return "Ignoring " + file_name + " for installation. " +
           trelic::mods::get_incompatibility_reason_text(trelic::mods::get_mod_incompatibility_reason(mod_id));
}

/// Writes one archive entry to `staged`; false (and nothing left behind) when it fails.
enum class EntryWrite { Written, CannotCreate, ExtractionFailed };
EntryWrite write_entry(const ModPackageArchive& archive, const std::string& entry_name,
                       const std::filesystem::path& staged) {
    std::ofstream stream(staged, std::ios::binary | std::ios::trunc);
    if (!stream.is_open()) {
        return EntryWrite::CannotCreate;
    }
    const bool extracted = archive.extract_to_stream(entry_name, stream);
    stream.close();
    if (!extracted || !stream) {
        remove_quietly(staged);
        return EntryWrite::ExtractionFailed;
    }
    return EntryWrite::Written;
}

} // namespace

bool is_native_library_path(const std::filesystem::path& path) {
    return path.extension() == trelic::mods::native_library_suffix;
}

void stage_mod_package(const std::filesystem::path& source, const ModPackageArchive& archive,
                       ModInstaller::Result& result) {
    const std::filesystem::path target = trelic::mods::get_mods_directory() / source.filename();
    const std::filesystem::path staged = with_suffix(target, ".new");
    const std::string file_name = file_name_of(source);

    std::optional<ModInstaller::Installation> installation =
        describe_package(archive, target, trelic::Version{0, 0, 0, {}});
    const ModInstaller::Installation described = installation.value_or(ModInstaller::Installation{});
    if (is_incompatible(described)) {
        result.error_messages.push_back(ignoring_message(file_name, described.mod_id));
        return;
    }
    if (!installation) {
        result.error_messages.push_back(source.string() + " is not a mod.");
        remove_quietly(staged);
        return;
    }
    std::error_code error;
    // MENDED: the free space is checked first, so that a full disk is said as such.
    const std::uintmax_t package_size = std::filesystem::file_size(source, error);
    if (!error && !has_room_for(target.parent_path(), package_size)) {
        result.error_messages.push_back(no_room_message(file_name, package_size));
        return;
    }
    if (!std::filesystem::copy_file(source, staged, std::filesystem::copy_options::none, error) || error) {
        result.error_messages.push_back("Unable to install " + file_name + " to mod directory.");
        return;
    }
    installation->needs_overwrite_confirmation = exists_quietly(target);
    result.pending_installations.push_back(std::move(*installation));
}

void stage_mods_in_zip(const std::filesystem::path& source, const ModPackageArchive& archive,
                       ModInstaller::Result& result) {
    const std::filesystem::path mods_directory = trelic::mods::get_mods_directory();
    const std::string container_name = file_name_of(source);
    // MENDED: an entry that names a place outside the mods folder refuses the whole
    // container before anything of it is written.
    if (!archive.leaving_names().empty()) {
        result.error_messages.push_back(container_name + " holds files outside the mod directory.");
        return;
    }
    // MENDED: what is to be unpacked is chosen and measured before anything is written.
    // A name given twice was unpacked twice from its first entry and then failed to
    // rename ("Unable to rename x.tlm."): it is now installed once and said once; and a
    // container that would unpack to far more than its own size, or to more than the
    // disk holds, is refused whole instead of being written out first.
    std::vector<std::string> chosen;
    uint64_t staged_bytes = 0;
    bool found = false;
    for (const std::string& entry_name : archive.entry_names()) {
        if (entry_name.size() > longest_entry_name) {
            continue;
        }
        const std::filesystem::path entry_path = mods_directory / std::filesystem::path(entry_name);
        if (!has_package_extension(entry_path) && !is_native_library_path(entry_path)) {
            continue;
        }
        found = found || has_package_extension(entry_path);
        const bool twice_here = std::find(chosen.begin(), chosen.end(), entry_name) != chosen.end();
        if (twice_here || already_staged(result, entry_path)) {
            const std::string message = twice_here ? container_name + " holds " + file_name_of(entry_path) +
                                                         " more than once; only the first is installed."
                                                   : file_name_of(entry_path) + " in " + container_name +
                                                         " is already installed from another file; it is skipped.";
            if (std::find(result.error_messages.begin(), result.error_messages.end(), message) ==
                result.error_messages.end()) {
                result.error_messages.push_back(message);
            }
            continue;
        }
        chosen.push_back(entry_name);
        staged_bytes += archive.entry_size(entry_name);
    }
    std::error_code size_error;
    const uint64_t container_size = std::filesystem::file_size(source, size_error);
    const uint64_t allowed = staged_bytes_floor + staged_growth_limit * (size_error ? 0 : container_size);
    if (staged_bytes > allowed) {
        result.error_messages.push_back(container_name + " would unpack to " + mebibytes(staged_bytes) +
                                        ", more than a mod container may; nothing of it is installed.");
        return;
    }
    if (!has_room_for(mods_directory, staged_bytes)) {
        result.error_messages.push_back(no_room_message(container_name, staged_bytes));
        return;
    }

    std::optional<size_t> first_package;
    std::vector<std::filesystem::path> libraries;

    for (const std::string& entry_name : chosen) {
        const std::filesystem::path entry_path = mods_directory / std::filesystem::path(entry_name);
        const std::filesystem::path staged = with_suffix(entry_path, ".new");
        const std::string entry_file_name = file_name_of(entry_path);

        if (has_package_extension(entry_path)) {
            const std::string invalid_message = "Invalid mod (" + entry_file_name + ") in " + container_name + ".";
            const EntryWrite written = write_entry(archive, entry_name, staged);
            if (written == EntryWrite::CannotCreate) {
                result.error_messages.push_back("Unable to write to mod directory.");
                continue;
            }
            if (written == EntryWrite::ExtractionFailed) {
                result.error_messages.push_back("Failed to install " + container_name + " to mod directory.");
                continue;
            }
            std::optional<ModInstaller::Installation> installation;
            {
                const std::unique_ptr<ModPackageArchive> package = ModPackageArchive::open_file(staged);
                if (!package) {
                    result.error_messages.push_back(invalid_message);
                    remove_quietly(staged);
                    continue;
                }
                // A texture pack from inside a container keeps the unknown version.
                installation = describe_package(*package, entry_path, trelic::Version{-1, -1, -1, {}});
            }
            const ModInstaller::Installation described = installation.value_or(ModInstaller::Installation{});
            const bool incompatible = is_incompatible(described);
            if (incompatible) {
                result.error_messages.push_back(ignoring_message(entry_file_name, described.mod_id));
            }
            if (!installation) {
                result.error_messages.push_back(invalid_message);
            }
            if (incompatible || !installation) {
                remove_quietly(staged);
                continue;
            }
            installation->needs_overwrite_confirmation = exists_quietly(entry_path);
            result.pending_installations.push_back(std::move(*installation));
            if (!first_package && entry_path.extension() == ".tlm") {
                first_package = result.pending_installations.size() - 1;
            }
        } else if (is_native_library_path(entry_path)) {
            if (write_entry(archive, entry_name, staged) != EntryWrite::Written) {
                result.error_messages.push_back("Failed to install " + container_name + " to mod directory.");
                continue;
            }
            libraries.push_back(entry_path);
        }
    }

    for (const std::filesystem::path& library : libraries) {
        if (first_package) {
            ModInstaller::Installation& owner = result.pending_installations[*first_package];
            owner.additional_files.push_back(library);
            owner.needs_overwrite_confirmation = owner.needs_overwrite_confirmation || exists_quietly(library);
        } else {
            remove_quietly(with_suffix(library, ".new"));
        }
    }
    if (!found) {
        result.error_messages.push_back("No mods found in " + container_name + ".");
    }
}

void commit_staged_file(std::vector<std::string>& errors, const std::filesystem::path& path) {
    const std::filesystem::path staged = with_suffix(path, ".new");
    const std::filesystem::path backup = with_suffix(path, ".old");
    const std::string failure = "Unable to rename " + file_name_of(path) + ".";
    std::error_code error;
    const bool replacing = exists_quietly(path);
    if (replacing) {
        remove_quietly(backup); // a leftover of an earlier attempt
        std::filesystem::rename(path, backup, error);
        if (error) {
            remove_quietly(staged);
            errors.push_back(failure);
            return;
        }
    }
    std::filesystem::rename(staged, path, error);
    if (error) {
        remove_quietly(staged);
        if (replacing) {
            std::error_code ignored;
            std::filesystem::rename(backup, path, ignored); // the replaced file comes back
        }
        errors.push_back(failure);
        return;
    }
    remove_quietly(backup);
}

void start_mod_installation(const std::vector<std::filesystem::path>& paths, ModInstaller::Result& result) {
    result.error_messages.clear();
    result.pending_installations.clear();
    for (const std::filesystem::path& path : paths) {
        if (is_native_library_path(path)) {
            result.error_messages.push_back("The provided mod(s) must be installed without extracting the ZIP file(s). "
                                            "Please install the mod ZIP file(s) directly.");
            return;
        }
    }
    for (const std::filesystem::path& path : paths) {
        const std::unique_ptr<ModPackageArchive> archive = ModPackageArchive::open_file(path);
        if (!archive) {
            result.error_messages.push_back(file_name_of(path) + " is not a valid zip or mod.");
            continue;
        }
        if (has_package_extension(path)) {
            stage_mod_package(path, *archive, result);
        } else {
            stage_mods_in_zip(path, *archive, result);
        }
    }
}

void finish_mod_installation(ModInstaller::Result& result, std::vector<std::string>& errors) {
    errors.clear();
    for (const ModInstaller::Installation& installation : result.pending_installations) {
        commit_staged_file(errors, installation.mod_path);
        for (const std::filesystem::path& library : installation.additional_files) {
            commit_staged_file(errors, library);
        }
    }
}

void cancel_mod_installation(ModInstaller::Result& result, std::vector<std::string>& errors) {
    errors.clear();
    for (const ModInstaller::Installation& installation : result.pending_installations) {
        remove_quietly(with_suffix(installation.mod_path, ".new"));
        for (const std::filesystem::path& library : installation.additional_files) {
            remove_quietly(with_suffix(library, ".new"));
        }
    }
}

} // namespace trelicui
