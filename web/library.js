// Emscripten library helpers that SDL's audio and timers call; emscripten's own SDL port would
// pull them in, a library built from source has to ask.
mergeInto(LibraryManager.library, {
  merge_web_library_deps: function () {},
  merge_web_library_deps__deps: ["$autoResumeAudioContext", "$dynCall"],
});
