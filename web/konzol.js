// The page: one program at a time on a terminal that takes the width and
// height it is given. What is typed (keyboard.js) is echoed and edited by the
// line discipline (line.js), and a line goes to the program when Enter (or
// Ctrl-D) hands it over; the program sleeps in its read until then (run.js).
// The page's words and its start-up layout are language.js's. window.konzol
// is the page's face for tests.
'use strict';

(function () {
  const programs = window.konzolPrograms;
  const page = window.konzolPage;
  const { cellBefore, promptOf } = window.konzolLine;
  const { Run } = window.konzolRun;

  // Typed text in cyan, standard error in red, the page's notes in grey: each
  // at a contrast of at least 4.5:1 on the black.
  const TYPED = '\x1b[36m';
  const ERROR = '\x1b[31m';
  const NOTE = '\x1b[90m';
  const PLAIN = '\x1b[0m';
  const theme = {
    background: '#000000',
    foreground: '#f0f0f0',
    cursor: '#f0f0f0',
    red: '#ff7070',
    cyan: '#5fd7ff',
    brightBlack: '#a8a8a8',
  };

  const $ = (id) => document.getElementById(id);
  const box = $('terminal');
  const statusLine = $('status');
  const again = $('again');
  const manualBox = $('manual-box');
  const manual = $('manual');
  const manualToggle = $('manual-toggle');
  const nav = $('programs');
  const list = $('program-list');
  const notice = $('notice');
  const keys = $('keys');
  const keysToggle = $('keys-toggle');

  let t = page.texts;

  // The terminal's font follows the root font size, which is the browser's
  // text size, times the step picked here.
  const SCALES = [0.625, 0.75, 0.875, 1, 1.125, 1.25, 1.5, 1.75, 2, 2.5];
  let scale = SCALES.indexOf(Number(page.stored.get('scale')));
  if (scale < 0) scale = SCALES.indexOf(0.875);
  const rootSize = () => parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
  const fontSize = () => Math.round(rootSize() * SCALES[scale] * 2) / 2;

  Terminal.strings.promptLabel = t.input;
  const term = new Terminal({
    cols: 80,
    rows: 24,
    convertEol: true, // the programs end their lines with LF alone
    cursorBlink: true,
    scrollback: 100000,
    fontFamily: 'monospace',
    fontSize: fontSize(),
    theme,
    screenReaderMode: true, // the rows in the accessibility tree; the output is said by speech
  });
  const fitter = new FitAddon.FitAddon();
  term.loadAddon(fitter);
  term.open(box);
  term.element.querySelector('.xterm-accessibility .live-region')?.setAttribute('aria-live', 'off');
  term.textarea.setAttribute('enterkeyhint', 'enter');
  term.textarea.setAttribute('inputmode', 'text');
  term.textarea.setAttribute('autocapitalize', 'off');
  term.textarea.setAttribute('autocomplete', 'off');
  term.textarea.spellcheck = false;

  // The terminal draws asynchronously: the page has settled only once every
  // write has been drawn.
  let drawing = 0;
  let refit = false; // a new size waits for the drawing to end
  function show(data, drawn) {
    drawing++;
    term.write(data, () => {
      drawing--;
      drawn?.();
      if (drawing === 0 && refit) {
        refit = false;
        fit();
      }
    });
  }

  // A note of the page's own on the terminal, wrapped at blanks to its
  // width, on a line of its own.
  function note(run, lines, style = NOTE) {
    const cols = term.cols;
    const rows = [];
    for (const line of lines) {
      let row = '';
      for (const word of line.split(' ')) {
        if (row && row.length + 1 + word.length > cols) {
          rows.push(row);
          row = word;
        } else {
          row = row ? row + ' ' + word : word;
        }
      }
      rows.push(row);
    }
    show((run.atLineStart ? '' : '\r\n') + style + rows.join('\r\n') + PLAIN + '\r\n');
  }

  // What a screen reader hears of a run: what the program wrote, in whole
  // lines, said by the page's own live region each time the program waits
  // or ends; past the last SAID lines, how many came before them. xterm.js's
  // own region is kept quiet: it says characters as they come, drops from a
  // line the characters typed just before it, and stops past 20 lines with
  // a sentence of its own.
  const SAID = 50;
  const speech = {
    region: $('spoken'),
    start() {
      this.decoder = new TextDecoder();
      this.lines = [];
      this.partial = '';
      this.before = 0;
    },
    add(bytes) {
      const parts = (this.partial + this.decoder.decode(bytes, { stream: true })).split('\n');
      this.partial = parts.pop();
      const kept = [...this.lines, ...parts.slice(-SAID)];
      this.before += Math.max(parts.length - SAID, 0) + Math.max(kept.length - SAID, 0);
      this.lines = kept.slice(-SAID);
    },
    say() {
      const lines = this.partial ? [...this.lines, this.partial] : this.lines;
      if (lines.length === 0) return;
      if (this.before > 0) lines.unshift(t.linesBefore(this.before));
      this.region.textContent = lines.join('\n');
      this.lines = [];
      this.partial = '';
      this.before = 0;
    },
  };
  speech.start();

  // What a run draws with, and tells of itself.
  const screen = {
    get columns() {
      return term.cols;
    },
    show,
    cursor() {
      const b = term.buffer.active;
      return { x: b.cursorX, before: cellBefore(b) };
    },
    said: (bytes) => speech.add(bytes),
    changed: (run) => {
      if (run === current && run.state === 'reading' && !run.pending()) speech.say();
      changed(run);
    },
    ended: (run) => ended(run),
  };
  const styles = { typed: TYPED, error: ERROR, plain: PLAIN };

  // Programs and manual pages come as classic scripts, which a page opened
  // from a file may load where a fetch of a file is refused. A program's
  // WebAssembly is fetched beside it over http(s), compiled as it streams
  // in, and comes as a script of its own from a file.
  const fromFile = location.protocol === 'file:';
  function load(src, take) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = () => resolve(take());
      script.onerror = () => reject(new Error('cannot load ' + src));
      document.head.appendChild(script);
    });
  }

  const factories = {};
  function factory(name) {
    if (factories[name]) return Promise.resolve(factories[name]);
    const made = load('bin/' + name + '.js', () => window.konzolProgram);
    const binary = fromFile
      ? load('bin/' + name + '.wasm.js', () =>
          Uint8Array.from(atob(window.konzolWasm[name]), (c) => c.charCodeAt(0)),
        )
      : Promise.resolve(undefined);
    return Promise.all([made, binary]).then(([make, wasmBinary]) => {
      factories[name] = (options) => make(wasmBinary ? { ...options, wasmBinary } : options);
      return factories[name];
    });
  }

  window.konzolManuals = {};
  function manualOf(name) {
    if (name in window.konzolManuals) return Promise.resolve(window.konzolManuals[name]);
    return load('man/' + name + '.js', () => window.konzolManuals[name]);
  }

  let current = null;

  // The status says what the program does, once a frame at most: a paste of
  // many lines changes it twice a line.
  let statusQueued = false;
  function status() {
    if (!current) return '';
    switch (current.state) {
      case 'loading':
        return t.loading;
      case 'reading':
        return current.pending() ? t.running : t.waiting;
      case 'running':
        return t.running;
      default:
        return current.loadFailed ? t.notLoaded : t.ended(current.exitCode);
    }
  }
  function changed(run) {
    if (run !== current || statusQueued) return;
    statusQueued = true;
    requestAnimationFrame(() => {
      statusQueued = false;
      const text = status();
      if (statusLine.textContent !== text) statusLine.textContent = text;
    });
  }

  function ended(run) {
    if (run !== current) return;
    speech.say();
    if (!run.loadFailed) note(run, [t.endedNote(run.exitCode)]);
    show('\x1b[?25l'); // no cursor where nothing is read
    term.options.cursorBlink = false;
    again.hidden = false;
    changed(run);
  }

  function cannotRun(run, name) {
    run.loadFailed = true;
    note(run, t.cannotRun(name), '\x1b[1m');
    run.end(127);
  }

  // The run before ends without a note, and the terminal is reset in order,
  // after all that run drew: what comes on it next is the next run's.
  function leave() {
    const before = current;
    current = null;
    before?.end(before.exitCode ?? 130);
    show('\x1bc');
  }

  // Runs the program `name`; `how` is how the address follows: a new entry
  // in the history, the entry replaced, or left as it is (Back and Forward).
  function start(name, how = 'replace') {
    leave();
    notice.textContent = '';
    speech.start();
    speech.region.textContent = '';
    const run = new Run(name, screen, styles);
    current = run;
    term.options.cursorBlink = true;
    again.hidden = true;
    $('name').textContent = name;
    $('current-name').textContent = name;
    for (const b of list.querySelectorAll('button')) {
      if (b.dataset.program === name) b.setAttribute('aria-current', 'page');
      else b.removeAttribute('aria-current');
    }
    if (how !== 'none') {
      const url = new URL(location.href);
      url.searchParams.set('program', name);
      history[how === 'push' ? 'pushState' : 'replaceState']({ program: name }, '', url);
    }
    if (!manualBox.hidden) showManual(name);
    changed(run);
    factory(name)
      .then((make) => {
        if (run !== current) return undefined;
        if (run.state === 'loading') {
          run.state = 'running';
          changed(run);
        }
        let started = false;
        return make({
          konzolRead: (into, done) => run.read(into, done),
          konzolWrite: (stream, bytes) => run.write(stream, bytes),
          onRuntimeInitialized: () => (started = true),
          onExit: (code) => run.end(code),
          // Before it started, its WebAssembly could not be had.
          onAbort: () => (started ? run.end(134) : cannotRun(run, name)),
        });
      })
      .catch(() => {
        if (run === current && run.state !== 'exited') cannotRun(run, name);
      });
  }

  // A name from the address, whatever its case; an unknown one is named
  // beside the list, and nothing runs.
  function startAsked(how) {
    const wanted = new URLSearchParams(location.search).get('program');
    if (wanted === null) return start(programs[0].name, how);
    const found = programs.find((p) => p.name === wanted.toLowerCase());
    if (found) return start(found.name, how);
    leave();
    $('name').textContent = '';
    statusLine.textContent = '';
    notice.textContent = t.unknown(wanted);
    nav.classList.add('open');
    $('programs-toggle').setAttribute('aria-expanded', 'true');
    return undefined;
  }

  function showManual(name) {
    manual.textContent = '';
    manualOf(name)
      .then((text) => {
        if (typeof text !== 'string') throw new Error('no text');
        manual.textContent = text;
      })
      .catch(() => {
        manual.textContent = t.manualMissing(name);
      });
  }

  // The terminal takes the width of its box and whole rows of the height left
  // in the window below it, above the on-screen keys. Where fewer than eight
  // rows are left there (large text on a small screen), it takes the window's
  // height less the keys' instead, and the page scrolls it into view.
  const MIN_ROWS = 8;
  let alone = false;
  let fitting = false;
  function fit() {
    if (fitting) return;
    fitting = true;
    const size = fontSize();
    if (term.options.fontSize !== size) term.options.fontSize = size;
    // The row's height as the fit add-on measures it.
    const rowHeight = term._core._renderService.dimensions.css.cell.height;
    const view = window.visualViewport?.height ?? window.innerHeight;
    const top = box.getBoundingClientRect().top + window.scrollY;
    const style = (e) => getComputedStyle(e);
    const padding = parseFloat(style(box).paddingTop) + parseFloat(style(box).paddingBottom);
    const below =
      (keys.hidden ? 0 : keys.getBoundingClientRect().height + parseFloat(style(keys).marginTop)) +
      parseFloat(style(document.querySelector('main')).paddingBottom);
    const rowsIn = (room) => Math.floor((room - padding - 1) / rowHeight);
    let rows = rowsIn(view - top - below);
    const wasAlone = alone;
    alone = rows < MIN_ROWS;
    if (alone) rows = Math.max(MIN_ROWS, rowsIn(view - below));
    const height = Math.ceil(rows * rowHeight) + 'px';
    if (box.style.height !== height) box.style.height = height;
    resize();
    if (alone && !wasAlone) inView();
    fitting = false;
  }
  function inView() {
    if (alone) box.scrollIntoView({ block: 'start' });
  }

  // A terminal cuts the cursor's row to a new width: while a program runs,
  // its prompt and the line typed are taken off and drawn again at the new
  // width, in order with all that is drawn, once the drawing before is done.
  function resize() {
    const size = fitter.proposeDimensions();
    if (!size || (size.cols === term.cols && size.rows === term.rows)) return;
    const run = current;
    if (!run || run.state === 'exited' || run.state === 'loading' || size.cols === term.cols) {
      fitter.fit();
      if (run) run.line.columns = term.cols; // nothing typed yet, or nothing to type
    } else if (drawing > 0) {
      refit = true;
    } else {
      const { erase, redraw } = run.line.resize(size.cols, promptOf(term.buffer.active, run.line));
      show(erase, () => fitter.fit());
      show(redraw);
    }
  }
  // Width, zoom, orientation and the browser's text size all reach one of these.
  const watched = new ResizeObserver(() => fit());
  watched.observe(document.documentElement);
  watched.observe($('help'));
  window.addEventListener('resize', fit);
  window.visualViewport?.addEventListener('resize', fit);

  function setScale(step) {
    scale = Math.min(Math.max(step, 0), SCALES.length - 1);
    page.stored.set('scale', String(SCALES[scale]));
    $('smaller').disabled = scale === 0;
    $('larger').disabled = scale === SCALES.length - 1;
    fit();
  }

  // xterm.js's own words, which it says again on its own: its field's label.
  function follow(words) {
    t = words;
    Terminal.strings.promptLabel = t.input;
    term.textarea.setAttribute('aria-label', t.input);
    if (current) changed(current);
    if (notice.textContent)
      notice.textContent = t.unknown(new URLSearchParams(location.search).get('program'));
  }
  page.follow(follow);

  function setKeysShown(shown) {
    page.setKeysShown(shown);
    fit();
  }

  // Copied by the clipboard's own call where the page may use it, else by
  // the older command, from a field of its own.
  function copy(text) {
    const old = () => {
      const field = document.createElement('textarea');
      field.value = text;
      field.setAttribute('readonly', '');
      field.style.position = 'fixed';
      field.style.opacity = '0';
      document.body.appendChild(field);
      field.select();
      document.execCommand('copy');
      field.remove();
      term.focus();
    };
    if (navigator.clipboard?.writeText) navigator.clipboard.writeText(text).catch(old);
    else old();
  }

  function transcript() {
    const b = term.buffer.active;
    const rows = [];
    for (let y = 0; y < b.length; y++) {
      const row = b.getLine(y);
      const text = row.translateToString(true);
      if (row.isWrapped && rows.length > 0) rows[rows.length - 1] += text;
      else rows.push(text);
    }
    while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
    return rows.join('\n') + '\n';
  }

  function typed(data) {
    if (!current) return;
    if (current.state === 'exited') {
      if (data.includes('\r')) start(current.name, 'none');
      return;
    }
    current.key(data);
  }
  window.konzolKeyboard.listen(term, box, typed, copy);

  for (const b of list.querySelectorAll('button'))
    b.addEventListener('click', () => {
      nav.classList.remove('open');
      $('programs-toggle').setAttribute('aria-expanded', 'false');
      start(b.dataset.program, 'push');
      fit();
      inView();
      term.focus();
    });
  $('programs-toggle').addEventListener('click', () => {
    const open = nav.classList.toggle('open');
    $('programs-toggle').setAttribute('aria-expanded', String(open));
    fit();
  });
  again.addEventListener('click', () => {
    start(current.name, 'none');
    term.focus();
  });
  manualToggle.addEventListener('click', () => {
    manualBox.hidden = !manualBox.hidden;
    manualToggle.setAttribute('aria-expanded', String(!manualBox.hidden));
    if (!manualBox.hidden && current) showManual(current.name);
  });
  $('copy').addEventListener('click', () => {
    copy(transcript());
    statusLine.textContent = t.copied; // until the program's state changes
  });
  keysToggle.addEventListener('click', () => setKeysShown(keys.hidden));
  const sends = {
    ctrlC: '\x03',
    ctrlD: '\x04',
    tab: '\t',
    left: '\x1b[D',
    right: '\x1b[C',
    up: '\x1b[A',
    down: '\x1b[B',
  };
  for (const b of keys.querySelectorAll('button')) {
    // Pressed without taking the focus from the terminal, so that a phone's
    // keyboard stays open.
    b.addEventListener('pointerdown', (e) => e.preventDefault());
    b.addEventListener('mousedown', (e) => e.preventDefault());
    b.addEventListener('click', () => {
      typed(sends[b.dataset.key]);
      term.focus();
    });
  }
  $('smaller').addEventListener('click', () => setScale(scale - 1));
  $('larger').addEventListener('click', () => setScale(scale + 1));
  $('language').addEventListener('change', (e) => page.setLanguage(e.target.value, true));
  window.addEventListener('popstate', () => startAsked('none'));

  window.konzol = {
    term,
    get state() {
      return current ? current.state : 'exited';
    },
    get lines() {
      return current ? current.lines : 0;
    },
    get exitCode() {
      return current ? current.exitCode : null;
    },
    get out() {
      return current ? current.out : '';
    },
    get err() {
      return current ? current.err : '';
    },
    get input() {
      return current ? current.input : '';
    },
    get firstDrawn() {
      return current ? current.firstDrawn : null;
    },
    get name() {
      return current ? current.name : null;
    },
    // The program has ended, or waits for a line with nothing typed left
    // unread, and the terminal has drawn all it was given.
    settled() {
      return (
        drawing === 0 &&
        current !== null &&
        (current.state === 'exited' || (current.state === 'reading' && !current.pending()))
      );
    },
    run: (name) => start(name, 'push'),
  };

  // Kept for offline use where the browser lets a page keep itself: over
  // HTTPS, or from this machine. A new version waits until the person takes
  // it: a page once loaded runs its own version's files alone, and reloads
  // into the new one whole.
  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    const kept = navigator.serviceWorker.controller !== null;
    let taking = false;
    const offer = (worker) => {
      $('update').hidden = false;
      $('update-take').onclick = () => {
        taking = true;
        worker.postMessage('take-over');
      };
    };
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (kept && taking) location.reload();
    });
    navigator.serviceWorker
      .register('sw.js')
      .then((registration) => {
        if (registration.waiting && kept) offer(registration.waiting);
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          worker.addEventListener('statechange', () => {
            if (worker.state === 'installed' && kept) offer(worker);
          });
        });
      })
      .catch(() => {});
  }

  follow(page.texts);
  setScale(scale);
  startAsked('replace');
  term.focus();
  inView();
})();
