// The page: one of the nine programs at a time on a terminal that takes the
// width and height it is given. What is typed is echoed and edited here, by
// the line discipline (line.js), and a line goes to the program when Enter
// (or Ctrl-D) hands it over; the program sleeps in its read until then.
// window.konzol is the page's face for tests.
'use strict';

(function () {
  const programs = window.konzolPrograms;
  const texts = window.konzolTexts;
  const { LineDiscipline, cellBefore, promptOf } = window.konzolLine;
  const encoder = new TextEncoder();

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

  // Remembered where the browser lets a page keep settings; a page from a
  // file, or in a private window, may not.
  const stored = {
    get(key) {
      try {
        return localStorage.getItem('konzol.' + key);
      } catch {
        return null;
      }
    },
    set(key, value) {
      try {
        localStorage.setItem('konzol.' + key, value);
      } catch {
        // not kept, then
      }
    },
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

  // The language: ?lang= first, then the one picked here before, then the browser's.
  const asked = new URLSearchParams(location.search);
  const pick = (lang) => (lang && lang.toLowerCase().startsWith('hu') ? 'hu' : 'en');
  let lang = asked.has('lang')
    ? pick(asked.get('lang'))
    : pick(stored.get('lang') ?? navigator.languages?.[0] ?? navigator.language);
  let t = texts[lang];

  // The terminal's font follows the root font size, which is the browser's
  // text size, times the step picked here.
  const SCALES = [0.625, 0.75, 0.875, 1, 1.125, 1.25, 1.5, 1.75, 2, 2.5];
  let scale = SCALES.indexOf(Number(stored.get('scale')));
  if (scale < 0) scale = SCALES.indexOf(0.875);
  const rootSize = () => parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
  const fontSize = () => Math.round(rootSize() * SCALES[scale] * 2) / 2;

  Terminal.strings.promptLabel = t.input;
  Terminal.strings.tooMuchOutput = t.tooMuchOutput;
  const term = new Terminal({
    cols: 80,
    rows: 24,
    convertEol: true, // the programs end their lines with LF alone
    cursorBlink: true,
    scrollback: 100000,
    fontFamily: 'monospace',
    fontSize: fontSize(),
    theme,
    screenReaderMode: true, // the rows in the accessibility tree, the output read out
  });
  const fitter = new FitAddon.FitAddon();
  term.loadAddon(fitter);
  term.open(box);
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

  // Bytes as a string of char codes 0 to 255, in pieces small enough to spread.
  function byteString(bytes) {
    let s = '';
    for (let at = 0; at < bytes.length; at += 8192)
      s += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
    return s;
  }

  // One run of one program: its input as the line discipline hands it over,
  // its output, and how it ended.
  class Run {
    constructor(name) {
      this.name = name;
      this.state = 'loading';
      this.exitCode = null;
      this.out = '';
      this.err = '';
      this.lines = 0;
      this.firstDrawn = null; // when the first output was on the screen
      this.line = new LineDiscipline(term.cols, { typed: TYPED, plain: PLAIN });
      this.queue = []; // handed over: byte arrays, and null for an end of input
      this.head = 0; // the first of them not yet read
      this.input = ''; // all that was handed over, as text
      this.waiting = null;
      this.atLineStart = true; // whether what was drawn last ended its line
      this.loadFailed = false;
    }

    // Keys and pastes, as the terminal hands them over.
    key(data) {
      if (this.state === 'exited') return;
      const fed = this.line.feed(data, (text) => this.handOver(text));
      if (fed.echo) {
        show(fed.echo);
        this.atLineStart = fed.echo.endsWith('\n' + PLAIN);
      }
      if (fed.interrupted) {
        this.end(130); // as a shell reports a program stopped by Ctrl-C
        return;
      }
      this.deliver();
      changed(this);
    }

    handOver(text) {
      this.lines++;
      this.input += text;
      this.queue.push(text ? encoder.encode(text) : null);
    }

    // Whether something handed over is still to be read.
    pending() {
      return this.head < this.queue.length;
    }

    // The queue is read by its head, not shifted: a paste of many lines costs
    // the same for each line however many there are.
    take() {
      this.queue[this.head++] = undefined;
      if (this.head === this.queue.length) {
        this.queue = [];
        this.head = 0;
      }
    }

    // The program's read: filled at once when input is there, else later.
    read(into, done) {
      this.waiting = { into, done };
      this.deliver();
      if (this.waiting) {
        this.state = 'reading';
        changed(this);
      }
    }

    deliver() {
      if (!this.waiting || !this.pending()) return;
      const { into, done } = this.waiting;
      let got = 0;
      if (this.queue[this.head] === null) {
        this.take();
      } else {
        // Lines handed over together are read together, up to the end of input.
        while (this.pending() && this.queue[this.head] !== null && got < into.length) {
          const chunk = this.queue[this.head];
          const n = Math.min(chunk.length, into.length - got);
          into.set(chunk.subarray(0, n), got);
          got += n;
          if (n < chunk.length) this.queue[this.head] = chunk.subarray(n);
          else this.take();
        }
      }
      this.waiting = null;
      this.state = 'running';
      done(got);
    }

    write(stream, bytes) {
      if (this.state === 'exited') return false;
      const text = byteString(bytes);
      if (text) this.atLineStart = text.endsWith('\n');
      // A line typed after this output starts where the output ends, which
      // is known once it is drawn.
      const fresh = this.line.empty;
      const drawn = () => {
        const b = term.buffer.active;
        if (fresh) this.line.startAt(b.cursorX, cellBefore(b));
      };
      if (stream === 1) {
        this.out += text;
        show(bytes.slice(), () => {
          this.firstDrawn ??= performance.now();
          drawn();
        });
      } else {
        this.err += text;
        show(ERROR);
        show(bytes.slice());
        show(PLAIN, drawn);
      }
      return true;
    }

    end(code) {
      if (this.state === 'exited') return;
      this.state = 'exited';
      this.exitCode = code;
      this.waiting = null;
      ended(this);
    }
  }

  // Programs and manual pages come as classic scripts, each with its
  // WebAssembly inside: a page opened from a file may load those, where a
  // fetch of a file is refused.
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
    return load('bin/' + name + '.js', () => (factories[name] = window.konzolProgram));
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
    const run = new Run(name);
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
        return make({
          konzolRead: (into, done) => run.read(into, done),
          konzolWrite: (stream, bytes) => run.write(stream, bytes),
          onExit: (code) => run.end(code),
          onAbort: () => run.end(134),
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
    stored.set('scale', String(SCALES[scale]));
    $('smaller').disabled = scale === 0;
    $('larger').disabled = scale === SCALES.length - 1;
    fit();
  }

  function setLanguage(to, remember) {
    lang = to;
    t = texts[lang];
    document.documentElement.lang = lang;
    document.title = t.title;
    $('language').value = lang;
    for (const e of document.querySelectorAll('[data-text]')) e.textContent = t[e.dataset.text];
    // A button's spoken name begins with what it shows (A−, A+), so that a
    // person who says what they see reaches it.
    for (const e of document.querySelectorAll('[data-label]'))
      e.setAttribute(
        'aria-label',
        e.tagName === 'BUTTON' ? `${e.textContent} ${t[e.dataset.label]}` : t[e.dataset.label],
      );
    for (const b of keys.querySelectorAll('button'))
      b.setAttribute('aria-label', t.keyNames[b.dataset.key]);
    for (const b of list.querySelectorAll('button'))
      b.querySelector('span').textContent =
        t.descriptions[b.dataset.program] ??
        programs.find((p) => p.name === b.dataset.program).description;
    // xterm.js's own words, which it says again on its own: its field's label,
    // and what a screen reader hears where too much output came at once.
    Terminal.strings.promptLabel = t.input;
    Terminal.strings.tooMuchOutput = t.tooMuchOutput;
    term.textarea.setAttribute('aria-label', t.input);
    if (remember) {
      stored.set('lang', lang);
      const url = new URL(location.href);
      url.searchParams.set('lang', lang);
      history.replaceState(history.state, '', url);
    }
    if (current) changed(current);
    if (notice.textContent)
      notice.textContent = t.unknown(new URLSearchParams(location.search).get('program'));
  }

  function setKeysShown(shown) {
    keys.hidden = !shown;
    keysToggle.setAttribute('aria-pressed', String(shown));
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

  // What is typed reaches the line one way each. Keys that edit or control
  // (Enter, Backspace, the arrows, Ctrl with a key) come as the terminal
  // reads them. Text, however it is made (a key, a touch keyboard's inserted
  // text, an IME's or dictation's commit, autocorrect, a paste, a drop), is
  // read here from the terminal's text field, which is then emptied. The
  // terminal is kept from reading text itself: it would take an Android
  // keyboard's key (keyCode 229) from the field's change as well as the page
  // from its input, and so type it twice, and it takes an IME's text a task
  // after the commit, behind an Enter that follows it.
  const field = term.textarea;
  const typesText = (e) =>
    e.isComposing ||
    e.keyCode === 229 ||
    ['Process', 'Unidentified', 'Dead'].includes(e.key) ||
    ([...(e.key ?? '')].length === 1 &&
      ((!e.ctrlKey && !e.altKey && !e.metaKey) || e.getModifierState('AltGraph')));

  // Keys the page keeps from the terminal besides: Tab after Esc leaves it
  // (no keyboard trap); Ctrl-C with text selected copies it, and Ctrl-Shift-C
  // always copies, as terminals do.
  let escaped = false;
  term.attachCustomKeyEventHandler((e) => {
    if (e.type === 'keypress') return false;
    if (e.type !== 'keydown' || ['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) return true;
    if (typesText(e)) return false; // the browser puts it in the field
    const wasEscaped = escaped;
    escaped = e.key === 'Escape';
    if (e.key === 'Tab' && wasEscaped) return false;
    if (e.ctrlKey && !e.altKey && e.code === 'KeyC' && (e.shiftKey || term.hasSelection())) {
      if (term.hasSelection()) copy(term.getSelection());
      e.preventDefault();
      return false;
    }
    // Kept from editing the field too, so that the field's input is text alone.
    if (['Enter', 'Backspace', 'Delete'].includes(e.key)) e.preventDefault();
    return true;
  });
  field.addEventListener('blur', () => (escaped = false));

  // Lines as one Enter each, as the terminal's own paste has them.
  const asKeys = (text) => text.replace(/\r?\n/g, '\r');
  // Taken before the terminal's own listeners on the field, which never see them.
  const before = (type, take) =>
    box.addEventListener(
      type,
      (e) => {
        e.stopPropagation();
        take(e);
      },
      true,
    );
  before('compositionstart', () => {});
  before('compositionupdate', () => {});
  // Composed text is taken once, as it is committed.
  before('compositionend', (e) => {
    field.value = '';
    if (e.data) typed(asKeys(e.data));
  });
  before('input', (e) => {
    if (e.isComposing || e.inputType.includes('Composition')) return;
    let text = '';
    if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') text = '\r';
    else if (e.inputType.startsWith('insert'))
      text = e.data ?? e.dataTransfer?.getData('text/plain') ?? '';
    field.value = '';
    if (text) typed(asKeys(text));
  });
  before('paste', (e) => {
    e.preventDefault();
    const text = e.clipboardData?.getData('text/plain');
    if (text) typed(asKeys(text));
  });

  function typed(data) {
    if (!current) return;
    if (current.state === 'exited') {
      if (data.includes('\r')) start(current.name, 'none');
      return;
    }
    current.key(data);
  }
  term.onData(typed);

  for (const p of programs) {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.program = p.name;
    const title = document.createElement('b');
    title.textContent = p.name;
    const what = document.createElement('span');
    b.append(title, what);
    b.addEventListener('click', () => {
      nav.classList.remove('open');
      $('programs-toggle').setAttribute('aria-expanded', 'false');
      start(p.name, 'push');
      fit();
      inView();
      term.focus();
    });
    list.appendChild(b);
  }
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
  $('language').addEventListener('change', (e) => setLanguage(e.target.value, true));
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

  setLanguage(lang, false);
  // A small screen starts with the terminal in view: the help folded, the keys out.
  const small = matchMedia('(pointer: coarse), (max-width: 48rem)').matches;
  if (small) $('help').open = false;
  setKeysShown(small);
  setScale(scale);
  startAsked('replace');
  term.focus();
  inView();
})();
