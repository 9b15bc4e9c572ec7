// The browser starts a page's sound only at the player's first key, click or
// touch; SDL's Web Audio driver asks for this on every audio context it
// makes. Emscripten's own version lets a refused start reach the page as an
// error: the player's first key may be Escape, which closes the sound
// before the browser has started it.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext__deps: ["$listenOnce"],
  $autoResumeAudioContext: function (context, elements) {
    if (!elements) elements = [document, document.getElementById("canvas")];
    ["keydown", "mousedown", "touchstart"].forEach(function (event) {
      elements.forEach(function (element) {
        if (!element) return;
        listenOnce(element, event, function () {
          // Refused only when the game has closed its sound meanwhile.
          if (context.state === "suspended") context.resume().catch(function () {});
        });
      });
    });
  },
});
