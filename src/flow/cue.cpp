/*
 * Gives each sound cue a short printable name, or "?" for a value outside the enumeration.
 */
#include "flow/cue.h"

namespace flow {

const char* name(Cue cue) {
    switch (cue) {
        case Cue::Eat: return "eat";
        case Cue::Power: return "power";
        case Cue::Ghost: return "ghost";
        case Cue::Hit: return "hit";
        case Cue::Win: return "win";
        case Cue::Click: return "click";
    }
    return "?";
}

}  // namespace flow
