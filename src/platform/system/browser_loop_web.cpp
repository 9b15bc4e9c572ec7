#include <emscripten.h>

#include "platform/system/browser_loop.h"

namespace platform {

void hand_loop_to_browser(void (*pass)(void*), void* context) {
    // At the browser's animation frames (a rate of 0), and as if the loop
    // never ended: main does not return, and what it made stays.
    emscripten_set_main_loop_arg(pass, context, 0, 1);
    __builtin_unreachable();
}

}  // namespace platform
