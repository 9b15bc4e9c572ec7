// The unit tests under node, which has no Web Audio: a silent stand-in for
// the browser's audio, enough for SDL's Web Audio driver to open a device
// that plays nothing, as SDL's dummy driver does for the desktop's tests.
if (typeof globalThis.AudioContext === "undefined") {
  globalThis.AudioContext = class {
    constructor() {
      this.sampleRate = 44100;
      this.state = "running";
      this.destination = {};
    }
    createScriptProcessor() {
      return { connect() {}, disconnect() {}, onaudioprocess: null };
    }
    resume() {
      this.state = "running";
      return Promise.resolve();
    }
    close() {
      this.state = "closed";
      return Promise.resolve();
    }
  };
}
// Where SDL asks for a microphone (node 20 has no navigator), and where it
// hooks the page's first key or click to start the sound.
if (typeof globalThis.navigator === "undefined") {
  globalThis.navigator = {};
}
if (typeof globalThis.document === "undefined") {
  globalThis.document = { getElementById: () => null, addEventListener() {} };
}
