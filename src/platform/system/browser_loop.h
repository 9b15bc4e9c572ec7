#pragma once

namespace platform {

// In the browser only: hands the frame loop to the browser, which calls
// pass(context) once each animation frame from then on, for the life of the
// page; never returns. The page's own loop must not block, so the desktop's
// run() has no place there.
[[noreturn]] void hand_loop_to_browser(void (*pass)(void*), void* context);

}  // namespace platform
