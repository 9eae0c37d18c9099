// One run of one program on the page: the keys typed, edited by the line
// discipline and handed over a line at a time; the program's reads, filled
// from what was handed over or left waiting until there is some; what it
// writes; and how it ended. It draws through the screen it is given:
//   columns               the terminal's width
//   show(data, drawn)     draws, and calls drawn once it is on the screen
//   cursor()              the cursor's column and the character before it
//   said(bytes)           what the program wrote, for a screen reader
//   changed(run), ended(run)
'use strict';

(function (exports, { LineDiscipline }) {
  const encoder = new TextEncoder();

  // Bytes as a string of char codes 0 to 255, in pieces small enough to spread.
  function byteString(bytes) {
    let s = '';
    for (let at = 0; at < bytes.length; at += 8192)
      s += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
    return s;
  }

  class Run {
    constructor(name, screen, styles) {
      this.name = name;
      this.screen = screen;
      this.styles = styles; // { typed, error, plain }
      this.state = 'loading';
      this.exitCode = null;
      this.out = '';
      this.err = '';
      this.lines = 0;
      this.firstDrawn = null; // when the first output was on the screen
      this.line = new LineDiscipline(screen.columns, styles);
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
        this.screen.show(fed.echo);
        this.atLineStart = fed.echo.endsWith('\n' + this.styles.plain);
      }
      if (fed.interrupted) {
        this.end(130); // as a shell reports a program stopped by Ctrl-C
        return;
      }
      this.deliver();
      this.screen.changed(this);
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
        this.screen.changed(this);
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
      this.screen.said(bytes);
      // A line typed after this output starts where the output ends, which
      // is known once it is drawn.
      const fresh = this.line.empty;
      const drawn = () => {
        if (!fresh) return;
        const { x, before } = this.screen.cursor();
        this.line.startAt(x, before);
      };
      if (stream === 1) {
        this.out += text;
        this.screen.show(bytes.slice(), () => {
          this.firstDrawn ??= performance.now();
          drawn();
        });
      } else {
        this.err += text;
        this.screen.show(this.styles.error);
        this.screen.show(bytes.slice());
        this.screen.show(this.styles.plain, drawn);
      }
      return true;
    }

    end(code) {
      if (this.state === 'exited') return;
      this.state = 'exited';
      this.exitCode = code;
      this.waiting = null;
      this.screen.ended(this);
    }
  }

  exports.Run = Run;
})(
  typeof module === 'object' ? module.exports : (window.konzolRun = {}),
  typeof module === 'object' ? require('./line.js') : window.konzolLine,
);
