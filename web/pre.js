// The page's side of the web build, run before the game's code starts.
// - The data folder /data lives in the browser's IndexedDB: it is loaded before the game starts,
//   and every file the game changed is written back at once, in one IndexedDB transaction per
//   flush (the game flushes after every frame that stored something and after every commit of its
//   settings; the page flushes again when the tab is hidden or closed), so a closed tab or a killed
//   browser loses nothing the game had stored.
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
  // Paths under /data changed since their last write to IndexedDB.
  dirty: new Set(),
  // Transactions begun and not yet complete; "saved" counts those that completed.
  writing: 0,
  saved: 0,
  retry: 0,
  get changed() { return this.dirty.size > 0; },
  get syncing() { return this.writing > 0; },
  // Notes every write, truncation, rename, removal or new file or folder under /data.
  watch: function () {
    const data = this;
    const under = function (path) { return typeof path === "string" && path.indexOf("/data/") === 0; };
    const wrap = function (name, pathsOf) {
      const original = FS[name];
      FS[name] = function () {
        const paths = pathsOf.apply(null, arguments);
        for (let i = 0; i < paths.length; ++i) if (under(paths[i])) data.dirty.add(paths[i]);
        return original.apply(FS, arguments);
      };
    };
    const streamPath = function (stream) { return [stream && stream.path]; };
    wrap("write", streamPath);
    wrap("ftruncate", function (fd) { const s = FS.getStream(fd); return [s && s.path]; });
    wrap("truncate", function (path) { return [path]; });
    wrap("unlink", function (path) { return [path]; });
    wrap("rmdir", function (path) { return [path]; });
    wrap("rename", function (from, to) { return [from, to]; });
    wrap("mknod", function (path) { return [path]; });
    wrap("mkdir", function (path) { return [path]; });
  },
  // Writes every changed file (or its removal) to IndexedDB now, in one transaction that commits
  // at once. Returns at once; a failed write is tried again a second later.
  flushIfChanged: function () {
    if (this.dirty.size === 0) return;
    const db = IDBFS.dbs["/data"];
    if (!db) { FS.syncfs(false, function () {}); this.dirty.clear(); return; }
    const paths = Array.from(this.dirty).sort();
    this.dirty.clear();
    const data = this;
    const failed = function (error) {
      console.warn("The game could not be saved to the browser's storage:", error);
      paths.forEach(function (p) { data.dirty.add(p); });
      if (!data.retry) data.retry = setTimeout(function () { data.retry = 0; data.flushIfChanged(); }, 1000);
    };
    let transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite", { durability: "strict" });
    } catch (error) {
      failed(error);
      return;
    }
    const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    ++this.writing;
    let done = false;
    const finish = function (error) {
      if (done) return;
      done = true;
      --data.writing;
      if (error) failed(error); else ++data.saved;
    };
    transaction.oncomplete = function () { finish(null); };
    transaction.onerror = function (e) { e.preventDefault(); finish(transaction.error || "write failed"); };
    transaction.onabort = function () { finish(transaction.error || "write aborted"); };
    // Folders before their files; removals last, files before their folders.
    const removed = [];
    paths.forEach(function (path) {
      try { FS.stat(path); } catch (e) { removed.push(path); return; }
      IDBFS.loadLocalEntry(path, function (error, entry) {
        if (error) { removed.push(path); return; }
        store.put(entry, path);
      });
    });
    removed.reverse().forEach(function (path) { store.delete(path); });
    if (transaction.commit) transaction.commit();
  },
};

(function () {
  // Hidden or closed: the game gets one more frame for what it was given (a press released just
  // before), then everything changed goes to the browser's storage.
  const leave = function () {
    if (Module.mergeLeave) { try { Module.mergeLeave(); } catch (e) { console.error(e); } }
    if (Module.mergeData) Module.mergeData.flushIfChanged();
  };
  window.addEventListener("pagehide", leave);
  document.addEventListener("visibilitychange", function () { if (document.hidden) leave(); });
  window.addEventListener("beforeunload", function () { if (Module.mergeData) Module.mergeData.flushIfChanged(); });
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
