// The page's side of the web build, run before the game's code starts.
// - The data folder /data lives in the browser's IndexedDB: it is loaded before the game starts,
//   and written back shortly after every change (and when the tab is hidden or closed), so a
//   closed tab loses nothing the game wrote.
// - Sound starts on the first touch, click or key, as browsers require (SDL's audio asks
//   emscripten's autoResumeAudioContext for that).
// - The cash-out settings come from cashout.json served with the page, when there is one.
// - window.mergeGame offers QA hooks: qa(line) and trace().
Module.preRun = Module.preRun || [];
// The cash-out service's settings are served with the page (cashout.json beside index.html, made
// by a build with cash on); the game reads them beside its assets. Without them it plays with
// coins only.
Module.preRun.push(function () {
  addRunDependency("merge-cashout");
  fetch("cashout.json", { cache: "no-cache", credentials: "omit" })
    .then(function (response) { return response.ok ? response.text() : null; })
    .then(function (text) { if (text !== null) FS.writeFile("/cashout.json", text); })
    .catch(function () {})
    .then(function () { removeRunDependency("merge-cashout"); });
});
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("merge-data");
  FS.syncfs(true, function (error) {
    if (error) console.warn("The saved game could not be read from the browser's storage:", error);
    Module.mergeData.watch();
    removeRunDependency("merge-data");
  });
});

Module.mergeData = {
  changed: false,
  syncing: false,
  again: false,
  // Marks the folder changed on every write, truncation, rename or removal under /data.
  watch: function () {
    const data = this;
    const underData = function (path) { return typeof path === "string" && path.indexOf("/data/") === 0; };
    const wrap = function (name, pathOf) {
      const original = FS[name];
      FS[name] = function () {
        if (underData(pathOf.apply(null, arguments))) data.changed = true;
        return original.apply(FS, arguments);
      };
    };
    wrap("write", function (stream) { return stream && stream.path; });
    wrap("ftruncate", function (fd) { const s = FS.getStream(fd); return s && s.path; });
    wrap("truncate", function (path) { return typeof path === "string" ? path : ""; });
    wrap("unlink", function (path) { return path; });
    wrap("rename", function (from) { return from; });
    wrap("mknod", function (path) { return path; });
  },
  flushIfChanged: function () {
    if (!this.changed) return;
    if (this.syncing) { this.again = true; return; }
    this.changed = false;
    this.syncing = true;
    const data = this;
    FS.syncfs(false, function (error) {
      data.syncing = false;
      if (error) {
        console.warn("The game could not be saved to the browser's storage:", error);
        data.changed = true;
      }
      if (data.again) { data.again = false; data.changed = true; data.flushIfChanged(); }
    });
  },
};

(function () {
  const flush = function () { if (Module.mergeData) Module.mergeData.flushIfChanged(); };
  window.addEventListener("pagehide", flush);
  document.addEventListener("visibilitychange", function () { if (document.hidden) flush(); });
})();

window.mergeGame = {
  ready: false,
  qa: function (line) { return JSON.parse(Module.ccall("merge_qa", "string", ["string"], [line])); },
  trace: function () {
    try { return FS.readFile("/tmp/trace.jsonl", { encoding: "utf8" }); } catch (e) { return ""; }
  },
};
Module.mergeStarted = function () {
  window.mergeGame.ready = true;
  if (Module.onGameStarted) Module.onGameStarted();
};
