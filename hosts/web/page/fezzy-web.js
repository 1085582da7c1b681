// The page script of the web build: settings from the address, the persistent folder, the pack's progress
// bar, sound, the browser's back button, full screen, the service worker that keeps the game for offline
// play, and the test hook's promise-based face (window.fezzyTest).
"use strict";

(function () {
  const query = new URLSearchParams(location.search);
  const testMode = query.has("test");
  const kDataDir = "/data";  // the writable folder, kept in IndexedDB

  // Settings: ?seed=3&mute=1&frame=640x960&fit=crop&parental_gate=1&promo_url=...&ad_request=...
  // become the desktop's flags; ?settings=FILE (beside the page) is the settings file. The offer comes from
  // the page's own origin unless promo_url says otherwise.
  const switches = new Set(["mute", "parental_gate", "parental-gate"]);
  const args = [];
  let settingsFile = null;
  for (const [key, value] of query) {
    if (key === "test") continue;
    if (key === "settings") { settingsFile = value; continue; }
    const flag = key === "asset_dir" ? "--assets" : "--" + key.replace(/_/g, "-");
    if (switches.has(key)) {
      if (!/^(0|false|no|off)$/i.test(value)) args.push(flag);
    } else {
      args.push(flag, value);
    }
  }
  if (!query.has("promo_url") && /^https?:$/.test(location.protocol))
    args.push("--promo-url", location.origin + "/TolvanService.aspx");
  if (testMode) args.push("--test");

  const loading = document.getElementById("loading");
  const bar = document.getElementById("progress-bar");
  const text = document.getElementById("loading-text");
  if (testMode) document.body.classList.add("test");

  // --- Sound: Web Audio, started by the first gesture (a browser lets a context start only then: the end
  // of a tap, a click, a key; a finger coming down is none yet) ---
  // An effect asked for before the sound can start waits for it: a loop starts with the sound, a one-shot
  // asked for at most kLateEffectMs before plays from its start (the first tap's own click, asked for when
  // the finger came down), an older one is dropped, as it would have ended by then.
  const kLateEffectMs = 1000;
  class FezzyAudio {
    constructor() {
      this.Context = window.AudioContext || window.webkitAudioContext;
      this.ctx = null;
      this.buffers = new Map();   // path -> AudioBuffer, or a Promise while decoding
      this.effects = new Map();   // id -> {path, loop, volume, gain, source, offset, startedAt, paused, askedAt}
      this.music = null;          // {path, loop, source, offset, startedAt, state}
      this.musicGain = null;
      this.musicVolume = 1;
      this.effectsVolume = 1;
      this.preloads = new Set();  // decoded once there is a context
    }
    get running() { return !!this.ctx && this.ctx.state === "running"; }
    // Whether the page has had the gesture a context needs (where the browser says; else assumed).
    static mayStart() { return !navigator.userActivation || navigator.userActivation.hasBeenActive; }
    unlock() {
      if (!this.Context || this.running || !FezzyAudio.mayStart()) return;
      if (!this.ctx) {
        this.ctx = new this.Context();
        this.musicGain = this.ctx.createGain();
        this.musicGain.gain.value = this.musicVolume;
        this.musicGain.connect(this.ctx.destination);
        for (const path of this.preloads) this.load(path);
        this.preloads.clear();
        this.ctx.addEventListener("statechange", () => { if (this.running) this.started(); });
      }
      this.ctx.resume().then(() => { if (this.running) this.started(); }, () => {});
    }
    // The sound has started (or started again): the waiting music and effects begin.
    started() {
      if (this.music && this.music.state === "waiting") this.startMusic();
      for (const [id, e] of [...this.effects]) if (e.askedAt !== null && !e.paused) this.playWaiting(id, e);
    }
    // An effect asked for before the sound could start: played now, or dropped when it is too old.
    playWaiting(id, e) {
      if (this.expired(e)) { this.effects.delete(id); return; }
      e.askedAt = null;
      this.playLoaded(id, e);
    }
    load(path) {
      const have = this.buffers.get(path);
      if (have) return Promise.resolve(have);
      let bytes;
      try { bytes = Module.FS.readFile(path); } catch (e) {
        console.warn("AUDIO: cannot read " + path);
        return Promise.resolve(null);
      }
      const p = this.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
        .then((b) => { this.buffers.set(path, b); return b; },
              () => { console.warn("AUDIO: cannot decode " + path); this.buffers.delete(path); return null; });
      this.buffers.set(path, p);
      return p;
    }
    preload(path) { if (this.ctx) this.load(path); else this.preloads.add(path); }
    unload(path) {
      for (const [id, e] of this.effects) if (e.path === path) this.stopEffect(id);
      this.buffers.delete(path);
      this.preloads.delete(path);
    }
    source(buffer, loop, gain, offset) {
      const s = this.ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = loop;
      s.connect(gain);
      s.start(0, buffer.duration > 0 ? offset % buffer.duration : 0);
      return s;
    }
    // Music: one track; it waits for the first gesture when the context is still suspended.
    playMusic(path, loop) {
      if (!this.Context) return;
      this.stopMusic();
      this.music = { path, loop, source: null, offset: 0, startedAt: 0, state: this.running ? "starting" : "waiting" };
      if (this.running) this.startMusic();
    }
    startMusic() {
      const m = this.music;
      if (!m) return;
      m.state = "starting";
      this.load(m.path).then((b) => {
        if (this.music !== m || m.state !== "starting" || !b) return;
        m.source = this.source(b, m.loop, this.musicGain, m.offset);
        m.startedAt = this.ctx.currentTime - m.offset;
        m.state = "playing";
        m.source.onended = () => { if (this.music === m && m.state === "playing" && !m.loop) m.state = "ended"; };
      });
    }
    stopMusic() {
      if (this.music && this.music.source) { try { this.music.source.stop(); } catch (e) {} }
      this.music = null;
    }
    pauseMusic() {
      const m = this.music;
      if (!m) return;
      if (m.state === "playing") {
        m.offset = this.ctx.currentTime - m.startedAt;
        try { m.source.stop(); } catch (e) {}
        m.source = null;
      }
      if (m.state === "playing" || m.state === "starting" || m.state === "waiting") m.state = "paused";
    }
    resumeMusic() {
      if (this.music && this.music.state === "paused") {
        if (this.running) this.startMusic(); else this.music.state = "waiting";
      }
    }
    rewindMusic() {
      const m = this.music;
      if (!m) return;
      const state = m.state;
      this.pauseMusic();
      m.offset = 0;
      if (state === "playing" || state === "starting") this.startMusic(); else m.state = state;
    }
    isMusicPlaying() { return !!this.music && (this.music.state === "playing" || this.music.state === "starting"); }
    // What the speakers really give: "playing" only while the track sounds, "waiting" for the first
    // gesture, "starting" while it decodes, "paused", "ended" or "none".
    musicState() {
      const m = this.music;
      if (!m) return { file: "", loop: false, state: "none" };
      const state = m.state === "playing" && !this.running ? "waiting" : m.state;
      return { file: m.path, loop: m.loop, state };
    }
    setMusicVolume(v) {
      this.musicVolume = v;
      if (this.musicGain) this.musicGain.gain.value = v;
    }
    // Effects: each its own gain, so a spared one keeps its volume.
    playEffect(id, path, loop) {
      if (!this.Context) return;
      const e = { path, loop, volume: this.effectsVolume, gain: null, source: null, offset: 0, startedAt: 0,
        paused: false, askedAt: this.running ? null : performance.now() };
      if (e.askedAt !== null) for (const [old, w] of [...this.effects]) if (this.expired(w)) this.effects.delete(old);
      this.effects.set(id, e);
      if (e.askedAt === null) this.playLoaded(id, e);
    }
    // An effect still asked for before the sound could start, and too long ago to be played now.
    expired(e) { return e.askedAt !== null && !e.loop && performance.now() - e.askedAt > kLateEffectMs; }
    playLoaded(id, e) {
      this.load(e.path).then((b) => {
        if (this.effects.get(id) !== e || !b || e.paused) return;
        this.startEffect(id, e, b);
      });
    }
    startEffect(id, e, b) {
      if (!e.gain) {
        e.gain = this.ctx.createGain();
        e.gain.gain.value = e.volume;
        e.gain.connect(this.ctx.destination);
      }
      e.source = this.source(b, e.loop, e.gain, e.offset);
      e.startedAt = this.ctx.currentTime - e.offset;
      e.source.onended = () => {
        if (this.effects.get(id) === e && !e.paused) { e.gain.disconnect(); this.effects.delete(id); }
      };
    }
    pauseEffect(id) {
      const e = this.effects.get(id);
      if (!e || e.paused) return;
      e.paused = true;
      if (e.source) {
        e.offset = this.ctx.currentTime - e.startedAt;
        try { e.source.stop(); } catch (x) {}
        e.source = null;
      }
    }
    resumeEffect(id) {
      const e = this.effects.get(id);
      if (!e || !e.paused) return;
      e.paused = false;
      if (e.askedAt !== null) { if (this.running) this.playWaiting(id, e); return; }
      if (!e.source) this.playLoaded(id, e);
    }
    stopEffect(id) {
      const e = this.effects.get(id);
      if (!e) return;
      this.effects.delete(id);
      if (e.source) { try { e.source.stop(); } catch (x) {} }
      if (e.gain) e.gain.disconnect();
    }
    isEffectPlaying(id) {
      const e = this.effects.get(id);
      if (e && this.expired(e)) { this.effects.delete(id); return false; }
      return !!e && !e.paused;
    }
    pauseAllEffects() { for (const id of [...this.effects.keys()]) this.pauseEffect(id); }
    resumeAllEffects() { for (const id of [...this.effects.keys()]) this.resumeEffect(id); }
    stopAllEffects() { for (const id of [...this.effects.keys()]) this.stopEffect(id); }
    setEffectsVolume(v, spared) {
      this.effectsVolume = v;
      const keep = new Set(spared);
      for (const [id, e] of this.effects) {
        if (keep.has(id)) continue;
        e.volume = v;
        if (e.gain) e.gain.gain.value = v;
      }
    }
    stopAll() { this.stopMusic(); this.stopAllEffects(); }
  }

  // --- The pack in two parts: fezzy.data (the title's files) before main runs, fezzy-more.data (the rest)
  // fetched once the game runs. Play waits for the rest (the game asks the host), and while it waits the
  // loading screen shows how far the rest has come. ---
  let restRequested = false, restHere = false, restResolve;
  const rest = new Promise((res) => { restResolve = res; });
  function fetchRest() {
    if (restRequested) return;
    restRequested = true;
    const script = document.createElement("script");
    script.src = "fezzy-more.js";
    script.onerror = () => {
      console.error("WEB: the rest of the game could not be loaded");
      text.textContent = "The rest of the game could not be loaded. Check the connection and reload the page.";
    };
    document.body.appendChild(script);
  }
  function restArrived() {
    restHere = true;
    if (Module._fezzy_pack_arrived) Module._fezzy_pack_arrived();
    if (window.fezzyTest.firstFrameMs !== null) loading.classList.add("done");
    restResolve();
  }

  // --- Test hook ---
  let readyResolve, readyReject;
  const ready = new Promise((res, rej) => { readyResolve = res; readyReject = rej; });
  window.fezzyTest = {
    ready,
    // Runs a headless script; resolves {ok, error}.
    run(script) {
      return new Promise((resolve) => {
        let code = Module.ccall("fezzy_test_run", "number", ["string"], [script]);
        const step = () => {
          if (code === 1) { setTimeout(() => { code = Module.ccall("fezzy_test_run", "number", ["number"], [0]); step(); }, 10); return; }
          resolve(code === 0 ? { ok: true, error: "" } : { ok: false, error: Module.ccall("fezzy_test_error", "string", [], []) });
        };
        step();
      });
    },
    // A file of the page's file system as base64 (shots and dumps land in /out).
    readFile(path) {
      const bytes = Module.FS.readFile(path);
      let s = "";
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(s);
    },
    firstFrameMs: null,
    // Design units to CSS pixels of the canvas (real-time page), {x, y}.
    designToCss(x, y) {
      const [cx, cy] = Module.ccall("fezzy_design_to_css", "string", ["number", "number"], [x, y]).split(" ").map(Number);
      return { x: cx, y: cy };
    },
    // The running game's state (the headless runner's dump), in either mode.
    state() { return JSON.parse(Module.ccall("fezzy_state", "string", [], [])); },
    loseContext() {
      const ext = document.getElementById("canvas").getContext("webgl").getExtension("WEBGL_lose_context");
      ext.loseContext();
      setTimeout(() => ext.restoreContext(), 100);
    },
  };

  // --- The module ---
  window.Module = {
    arguments: args,
    canvas: document.getElementById("canvas"),
    // The engine's log lines, each at its own level; information is for developers (the console's debug
    // level, "Verbose" in Chromium), as is anything the program prints.
    print: (line) => console.debug(line),
    printErr: (line) => {
      if (/^\[error\]/.test(line)) console.error(line);
      else if (/^\[warning\]/.test(line)) console.warn(line);
      else console.debug(line);
    },
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir("/out");
      // The writable folder persists in IndexedDB; main runs once its contents are back.
      FS.mkdir(kDataDir);
      FS.mount(IDBFS, {}, kDataDir);
      Module.addRunDependency("fezzy-data");
      FS.syncfs(true, (err) => {
        if (err) console.warn("WEB: the saved folder could not be read back: " + err);
        watchSavedFolder(FS);
        Module.removeRunDependency("fezzy-data");
      });
      if (settingsFile) {
        Module.addRunDependency("fezzy-settings");
        fetch(settingsFile).then((r) => (r.ok ? r.text() : Promise.reject(r.status))).then((t) => {
          FS.writeFile("/settings.json", t);
          Module.arguments.push("--settings", "/settings.json");
        }, (why) => console.error("WEB: cannot read the settings file " + settingsFile + ": " + why))
          .finally(() => Module.removeRunDependency("fezzy-settings"));
      }
    }],
    setStatus(status) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status);
      if (m) {
        const pct = Math.min(100, (100 * Number(m[1])) / Math.max(1, Number(m[2])));
        bar.style.width = pct.toFixed(1) + "%";
        text.textContent = "Loading… " + Math.round(pct) + " %";
      } else if (status) {
        text.textContent = status;
      }
    },
    onRuntimeInitialized() {
      if (testMode) return;
      Module.fezzyAudio = new FezzyAudio();
      // A tap on the loading screen already was the gesture: the title's voice is heard.
      Module.fezzyAudio.unlock();
    },
    // The music the speakers give, as JSON (the real-time page's state dump).
    fezzyMusicState() {
      const none = { file: "", loop: false, state: "none" };
      return JSON.stringify(Module.fezzyAudio ? Module.fezzyAudio.musicState() : none);
    },
    onFirstFrame() {
      // Since the navigation started (the page's time origin).
      window.fezzyTest.firstFrameMs = performance.now();
      loading.classList.add("done");
      console.debug("WEB: first frame after " + window.fezzyTest.firstFrameMs.toFixed(0) + " ms");
      keepOffline();
    },
    showError(message) {
      bar.style.width = "0";
      text.textContent = message;
    },
    onAbort(what) { readyReject(new Error("aborted: " + what)); },
    // The rest of the pack is in once its loader has no dependency left.
    monitorRunDependencies(left) {
      if (restRequested && !restHere && left === 0) restArrived();
    },
    // Whether the host should hold play for the rest of the pack.
    fezzyRestPending() { return !restHere; },
    // Play waits for the rest: the loading screen again, with the rest's progress.
    fezzyShowPackWait() {
      if (restHere) return;
      text.textContent = "Loading…";
      loading.classList.remove("done");
    },
  };

  // The game is ready for the test hook's scripts once the whole pack is in.
  Module.postRun = [function () {
    fetchRest();
    if (testMode) {
      loading.classList.add("done");
      window.fezzyTest.firstFrameMs = performance.now();
      keepOffline();
    }
    rest.then(() => readyResolve());
  }];

  // The saved folder goes back to IndexedDB. Every file the game puts in place (a kept drawing is written
  // under a temporary name and renamed over the old one) or removes is stored on its own in one
  // transaction, made in the same task, right after the change; so is whatever changed when the page goes
  // to the background, where the game keeps the drawing in hand. A whole comparison of the folder with the
  // database (several round trips) still runs every few seconds and in the background, for anything else.
  // A page being unloaded (a reload, a closed tab) finishes no transaction, so what is stored while the
  // page is hidden is also written to localStorage, which survives it, as a journal: the next start puts
  // the journal's files back in the folder and stores them, and the journal goes once a store completed.
  const kJournal = "fezzy-saved-folder-journal";
  const changed = new Set();
  let storeQueued = false;
  let replayedJournal = null;  // the id of the journal put back at the start, until it is stored
  const underDataDir = (p) => typeof p === "string" && (p === kDataDir || p.startsWith(kDataDir + "/"));
  function noteChanged(...paths) {
    for (const p of paths) if (underDataDir(p)) changed.add(p);
    if (changed.size && !storeQueued) { storeQueued = true; setTimeout(storeChanged, 0); }
  }
  function watchSavedFolder(FS) {
    for (const name of ["rename", "unlink", "rmdir", "mkdir"]) {
      const op = FS[name];
      FS[name] = function (...args) {
        const result = op.apply(this, args);
        noteChanged(...args.slice(0, name === "rename" ? 2 : 1));
        return result;
      };
    }
    replayJournal(FS);
  }
  // The journal: {id, entries: {path: {t: modification time in ms, dir: true} or {t, data: base64} or null
  // for a path that is gone}}.
  function readJournal() {
    try { return JSON.parse(localStorage.getItem(kJournal) || "null"); } catch (e) { return null; }
  }
  function writeJournal(paths) {
    const FS = Module.FS;
    const entries = (readJournal() || {}).entries || {};
    for (const path of paths) {
      let entry = null;
      try {
        const stat = FS.stat(path);
        if (FS.isDir(stat.mode)) entry = { t: stat.mtime.getTime(), dir: true };
        else if (FS.isFile(stat.mode)) {
          const bytes = FS.readFile(path);
          let text = "";
          for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          entry = { t: stat.mtime.getTime(), data: btoa(text) };
        }
      } catch (e) { /* gone */ }
      entries[path] = entry;
    }
    const id = `${Date.now()}-${Math.random()}`;
    try {
      localStorage.setItem(kJournal, JSON.stringify({ id, entries }));
      return id;
    } catch (e) {
      console.debug("WEB: no room for the saved folder's journal: " + e);
      return null;
    }
  }
  function dropJournal(id) {
    const journal = readJournal();
    if (id !== null && journal && journal.id === id) localStorage.removeItem(kJournal);
  }
  // What a page left in the journal back into the folder, where it is newer than what the folder has.
  function replayJournal(FS) {
    const journal = readJournal();
    if (!journal || !journal.entries || testMode) return;
    for (const path of Object.keys(journal.entries).sort()) {
      const entry = journal.entries[path];
      if (!underDataDir(path)) continue;
      try {
        let have = null;
        try { have = FS.stat(path); } catch (e) { /* not there */ }
        if (!entry) {
          if (have && FS.isFile(have.mode)) FS.unlink(path);
          continue;
        }
        if (have && have.mtime.getTime() >= entry.t) continue;
        if (entry.dir) { FS.mkdirTree(path); continue; }
        FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
        FS.writeFile(path, Uint8Array.from(atob(entry.data), (c) => c.charCodeAt(0)));
        FS.utime(path, entry.t, entry.t);
        noteChanged(path);
      } catch (e) {
        console.warn("WEB: the saved folder's journal could not be put back for " + path + ": " + e);
      }
    }
    replayedJournal = journal.id;
    console.debug("WEB: the saved folder's journal put back");
    if (!changed.size) dropJournal(replayedJournal);
  }
  // The changed paths into the database in one transaction: present ones stored, gone ones deleted.
  function storeChanged() {
    storeQueued = false;
    if (!changed.size || testMode) return;
    const db = typeof IDBFS !== "undefined" && IDBFS.dbs[kDataDir];
    if (!db) { Module.fezzySync(); return; }  // the first comparison opens the database
    const paths = [...changed].sort();
    changed.clear();
    const journal = document.visibilityState === "hidden" ? writeJournal(paths) : null;
    const replayed = replayedJournal;
    replayedJournal = null;
    let transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
    } catch (e) {
      console.warn("WEB: the saved folder could not be stored: " + e);
      return;
    }
    transaction.onerror = (e) => { e.preventDefault(); console.warn("WEB: the saved folder could not be stored: " + transaction.error); };
    transaction.oncomplete = () => { dropJournal(journal); dropJournal(replayed); };
    const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    const ignore = () => {};
    for (const path of paths) {
      IDBFS.loadLocalEntry(path, (err, entry) => {
        if (err) IDBFS.removeRemoteEntry(store, path, ignore);
        else IDBFS.storeRemoteEntry(store, path, entry, ignore);
      });
    }
    if (transaction.commit) transaction.commit();
  }
  let syncing = false;
  Module.fezzySync = function () {
    if (!Module.FS || testMode) return;
    storeChanged();
    if (syncing) return;
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("WEB: the saved folder could not be stored: " + err);
    });
  };
  setInterval(() => Module.fezzySync(), 5000);
  addEventListener("pagehide", () => Module.fezzySync());

  // A long press opens no menu anywhere on the page.
  addEventListener("contextmenu", (e) => e.preventDefault());

  // Sound may start only after a gesture: a tap's end, a click, a key.
  for (const type of ["pointerdown", "pointerup", "touchend", "keydown"])
    addEventListener(type, () => { if (Module.fezzyAudio) Module.fezzyAudio.unlock(); }, { capture: true });

  // The browser's back button is the game's back key: one history entry of our own, put back each time
  // and after a gesture when it is gone. On the title the back button leaves the page, as it leaves an
  // app from its first screen.
  if (!testMode) {
    const ownEntry = () => { if (!history.state || !history.state.fezzy) history.pushState({ fezzy: true }, ""); };
    ownEntry();
    for (const type of ["pointerdown", "keydown"]) addEventListener(type, ownEntry, { capture: true });
    addEventListener("popstate", () => {
      if (!Module._fezzy_back || Module._fezzy_back()) ownEntry();
      else history.back();
    });
  }

  // Full screen: the loading screen's control, and on a phone or tablet the first touch, where the browser
  // allows it and the game is not already an installed app of its own window.
  const fullscreenButton = document.getElementById("fullscreen");
  const canFullscreen = () => !testMode && document.fullscreenEnabled && !document.fullscreenElement &&
    matchMedia("(display-mode: browser)").matches;
  const goFullscreen = () => {
    if (!canFullscreen()) return;
    document.documentElement.requestFullscreen({ navigationUI: "hide" }).catch(
      (why) => console.debug("WEB: no full screen: " + why));
  };
  if (fullscreenButton) {
    if (canFullscreen()) fullscreenButton.hidden = false;
    fullscreenButton.addEventListener("click", goFullscreen);
  }
  let firstTouch = true;
  addEventListener("pointerup", (e) => {
    if (!firstTouch || e.pointerType !== "touch") return;
    firstTouch = false;
    goFullscreen();
  }, { capture: true });

  // The service worker keeps every file of this build, so the game starts with the network off. It is
  // registered once the game runs: its copies then come from the browser's cache, not a second download.
  function keepOffline() {
    if (!("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register("sw.js").catch((why) => console.warn("WEB: no offline copy: " + why));
  }
})();
