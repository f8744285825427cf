// Emscripten library helpers that SDL's audio and timers call; emscripten's own SDL port would
// pull them in, a library built from source has to ask.
mergeInto(LibraryManager.library, {
  merge_web_library_deps: function () {},
  merge_web_library_deps__deps: ["$autoResumeAudioContext", "$dynCall"],
  // The canvas is backed by at most two device pixels per CSS pixel: text stays sharp, and a
  // phone of three device pixels draws 4/9 of the pixels it would (SDL asks this for the canvas size).
  emscripten_get_device_pixel_ratio: function () {
    return Math.min(2, (typeof devicePixelRatio == "number" && devicePixelRatio) || 1.0);
  },
});
