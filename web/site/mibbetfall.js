// The page's side of the browser game: it reads the settings, decodes the sounds, keeps the
// high-score table in the page's storage, hands pointer and keys to the game, and sleeps until
// the game's next due moment. Everything the game decides happens in the WebAssembly module.
"use strict";

const Mibbetfall = (() => {
  const WIDTH = 903, HEIGHT = 717;
  const TABLE_KEY = "mibbetfall/hs.bmp";
  const POST_TIMEOUT_MS = 5000;
  const canvas = document.getElementById("game");
  // The frame is opaque, so nothing behind the canvas is drawn; desynchronized hands each changed
  // frame straight to the display rather than through the page's own compositing, which costs the
  // renderer more than the game's own tick.
  const context = canvas.getContext("2d", {alpha: false, desynchronized: true});
  const audio = new (window.AudioContext || window.webkitAudioContext)();
  const buffers = new Map();  // sound path -> decoded AudioBuffer
  // The effects and the music each sound through a loudness of their own, set from the settings.
  const effectOut = audio.createGain(), musicOut = audio.createGain();
  effectOut.connect(audio.destination);
  musicOut.connect(audio.destination);
  function setVolume(output, percent) { output.gain.value = Math.min(Math.max(percent, 0), 100) / 100; }
  let startMs = 0, wakeTimer = null, started = false;

  // ---- Sound: one effect voice, as on the desktop ----
  let voice = null;
  function playSound(path, onlyIfIdle) {
    const buffer = buffers.get(path);
    if (!buffer) return;
    if (voice && onlyIfIdle) return;
    stopSound();
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(effectOut);
    source.onended = () => { if (voice === source) voice = null; };
    voice = source;
    source.start();
  }
  function stopSound() {
    if (!voice) return;
    const playing = voice;
    voice = null;
    playing.stop();
  }

  // ---- Music: one track owns the output; a track that does not own it never silences it ----
  const music = (() => {
    const tracks = new Map();  // id -> {buffer}
    let owner = null, source = null, startedAt = 0, pausedAt = null;
    function stopSource() {
      if (!source) return;
      source.onended = null;
      source.stop();
      source = null;
    }
    function startFrom(offsetSeconds) {
      stopSource();
      source = audio.createBufferSource();
      source.buffer = tracks.get(owner).buffer;
      source.connect(musicOut);
      source.onended = () => { source = null; owner = null; pausedAt = null; };
      startedAt = audio.currentTime - offsetSeconds;
      pausedAt = null;
      source.start(0, offsetSeconds);
    }
    return {
      open(id, path) {
        const buffer = buffers.get(path);
        if (buffer) tracks.set(id, {buffer});
        return buffer ? 1 : 0;
      },
      run(id) {
        if (!tracks.has(id)) return 0;
        if (owner === id && pausedAt !== null) { startFrom(pausedAt); return 0; }
        if (owner === id && source) return 0;
        owner = id;
        startFrom(0);
        return 1;
      },
      pause(id) {
        if (owner !== id || !source) return;
        pausedAt = audio.currentTime - startedAt;
        stopSource();
      },
      halt(id) {
        if (owner !== id) return;
        stopSource();
        owner = null;
        pausedAt = null;
      },
      seekToStart(id) {
        if (owner !== id) return;
        if (pausedAt !== null) pausedAt = 0;
        else if (source) startFrom(0);
      },
      durationMs(id) { return tracks.has(id) ? Math.floor(tracks.get(id).buffer.duration * 1000) : 0; },
      positionMs(id) {
        if (owner !== id) return 0;
        const seconds = pausedAt !== null ? pausedAt : audio.currentTime - startedAt;
        return Math.max(0, Math.floor(seconds * 1000));
      },
      forget(id) {
        this.halt(id);
        tracks.delete(id);
      },
    };
  })();

  // ---- The post and the upload: sent to the page's own server, never waited for by the game,
  // one after another in the order the game made them ----
  let lastRequest = Promise.resolve();
  function send(url, init) {
    const path = url.replace(/^http:\/\/[^/]*/, "");
    lastRequest = lastRequest.then(() => {
      const abort = new AbortController();
      const timer = setTimeout(() => abort.abort(), POST_TIMEOUT_MS);
      return fetch(path, {...init, signal: abort.signal, cache: "no-store"}).catch(() => {}).finally(() => clearTimeout(timer));
    });
  }
  function post(url) { send(url, {}); }
  function upload(url, body, contentType) {
    send(url, {method: "POST", body, headers: {"Content-Type": contentType}});
  }

  // ---- System text through a canvas: coverage in the alpha of RGBA rows on the module's heap ----
  const textCanvas = document.createElement("canvas");
  function renderText(text, pixelHeight, bold, sizeOut) {
    const pen = textCanvas.getContext("2d", {willReadFrequently: true});
    const font = (bold ? "bold " : "") + pixelHeight + "px 'DejaVu Sans', Verdana, sans-serif";
    pen.font = font;
    const width = Math.ceil(pen.measureText(text).width), height = Math.ceil(pixelHeight * 1.25);
    if (width < 1) return 0;
    textCanvas.width = width;
    textCanvas.height = height;
    pen.font = font;
    pen.textBaseline = "top";
    pen.fillStyle = "#000";
    pen.fillText(text, 0, 0);
    const pixels = pen.getImageData(0, 0, width, height).data;
    const at = Module._malloc(pixels.length);
    Module.HEAPU8.set(pixels, at);
    Module.HEAP32[sizeOut >> 2] = width;
    Module.HEAP32[(sizeOut >> 2) + 1] = height;
    return at;
  }

  // ---- The frame: the game hands over the changed rectangle as RGBA bytes ----
  function showRect(rgba, left, top, width, height) {
    const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), left, top);
  }

  // ---- The high-score table lives in the page's storage ----
  function keepHighScores(path) {
    try {
      const bytes = Module.FS.readFile(path);
      localStorage.setItem(TABLE_KEY, btoa(String.fromCharCode.apply(null, bytes)));
    } catch (e) { /* a full or refused storage keeps the table for this visit only */ }
  }
  function restoreHighScores() {
    const kept = localStorage.getItem(TABLE_KEY);
    if (!kept) return;
    const bytes = Uint8Array.from(atob(kept), c => c.charCodeAt(0));
    Module.FS.writeFile("/Assets/hs.bmp", bytes);
  }

  // ---- Time: the game is called when its next moment is due, and on input ----
  function now() { return performance.now() - startMs; }
  function schedule(delayMs) {
    if (wakeTimer !== null) clearTimeout(wakeTimer);
    wakeTimer = delayMs < 0 ? null : setTimeout(wake, delayMs);
  }
  function wake() {
    wakeTimer = null;
    schedule(Module._mf_advance(now()));
  }
  function input(kind, x, y, button, key) {
    if (!started) return;
    Module._mf_advance(now());
    Module._mf_input(kind, x, y, button, key);
    schedule(Module._mf_advance(now()));
  }
  function focusChanged(focused) {
    if (!started) return;
    Module._mf_advance(now());
    Module._mf_focus(focused);
    schedule(Module._mf_advance(now()));
  }

  // ---- Pointer and keys, in window pixels and the game's key codes ----
  function pointerAt(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * WIDTH / box.width),
            Math.floor((event.clientY - box.top) * HEIGHT / box.height)];
  }
  const BUTTONS = {0: 0, 1: 2, 2: 1};
  function listen() {
    canvas.addEventListener("mousemove", e => input(0, ...pointerAt(e), 0, 0));
    canvas.addEventListener("mousedown", e => {
      audio.resume();  // browsers let sound start only after the player's first gesture
      canvas.focus();
      input(1, ...pointerAt(e), BUTTONS[e.button] ?? 0, 0);
    });
    canvas.addEventListener("mouseup", e => input(2, ...pointerAt(e), BUTTONS[e.button] ?? 0, 0));
    canvas.addEventListener("contextmenu", e => e.preventDefault());
    addEventListener("blur", () => focusChanged(0));
    addEventListener("focus", () => focusChanged(1));
    const named = {Escape: 27, Enter: 13, Backspace: 8};
    window.addEventListener("keydown", e => {
      audio.resume();
      const code = named[e.key] ?? (e.key.length === 1 && e.key.charCodeAt(0) < 127 ? e.key.charCodeAt(0) : 0);
      if (!code || e.ctrlKey || e.metaKey || e.altKey) return;
      e.preventDefault();
      input(3, 0, 0, 0, code);
    });
    window.addEventListener("keyup", e => { if (e.key === "Backspace") input(4, 0, 0, 0, 8); });
  }

  // ---- Crisp pixels: each game pixel as a whole number of screen pixels, as many as fit ----
  // Counted in the screen's own pixels: on a dense screen or a zoomed page a whole number of CSS
  // pixels can still split a game pixel unevenly. Where the whole number would leave more than a
  // quarter of the room unused (a dense screen a little short of two), a page of at least the
  // game's size keeps a whole number of page pixels; a smaller page shrinks the frame smoothly
  // to fill it rather than cut it off or show it at half the size.
  function fit() {
    const controls = document.getElementById("replay");
    const room = innerHeight - (controls.hidden ? 0 : controls.offsetHeight);
    const pageFits = Math.min(innerWidth / WIDTH, room / HEIGHT), fits = pageFits * devicePixelRatio;
    const whole = Math.floor(fits);
    const shrunk = whole / fits < 0.75 && pageFits < 1;
    const scale = shrunk ? pageFits : whole / fits >= 0.75 ? whole / devicePixelRatio : Math.floor(pageFits);
    canvas.style.width = WIDTH * scale + "px";
    canvas.style.height = HEIGHT * scale + "px";
    canvas.classList.toggle("shrunk", shrunk);
  }

  // ---- Start: settings, sounds, the stored table, then the game ----
  async function readSettings() {
    const text = await fetch("settings.ini", {cache: "no-store"}).then(r => (r.ok ? r.text() : ""), () => "");
    const parsed = ini.parse(text);
    const section = Object.keys(parsed).find(name => name.toLowerCase() === "settings");
    const pairs = section ? Object.entries(parsed[section]) : [];
    return pairs.map(([key, value]) => [key.toLowerCase(), String(value)]);
  }
  async function decodeSounds() {
    const names = Module.FS.readdir("/Assets").filter(name => /\.(wav|mp3)$/i.test(name));
    await Promise.all(names.map(async name => {
      const path = "/Assets/" + name;
      const bytes = Module.FS.readFile(path);
      try {
        buffers.set(path, await audio.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length)));
      } catch (e) { /* a sound the browser cannot decode stays silent */ }
    }));
  }
  async function start() {
    api.settings = await readSettings();
    await decodeSounds();
    restoreHighScores();
    const asked = new URLSearchParams(location.search);
    startMs = performance.now();
    if (asked.has("replay")) {
      if (!await watch(asked.get("replay"))) return;
    } else {
      listen();
      begin(asked);
      started = true;
    }
    document.getElementById("status").remove();
    canvas.focus();
    wake();
    api.ready = true;
  }

  // ?seed=N&date=YYYY-MM-DD give a run its seed and date, as the simulator's options do; ?daily
  // plays the day's challenge, the world of the present day in UTC, the same for every player.
  function begin(asked) {
    if (asked.has("daily")) {
      const day = new Date();
      Module._mf_start_daily(day.getUTCFullYear(), day.getUTCMonth() + 1, day.getUTCDate());
      return;
    }
    const date = /^(\d{4})-(\d{2})-(\d{2})$/.exec(asked.get("date") || "");
    const today = date ? new Date(+date[1], +date[2] - 1, +date[3]) : new Date();
    const seed = /^\d+$/.test(asked.get("seed") || "") ? Number(asked.get("seed")) >>> 0
                                                       : Math.floor(Math.random() * 4294967296) >>> 0;
    Module._mf_start(seed, today.getFullYear(), today.getMonth() + 1, today.getDate());
  }

  // ---- Watching a recorded game: ?replay=ID, from the score server ----
  // The text as a C string on the module's heap; the caller frees it.
  function cString(text) {
    const bytes = new TextEncoder().encode(text);
    const at = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
    return at;
  }
  function clock(ms) {
    const seconds = Math.floor(ms / 1000);
    return Math.floor(seconds / 60) + ":" + String(seconds % 60).padStart(2, "0");
  }
  async function watch(id) {
    const status = document.getElementById("status");
    const reply = /^\d+$/.test(id) ? await fetch("/recordings/" + id, {cache: "no-store"}).catch(() => null) : null;
    const text = reply && reply.ok ? await reply.text() : "";
    const copy = text ? cString(text) : 0;
    const playable = copy && Module._mf_replay(copy, now());
    if (copy) Module._free(copy);
    if (!playable) {
      status.textContent = "This recording cannot be played here.";
      return false;
    }
    const controls = document.getElementById("replay");
    const bar = document.getElementById("timebar"), shown = document.getElementById("time");
    const length = Module._mf_replay_length();
    bar.max = length;
    controls.hidden = false;
    fit();
    let speed = 1;
    const mark = () => {
      for (const button of controls.querySelectorAll("button[data-speed]"))
        button.classList.toggle("on", Number(button.dataset.speed) === speed);
    };
    for (const button of controls.querySelectorAll("button[data-speed]"))
      button.addEventListener("click", () => {
        speed = Number(button.dataset.speed);
        Module._mf_replay_speed(now(), speed);
        mark();
        wake();
      });
    bar.addEventListener("input", () => {
      Module._mf_replay_seek(now(), Number(bar.value));
      wake();
    });
    const follow = () => {
      const at = Module._mf_replay_position();
      if (document.activeElement !== bar) bar.value = at;
      shown.textContent = clock(at) + " / " + clock(length);
      requestAnimationFrame(follow);
    };
    mark();
    follow();
    api.replay = {seek: ms => { Module._mf_replay_seek(now(), ms); wake(); },
                  speed: s => { speed = s; Module._mf_replay_speed(now(), s); mark(); wake(); },
                  position: () => Module._mf_replay_position(), length};
    return true;
  }

  // Fitted from the first moment, so the page never shows a cut-off frame while it loads.
  fit();
  addEventListener("resize", fit);

  const api = {playSound, stopSound, music, post, upload, renderText, showRect, keepHighScores, settings: [], ready: false,
               effectVolume: percent => setVolume(effectOut, percent), musicVolume: percent => setVolume(musicOut, percent),
               audio, start, replay: null};
  return api;
})();

var Module = {
  canvas: document.getElementById("game"),
  noExitRuntime: true,
  onRuntimeInitialized: () => { Mibbetfall.start(); },
};
