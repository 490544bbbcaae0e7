#pragma once
// Which modules the synthetic image holds and which assembly file stands in for each.
// The image holds every module of the program's list (game::sections::program_modules,
// the one list of translated modules) and the modules below that are not translated
// yet, each assembled from its stand-in in tools/synthetic_rom/modules. A stand-in file
// is named after its module's namespace (`collision_queries.s` for 'isct'; a module not
// translated yet after what it is, `controller.s` for 'CONT'), which no two modules
// share whatever the case of their tags; the file names its module's tag in a section
// of its own, `.module_tag`, which the module file leaves out, so the file's name is
// free and no table maps tags to files.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace synthetic_rom {

/// A module with no translation in the program yet: the image holds its stand-in for
/// the tests' host functions to take its place.
struct NotTranslatedModule {
    uint32_t tag;
    bool packed_code; // its 'CODE' chunk is stored as a 'GZIP' chunk
};

/// In the image's order, before the program's modules (whose 'game' goes packed).
std::span<const NotTranslatedModule> not_translated_modules();

/// The tag an assembled stand-in's `.module_tag` section names; throws for an object without one.
uint32_t stand_in_tag(std::span<const uint8_t> elf_object);

/// The lists the image is made from, as tags.
struct ModuleLists {
    std::span<const uint32_t> program;        // the program's modules, in its order
    std::span<const uint32_t> not_translated; // not_translated_modules()
    std::span<const uint32_t> stand_in_files; // the tag each assembled stand-in names, one per file
    std::span<const uint32_t> game_modules;   // the game's module tags (qev::module_tags())
};

/// One line for each way the lists disagree, none when they agree: a program module
/// whose tag the game has not exactly once, a tag twice in the program's list, a
/// not-translated module that the program lists or the game does not have, a listed
/// module without a stand-in file or with two, and a stand-in file of no listed module.
std::vector<std::string> module_list_faults(const ModuleLists& lists);

/// The tags of the program's modules, of the assembled stand-ins and of the game, and
/// module_list_faults over them: the lists the image is built from.
std::vector<std::string> image_module_list_faults();

/// The image's modules in order: the not-translated ones, then the program's in its
/// order. Throws when image_module_list_faults finds any.
struct ImageModuleSource {
    uint32_t tag;
    bool packed_code;
    std::span<const uint8_t> elf_object; // its assembled stand-in
};
std::vector<ImageModuleSource> image_module_sources();

} // namespace synthetic_rom
