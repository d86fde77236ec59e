// The page's side of the game, run before it starts (emscripten's --pre-js): the canvas and the
// command line, the loading bar, the save lock (Web Locks) and the save in the browser's storage
// (IndexedDB through IDBFS), written back after committed frames, and the messages the page shows.
(function () {
  'use strict';
  const kSaveDir = '/save';
  const kSyncEveryMs = 500;  // at most this long between a committed frame and its write-back
  const $ = id => document.getElementById(id);
  const page = (window.keldron = { started: performance.now(), firstFrameAt: 0, frames: 0, saveWrites: 0 });
  const lines = [];

  function show(title, text) {
    $('loading').style.display = 'none';
    $('message-title').textContent = title;
    $('message-text').textContent = text || '';
    $('message').style.display = 'flex';
    page.message = title + (text ? '\n' + text : '');
  }

  // The command line: the save in the browser's storage, the canvas's size in CSS pixels (the
  // window draws at the screen's density), and the level named in the address (?level=NAME.json).
  Module.keldronPage = true;  // the program hands its frames to the browser (platform/web/page.h)
  Module.canvas = $('canvas');
  const box = Module.canvas.getBoundingClientRect();
  Module.arguments = ['--save', kSaveDir + '/keldron.db',
                      '--size', Math.max(1, Math.round(box.width)) + 'x' + Math.max(1, Math.round(box.height))];
  // (The page's files are its own, in memory: a name that leads elsewhere finds nothing there.)
  const level = new URLSearchParams(location.search).get('level');
  if (level !== null) Module.arguments.push('--scene', 'assets/levels/' + level);

  Module.print = text => { console.log(text); };
  Module.printErr = text => {
    console.warn(text);
    lines.push(text);
    if (lines.length > 40) lines.shift();
  };
  Module.setStatus = text => {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) $('bar').style.width = Math.min(100, (100 * Number(m[1])) / Math.max(1, Number(m[2]))) + '%';
    if (text) $('status').textContent = text.replace(/\s*\(.*\)$/, '');
  };
  Module.onAbort = what => show('Keldron stopped', String(what));

  // The save lock: one page at a time plays on the save. Held for as long as this page lives.
  function takeLock() {
    if (!navigator.locks) {
      console.warn('save: this browser has no Web Locks: a second tab is not refused');
      return Promise.resolve(true);
    }
    return new Promise(resolve => {
      navigator.locks.request('keldron-save', { ifAvailable: true }, lock => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;
      });
    });
  }

  // The save folder: loaded from IndexedDB before the game starts; written back (only what
  // changed, in one IndexedDB transaction) at most kSyncEveryMs after a committed frame, and at
  // once when the page is hidden or closed. A save that could not be loaded is never written back.
  let writable = false, syncing = false, again = false, lastStamp = '', lastSyncAt = 0;
  function stamp() {
    try {
      return FS.readdir(kSaveDir).filter(n => n !== '.' && n !== '..')
        .map(n => n + ':' + FS.stat(kSaveDir + '/' + n).mtime.getTime()).join(',');
    } catch (e) {
      return '';
    }
  }
  let waiting = [];  // resolved once what the save folder holds now is in IndexedDB
  function settle() {
    if (syncing || again) return;
    const done = waiting;
    waiting = [];
    done.forEach(resolve => resolve());
  }
  function writeBack() {
    if (!writable) return settle();
    if (syncing) {
      again = true;
      return;
    }
    const now = stamp();
    if (now === lastStamp) return settle();
    syncing = true;
    lastSyncAt = performance.now();
    FS.syncfs(false, err => {
      syncing = false;
      if (err) console.warn('save: cannot write to the browser\'s storage: ' + err);
      else {
        lastStamp = now;
        page.saveWrites++;
      }
      if (again) {
        again = false;
        writeBack();
      } else settle();
    });
  }
  // Commits the game's save and resolves once it is in IndexedDB (tests; the page's leaving).
  page.flush = () => new Promise(resolve => {
    if (Module._keldron_commit) Module._keldron_commit();
    waiting.push(resolve);
    writeBack();
  });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    addRunDependency('keldron-save');
    takeLock().then(held => {
      if (!held) {
        page.refused = true;
        show('Keldron is already open in another tab or window.', 'Close it to play here: one page at a time plays on the saved game.');
        return;  // the game never starts here
      }
      FS.mkdir(kSaveDir);
      FS.mount(IDBFS, {}, kSaveDir);
      FS.syncfs(true, err => {
        if (err) console.warn('save: cannot read the browser\'s storage (' + err + '): playing without saving');
        writable = !err;
        lastStamp = stamp();
        removeRunDependency('keldron-save');
      });
    });
  });

  Module.keldronFrameDone = () => {
    page.frames++;
    if (!page.firstFrameAt) {
      page.firstFrameAt = performance.now();
      $('loading').style.display = 'none';
    }
    if (performance.now() - lastSyncAt >= kSyncEveryMs) writeBack();
  };
  Module.keldronOver = code => {
    writeBack();
    if (code !== 0) {
      const said = lines.filter(l => /^keldron: /.test(l) && !/^keldron: ran \d+ frames/.test(l));
      show(page.frames ? 'Keldron stopped.' : 'Keldron could not start this level.',
           (said.length ? said : lines.slice(-5)).join('\n'));
    }
  };
  page.readout = () => JSON.parse(UTF8ToString(Module._keldron_readout()));

  // Hidden: the frames stop (no animation frames come) and the save is written at once.
  function leave() {
    if (Module._keldron_commit && writable) {
      Module._keldron_commit();
      writeBack();
    }
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') leave();
    if (Module._keldron_pause) Module._keldron_pause(document.visibilityState === 'hidden' ? 1 : 0);
  });
  window.addEventListener('pagehide', leave);
})();
