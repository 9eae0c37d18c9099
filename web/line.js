// The page's line discipline: the line a person types at a prompt, edited
// as at a console today, and handed over whole. It knows nothing of the page:
// keys come in as the terminal sends them, and out go the text that draws the
// line and the lines handed over. The terminal is xterm.js, and the line's
// layout on it (wrapping, wide characters, tab stops) is worked out here, so
// that the cursor can be moved over a line that wraps.
'use strict';

(function (exports) {
  const TAB_STOP = 8;
  const COMBINING = /\p{M}/u;

  // Cells a character takes, as xterm.js's default (Unicode 6) tables count
  // them: East Asian wide and full-width characters two, marks none.
  function cellWidth(c) {
    const u = c.codePointAt(0);
    if (u < 0x300) return 1;
    if (COMBINING.test(c) || u === 0x200b) return 0;
    const wide =
      (u >= 0x1100 && u < 0x1160) ||
      u === 0x2329 ||
      u === 0x232a ||
      (u >= 0x2e80 && u < 0xa4d0 && u !== 0x303f) ||
      (u >= 0xac00 && u < 0xd7a4) ||
      (u >= 0xf900 && u < 0xfb00) ||
      (u >= 0xfe10 && u < 0xfe1a) ||
      (u >= 0xfe30 && u < 0xfe70) ||
      (u >= 0xff00 && u < 0xff61) ||
      (u >= 0xffe0 && u < 0xffe7) ||
      (u >= 0x20000 && u < 0x2fffe) ||
      (u >= 0x30000 && u < 0x3fffe);
    return wide ? 2 : 1;
  }

  // Where printing one character leaves the cursor, from row r and column c.
  // A column equal to the width is the pending wrap after the last column, as
  // a terminal keeps it: the next character that needs room starts the next
  // row. A Tab is drawn as the blanks up to the next tab stop, and as a
  // terminal's Tab it never wraps: it stops on the last column, and leaves a
  // pending wrap as it is.
  function advance(pos, c, columns) {
    let { r, col } = pos;
    if (c === '\t') {
      const to = col >= columns ? col : Math.min(col + TAB_STOP - (col % TAB_STOP), columns - 1);
      return { at: { r, col }, end: { r, col: to } };
    }
    const w = cellWidth(c);
    if (w > 0 && col + w > columns) {
      r++;
      col = 0;
    }
    return { at: { r, col }, end: { r, col: col + w } };
  }

  // Where a text leaves the cursor when drawn from the start of a row.
  function layoutOf(text, columns) {
    let pos = { r: 0, col: 0 };
    for (const c of text) pos = advance(pos, c, columns).end;
    return pos;
  }

  const isHigh = (c) => c.length === 1 && c >= '\ud800' && c <= '\udbff';
  const isLow = (c) => c.length === 1 && c >= '\udc00' && c <= '\udfff';

  const drawn = (c, at) => (c === '\t' ? ' '.repeat(at) : c);

  class LineDiscipline {
    // `style` holds the escapes that colour the typed text and end the colour.
    constructor(columns = 80, style = {}) {
      this.typed = style.typed ?? '';
      this.plain = style.plain ?? '';
      this.columns = columns;
      this.column = 0; // where the line starts on its first row
      this.chars = []; // the line, a character an entry
      this.cursor = 0; // the cursor, before chars[cursor]
      this.end = { r: 0, col: 0 }; // where the last character left the cursor
      this.history = []; // the lines handed over in this run
      this.recalled = 0; // the history entry shown; history.length for the line itself
      this.draft = null; // the line being typed, while an earlier one is shown
      this.onNextRow = false;
      this.before = ''; // the character drawn before the line, on its row
      this.high = ''; // the first half of a character beyond 16 bits, until its second comes
    }

    get text() {
      return this.chars.join('');
    }

    get empty() {
      return this.chars.length === 0;
    }

    // The line starts afresh at this column: after output, or a new width.
    // `before` is the character drawn in the cell before it, which a mark
    // typed first combines with, and which is drawn again when it goes.
    startAt(column, before = '') {
      this.column = Math.min(column, this.columns);
      this.end = { r: 0, col: this.column };
      this.onNextRow = false;
      this.before = before;
    }

    // A terminal cuts the cursor's row when its width changes, so the line
    // and the prompt before it (`prompt`, the text from the start of the
    // prompt's row) are taken off the screen before, and drawn afresh at
    // the new width after. Returns the two texts to draw.
    resize(columns, prompt) {
      const up = this.place(this.cursor, this.layout()).r + layoutOf(prompt, this.columns).r;
      const erase = '\r' + (up > 0 ? `\x1b[${up}A` : '') + '\x1b[J';
      const cursor = this.cursor;
      this.columns = columns;
      const start = layoutOf(prompt, columns);
      this.column = start.col;
      this.onNextRow = false;
      this.end = { r: 0, col: this.column };
      const out = [this.plain + prompt + this.typed];
      this.cursor = 0;
      const { cells, end } = this.layout();
      for (let i = 0; i < this.chars.length; i++) out.push(drawn(this.chars[i], cells[i].width));
      this.end = end;
      this.cursor = this.chars.length;
      this.moveTo(cursor, out);
      return { erase, redraw: out.join('') + this.plain };
    }

    // Each character's cell, and where the last leaves the cursor.
    layout() {
      let pos = { r: 0, col: this.column };
      const cells = [];
      for (const c of this.chars) {
        const step = advance(pos, c, this.columns);
        cells.push({ ...step.at, width: step.end.col - step.at.col });
        pos = step.end;
      }
      return { cells, end: pos };
    }

    // Keys and pastes, as the terminal hands them over: CR is Enter, DEL
    // Backspace, escape sequences the arrows and the keys beside them. Each
    // finished line goes to handOver with its end: a newline, or nothing for
    // Ctrl-D (which at the start of a line is the end of input). Returns the
    // text to draw, and whether Ctrl-C interrupted the program.
    feed(data, handOver) {
      const out = [];
      let esc = null; // the escape sequence being read
      // A character's first half held from the data before waits for its
      // second; a half without the other types nothing.
      data = this.high + data;
      this.high = isHigh(data.slice(-1)) ? data.slice(-1) : '';
      if (this.high) data = data.slice(0, -1);
      for (const c of data) {
        if (isHigh(c) || isLow(c)) continue;
        if (esc !== null) {
          esc += c;
          if (this.escape(esc, out)) esc = null;
          continue;
        }
        if (c === '\x1b') {
          esc = c;
        } else if (c === '\r' || c === '\n') {
          this.moveTo(this.chars.length, out);
          if (!(this.empty && this.onNextRow)) out.push('\r\n');
          this.handOver('\n', handOver);
          this.startAt(0);
        } else if (c === '\x7f' || c === '\b') {
          if (this.cursor > 0) this.remove(this.left(), this.cursor, out);
        } else if (c === '\x15') {
          this.replace([], out);
        } else if (c === '\x04') {
          this.moveTo(this.chars.length, out);
          const column = this.end.col;
          this.handOver('', handOver);
          this.startAt(column);
        } else if (c === '\x03') {
          this.moveTo(this.chars.length, out);
          out.push('^C');
          return { echo: this.styled(out), interrupted: true };
        } else if (c >= ' ' || c === '\t') {
          this.insert(c, out);
        }
        // Other control characters type nothing.
      }
      return { echo: this.styled(out), interrupted: false };
    }

    styled(out) {
      const text = out.join('');
      return text && this.typed + text + this.plain;
    }

    // Reads one escape sequence as it grows; true once it is whole. A lone
    // Esc, or one that ends the data, types nothing, and neither does a key
    // that means nothing to a line (function keys, Insert, Page Up).
    escape(seq, out) {
      if (seq.length === 2 && seq[1] !== '[' && seq[1] !== 'O') return true; // Alt with a key
      if (seq.length === 2) return false;
      const last = seq[seq.length - 1];
      if (seq[1] === '[' && last >= '\x20' && last <= '\x3f') return false; // parameters, still to end
      const params = seq.slice(2, -1);
      const key = last === '~' ? params.split(';')[0] : last;
      const actions = {
        D: () => this.moveTo(this.left(), out),
        C: () => this.moveTo(this.right(), out),
        H: () => this.moveTo(0, out),
        F: () => this.moveTo(this.chars.length, out),
        A: () => this.recall(-1, out),
        B: () => this.recall(+1, out),
        1: () => this.moveTo(0, out),
        7: () => this.moveTo(0, out),
        4: () => this.moveTo(this.chars.length, out),
        8: () => this.moveTo(this.chars.length, out),
        3: () => this.cursor < this.chars.length && this.remove(this.cursor, this.right(), out),
      };
      actions[key]?.();
      return true;
    }

    insert(c, out) {
      const at = this.cursor;
      if (at === this.chars.length && cellWidth(c) > 0) {
        // Typed at the end, the common case: drawn as it comes. A mark is
        // drawn with the character it goes on, as a terminal joins the two
        // only when they come together.
        const step = advance(this.end, c, this.columns);
        this.chars.push(c);
        this.cursor++;
        this.end = step.end;
        out.push(drawn(c, step.end.col - step.at.col));
      } else {
        this.edit(at, () => this.chars.splice(at, 0, c), at + 1, out);
      }
    }

    // Takes chars[from] up to chars[to]: a character with the marks on it.
    remove(from, to, out) {
      this.edit(from, () => this.chars.splice(from, to - from), from, out);
    }

    replace(chars, out) {
      this.edit(0, () => (this.chars = chars), chars.length, out);
    }

    // Changes the line from chars[at] on, draws it again from there and
    // leaves the cursor before chars[cursor]. The drawing starts one
    // character early, from a place that the change cannot move: a character
    // that wraps (a wide one at a row's end) takes its row with it.
    edit(at, change, cursor, out) {
      // The change is made on a copy, so that the cursor can be moved over
      // the line as it is drawn, knowing what it will be.
      const old = this.chars;
      this.chars = old.slice();
      change();
      const changed = this.chars;
      this.chars = old;
      const before = this.layout();
      let from = at - 1;
      while (
        from >= 0 &&
        (cellWidth(this.chars[from]) === 0 || before.cells[from].col >= this.columns)
      )
        from--;
      // A line that starts after a prompt filling its row, or with a mark
      // drawn on the prompt's last character, is drawn again from that
      // character, drawn bare: no move reaches a pending wrap, and a mark
      // cannot be taken off a character but by drawing it again.
      const width = this.before ? cellWidth(this.before) : 0;
      const fromBefore =
        from < 0 &&
        (this.chars.length > 0 || changed.length > 0) &&
        width > 0 &&
        this.column >= width &&
        (this.column === this.columns ||
          cellWidth(this.chars[0] ?? 'x') === 0 ||
          cellWidth(changed[0] ?? 'x') === 0);
      if (fromBefore) {
        // Drawn in the typed text's colour only when a mark follows: a
        // terminal joins a mark to the character before only when nothing
        // comes between them, not even a colour.
        const { r } = this.place(this.cursor, before);
        const right = this.column - width;
        const joined = cellWidth(changed[0] ?? 'x') === 0;
        out.push(
          `\r${r > 0 ? `\x1b[${r}A` : ''}${right > 0 ? `\x1b[${right}C` : ''}\x1b[J`,
          joined ? this.before : this.plain + this.before + this.typed,
        );
      } else if (this.chars.length > 0) {
        this.moveTo(from, out);
      }
      const wasEmpty = this.chars.length === 0;
      this.chars = changed;
      if (this.chars.length === 0 && this.column === this.columns && !fromBefore) {
        // With no character before it known, a line erased after a prompt
        // that fills its row starts on the row below, where the erase took
        // the cursor and an Enter's newline has gone.
        if (!wasEmpty) {
          out.push('\x1b[J');
          this.column = 0;
          this.onNextRow = true;
        }
        this.end = { r: 0, col: this.column };
        this.cursor = 0;
        return;
      }
      const { cells, end } = this.layout();
      if (!fromBefore) out.push('\x1b[J');
      for (let i = Math.max(from, 0); i < this.chars.length; i++)
        out.push(drawn(this.chars[i], cells[i].width));
      this.end = end;
      this.cursor = this.chars.length;
      this.moveTo(cursor, out);
    }

    // The cursor's place before chars[i]: the line's start for -1, a
    // character's cell, or where the last character left it.
    place(i, { cells, end }) {
      if (i < 0) return this.column < this.columns ? { r: 0, col: this.column } : { r: 1, col: 0 };
      return i < cells.length ? cells[i] : end;
    }

    // The cursor to before chars[to], by moves relative to where it is,
    // which hold however the screen has scrolled.
    moveTo(to, out) {
      const from = this.cursor;
      this.cursor = Math.max(to, 0);
      if (to === from) return;
      const layout = this.layout();
      if (to === this.chars.length && layout.end.col === this.columns) {
        // The pending wrap cannot be reached by a move: the line's last
        // character is drawn again instead, which leaves the cursor there.
        this.cursor = from;
        this.edit(to, () => {}, to, out);
        return;
      }
      const a = this.place(from, layout);
      const b = this.place(to, layout);
      out.push('\r');
      if (a.r > b.r) out.push(`\x1b[${a.r - b.r}A`);
      else if (a.r < b.r) out.push(`\x1b[${b.r - a.r}B`);
      if (b.col > 0) out.push(`\x1b[${b.col}C`);
    }

    // Left and right step over a character with the marks on it, and Backspace
    // and Delete take them together.
    left() {
      let i = Math.max(this.cursor - 1, 0);
      while (i > 0 && cellWidth(this.chars[i]) === 0) i--;
      return i;
    }

    right() {
      let i = Math.min(this.cursor + 1, this.chars.length);
      while (i < this.chars.length && cellWidth(this.chars[i]) === 0) i++;
      return i;
    }

    // Up and Down: the lines handed over earlier, and back to the one typed.
    recall(step, out) {
      const to = this.recalled + step;
      if (to < 0 || to > this.history.length) return;
      if (this.recalled === this.history.length) this.draft = this.chars;
      this.recalled = to;
      const line = to === this.history.length ? this.draft : [...this.history[to]];
      this.replace([...line], out);
    }

    handOver(end, handOver) {
      const text = this.text;
      if (text !== '' && text !== this.history[this.history.length - 1]) this.history.push(text);
      this.recalled = this.history.length;
      this.draft = null;
      this.chars = [];
      this.cursor = 0;
      handOver(text + end);
    }
  }

  // What the page reads off the terminal for the line: the character in the
  // cell before the cursor, and the prompt before the line, from the start of
  // the prompt's first row (xterm.js's buffer).
  function cellBefore(buffer) {
    const row = buffer.getLine(buffer.baseY + buffer.cursorY);
    let x = Math.min(buffer.cursorX, row.length) - 1;
    if (x > 0 && row.getCell(x)?.getWidth() === 0) x--;
    return x >= 0 ? (row.getCell(x)?.getChars() ?? '') : '';
  }

  function promptOf(buffer, line) {
    const first = buffer.baseY + buffer.cursorY - line.place(line.cursor, line.layout()).r;
    let start = first;
    while (start > 0 && buffer.getLine(start).isWrapped) start--;
    let text = '';
    for (let y = start; y < first; y++) text += buffer.getLine(y).translateToString(true);
    return text + buffer.getLine(first).translateToString(false, 0, line.column);
  }

  exports.LineDiscipline = LineDiscipline;
  exports.cellBefore = cellBefore;
  exports.promptOf = promptOf;
  exports.cellWidth = cellWidth;
})(typeof module === 'object' ? module.exports : (window.konzolLine = {}));
