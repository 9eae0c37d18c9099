// The JavaScript side of system_web.cpp. A host, the page, hands the program
// its input and takes its output through Module.konzolRead and
// Module.konzolWrite; without one, under node, they are the process's own
// descriptors 0, 1 and 2.
mergeInto(LibraryManager.library, {
  $konzolNode: {
    // A descriptor that is not ready is waited for; node has no poll to call.
    pause: function () {
      Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 5);
    },
    // The bytes are handed over on the event loop's next turn, as the page
    // hands its own: the program sleeps at each read and is started again,
    // and so runs the code V8 has optimised meanwhile, where a WebAssembly
    // frame that never left would keep the first code it was given.
    read: function (into, done) {
      var fs = require('fs');
      for (;;) {
        var n;
        try {
          n = fs.readSync(0, into, 0, into.length, null);
        } catch (e) {
          if (e.code === 'EAGAIN') konzolNode.pause();
          else if (e.code === 'EOF') n = 0;
          else if (e.code !== 'EINTR') n = -1;
        }
        if (n !== undefined) return setImmediate(done, n);
      }
    },
    write: function (stream, bytes) {
      var fs = require('fs');
      for (var at = 0; at < bytes.length;) {
        try {
          at += fs.writeSync(stream, bytes, at, bytes.length - at);
        } catch (e) {
          if (e.code === 'EAGAIN') konzolNode.pause();
          else if (e.code !== 'EINTR') return false;
        }
      }
      return true;
    },
  },

  // The host calls done(count) when input has come, at once or later; until
  // then the program sleeps (Asyncify) and the page goes on.
  konzol_read__deps: ['$konzolNode'],
  konzol_read: function (buf, cap) {
    return Asyncify.handleSleep(function (done) {
      (Module['konzolRead'] || konzolNode.read)(HEAPU8.subarray(buf, buf + cap), done);
    });
  },

  // The bytes are the program's memory: a host that keeps them copies them.
  konzol_write__deps: ['$konzolNode'],
  konzol_write: function (stream, data, size) {
    var bytes = HEAPU8.subarray(data, data + size);
    return (Module['konzolWrite'] || konzolNode.write)(stream, bytes) ? 1 : 0;
  },
});
