#pragma once
// The built-in default bindings of keyboard and controller profiles. The host may
// replace single entries during its start-up; the first read freezes both tables,
// so every profile of a run is reset from the same defaults.
#include <unordered_map>
#include <vector>

#include "trelicinput/game_input.h"

namespace trelicinput {

using FieldList = std::vector<InputField>;

/// The two tables and their freeze flag. One per process (default_mappings());
/// a fresh object holds the built-in contents, unfrozen.
class DefaultMappings {
public:
    DefaultMappings();

    /// Freezes the tables, whatever the arguments. Device 1 reads the keyboard
    /// table, 0 the controller table; any other device, or an input without an
    /// entry, reads a shared empty list. Only the first two fields are bindings.
    const FieldList& get(InputDevice device, GameInput input);
    /// Replace one entry whole. After the first read they raise std::runtime_error
    /// and change nothing.
    void set_keyboard(GameInput input, const FieldList& list);
    void set_controller(GameInput input, const FieldList& list);

    bool used() const { return used_; }

private:
    void set(std::unordered_map<GameInput, FieldList>& table, GameInput input, const FieldList& list);

    std::unordered_map<GameInput, FieldList> keyboard_;
    std::unordered_map<GameInput, FieldList> controller_;
    bool used_ = false;
};

DefaultMappings& default_mappings();

/// The process tables, as the library's callers use them.
const FieldList& get_default_mapping(InputDevice device, GameInput input);
void set_default_keyboard_mapping(GameInput input, const FieldList& list);
void set_default_controller_mapping(GameInput input, const FieldList& list);

} // namespace trelicinput
