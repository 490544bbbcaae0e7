#include "synthetic_rom/image_module_lists.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>

#include "game/kit/guest_module.h"
#include "game/sections/program_modules.h"
#include "qev/module_tags.h"
#include "synthetic_rom/elf32_object.h"
#include "synthetic_rom/four_cc.h"
#include "synthetic_rom/test_module_objects.h"

namespace synthetic_rom {

namespace {

// Modules the image carries before their host code exists: their stand-ins go in
// without a place in the program's module list. None is left.
constexpr std::array<NotTranslatedModule, 0> not_translated{};

/// The game module is loaded at every state change: packed, it takes module loading
/// through the unpacking path too.
constexpr uint32_t packed_program_modules[] = {four_cc("game")};

bool packed(uint32_t tag) {
    return std::find(std::begin(packed_program_modules), std::end(packed_program_modules), tag) !=
           std::end(packed_program_modules);
}

// The shifts 24, 16, 8 and 0 emit the highest byte first, between single quotes.
std::string tag_text(uint32_t tag) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += static_cast<char>(tag >> shift);
    }
    return text + "'";
}

size_t count_of(std::span<const uint32_t> tags, uint32_t tag) {
    return static_cast<size_t>(std::count(tags.begin(), tags.end(), tag));
}

std::vector<uint32_t> program_tags() {
    std::vector<uint32_t> tags;
    for (const game::kit::GuestModule* module : game::sections::program_modules()) {
        tags.push_back(module->tag());
    }
    return tags;
}

std::vector<uint32_t> not_translated_tags() {
    std::vector<uint32_t> tags;
    for (const NotTranslatedModule& module : not_translated) {
        tags.push_back(module.tag);
    }
    return tags;
}

// Keeps the order of test_module_objects() and any repeated tags: the index leads back to the
// object, and a repeat is what shows two files for one module.
std::vector<uint32_t> stand_in_file_tags() {
    std::vector<uint32_t> tags;
    for (const EmbeddedObject& object : test_module_objects()) {
        tags.push_back(stand_in_tag(object.bytes));
    }
    return tags;
}

/// The image's lists as tags; stand_in_files[k] is test_module_objects()[k]'s.
struct ImageListTags {
    // The vectors own the tags that faults() passes on as spans, so they must live through that
    // call; the strings it returns hold no reference to them.
    std::vector<uint32_t> program = program_tags();
    std::vector<uint32_t> not_translated = not_translated_tags();
    std::vector<uint32_t> stand_in_files = stand_in_file_tags();

    std::vector<std::string> faults() const {
        const auto game = qev::module_tags();
        return module_list_faults({program, not_translated, stand_in_files, {game.data(), game.size()}});
    }
};

} // namespace

std::span<const NotTranslatedModule> not_translated_modules() {
    return not_translated;
}

uint32_t stand_in_tag(std::span<const uint8_t> elf_object) {
    const Elf32Object object(elf_object);
    const std::optional<uint32_t> section = object.find_section(".module_tag");
    // The test for a missing section must come first, since the second half dereferences the
    // optional. The size must be exactly 4: a name stored with a closing zero byte would be 5 and
    // throw.
    if (!section || object.section_bytes(*section).size() != 4) {
        throw std::runtime_error("a module stand-in names its tag in four characters of a .module_tag section");
    }
    const std::span<const uint8_t> text = object.section_bytes(*section);
    return four_cc_of(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

std::vector<std::string> module_list_faults(const ModuleLists& lists) {
    std::vector<std::string> faults;
    for (size_t k = 0; k < lists.program.size(); ++k) {
        const uint32_t tag = lists.program[k];
        const std::string name = tag_text(tag);
        // Searches only the places before k, so the first occurrence passes and each later one is
        // reported: A, B, A gives one line, at k = 2. The `continue` keeps a repeat from reporting
        // its tag table count again.
        if (std::find(lists.program.begin(), lists.program.begin() + k, tag) != lists.program.begin() + k) {
            faults.push_back(name + " is in the program's list twice");
            continue;
        }
        const size_t in_game = count_of(lists.game_modules, tag);
        if (in_game != 1) {
            faults.push_back(name + " of the program's list is in the game's tag table " + std::to_string(in_game) +
                             " times, not once");
        }
    }
    // The two tests are independent, so one tag can give two lines. Unlike a program module, a tag
    // here may be in the game's table more than once.
    for (const uint32_t tag : lists.not_translated) {
        if (count_of(lists.program, tag) != 0) {
            faults.push_back(tag_text(tag) + " is not translated yet but in the program's list");
        }
        if (count_of(lists.game_modules, tag) == 0) {
            faults.push_back(tag_text(tag) + " is not translated yet and names no game module");
        }
    }
    const auto listed = [&](uint32_t tag) {
        return count_of(lists.program, tag) != 0 || count_of(lists.not_translated, tag) != 0;
    };
    // Both lists are joined so that a tag standing in both, already reported above, has its files
    // counted once.
    std::vector<uint32_t> image_tags(lists.not_translated.begin(), lists.not_translated.end());
    image_tags.insert(image_tags.end(), lists.program.begin(), lists.program.end());
    for (size_t k = 0; k < image_tags.size(); ++k) {
        const uint32_t tag = image_tags[k];
        if (std::find(image_tags.begin(), image_tags.begin() + k, tag) != image_tags.begin() + k) {
            continue;
        }
        const size_t files = count_of(lists.stand_in_files, tag);
        if (files == 0) {
            faults.push_back(tag_text(tag) + " has no stand-in file");
        } else if (files > 1) {
            faults.push_back(tag_text(tag) + " has " + std::to_string(files) + " stand-in files");
        }
    }
    // The reverse direction: the loop above starts from modules and cannot see a file that no
    // module asks for. Two files with the same unlisted tag give two lines.
    for (const uint32_t tag : lists.stand_in_files) {
        if (!listed(tag)) {
            faults.push_back("the stand-in file of " + tag_text(tag) +
                             " stands in for a module neither the program's list nor the not-translated list has");
        }
    }
    return faults;
}

std::vector<std::string> image_module_list_faults() {
    return ImageListTags().faults();
}

// Collects the tags once and uses the same copy for the check and the lookup. All faults go into
// one exception, a line each, so a single run shows everything to mend.
std::vector<ImageModuleSource> image_module_sources() {
    const ImageListTags lists;
    const std::vector<std::string> faults = lists.faults();
    if (!faults.empty()) {
        std::string message = "the synthetic image's module lists disagree:";
        for (const std::string& fault : faults) {
            message += "\n  " + fault;
        }
        throw std::runtime_error(message);
    }
    // The lists agree, so every listed tag has exactly one file.
    const auto object_of = [&](uint32_t tag) {
        // A tag found at place 3 takes test_module_objects()[3]. For an unlisted tag the search
        // would give the end and an index past the last object.
        const auto file = std::find(lists.stand_in_files.begin(), lists.stand_in_files.end(), tag);
        return test_module_objects()[static_cast<size_t>(file - lists.stand_in_files.begin())].bytes;
    };
    std::vector<ImageModuleSource> sources;
    for (const NotTranslatedModule& module : not_translated) {
        sources.push_back({module.tag, module.packed_code, object_of(module.tag)});
    }
    for (const uint32_t tag : lists.program) {
        // The program's list carries tags alone, so packed() decides the flag here, where a
        // not-translated module brings its own.
        sources.push_back({tag, packed(tag), object_of(tag)});
    }
    return sources;
}

} // namespace synthetic_rom
