/*
 * Joins the routine tables of the library's separate areas into one list for the main segment. An
 * area such as the heap or the lists names its routines and their addresses in its own header, so
 * adding a routine there needs no change here. A new area needs both its header included and its
 * table function named in the loop.
 */
#include "game/main_segment/audio_library/audio_library_functions.h"

#include "game/main_segment/audio_library/audio_buses.h"
#include "game/main_segment/audio_library/audio_copy.h"
#include "game/main_segment/audio_library/audio_effects.h"
#include "game/main_segment/audio_library/audio_globals.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/main_segment/audio_library/compact_sequence_player.h"
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/midi_messages.h"
#include "game/main_segment/audio_library/midi_sequence.h"
#include "game/main_segment/audio_library/midi_sequence_player.h"
#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/resampler.h"
#include "game/main_segment/audio_library/sample_loader.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/main_segment/audio_library/voice_api.h"
#include "game/main_segment/audio_library/voice_states.h"

namespace game::audio_library {

// Builds a fresh vector on each call and gives it to the caller, so changing one result does not
// affect another.
std::vector<kit::Routine> audio_library_functions() {
    std::vector<kit::Routine> all;
    // Areas are taken in the order written, so alInit from the globals comes ahead of the heap
    // routines. Nothing here looks for duplicates: an area named twice would have its routines
    // entered twice.
    for (const kit::RoutineTable area : {
             audio_buses_functions(),
             audio_copy_functions(),
             audio_effects_functions(),
             audio_globals_functions(),
             audio_heap_functions(),
             audio_lists_functions(),
             bank_file_functions(),
             compact_sequence_functions(),
             compact_sequence_player_functions(),
             envelope_mixer_functions(),
             event_queue_functions(),
             filter_chain_functions(),
             midi_messages_functions(),
             midi_sequence_functions(),
             midi_sequence_player_functions(),
             physical_voice_functions(),
             resampler_functions(),
             sample_loader_functions(),
             sound_player_functions(),
             synthesizer_functions(),
             voice_api_functions(),
             voice_states_functions(),
         }) {
        // Appending keeps the entries already gathered in place and in order.
        all.insert(all.end(), area.begin(), area.end());
    }
    return all;
}

} // namespace game::audio_library
