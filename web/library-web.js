// JavaScript the program links (--js-library): what the page's build changes in emscripten's own
// library.
mergeInto(LibraryManager.library, {
  // fsync. The files live in memory; what makes the save durable is the page's copy of the
  // whole folder to IndexedDB after each store flush (web/pre.js, web/WebStorage). Emscripten's
  // own fd_sync, in an Asyncify build, would start that copy from inside SQLite's commit and
  // suspend the program there; here it answers at once, like the memory it writes to.
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function (fd) {
    try {
      SYSCALLS.getStreamFromFD(fd);
      return 0;
    } catch (e) {
      if (typeof FS === 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  },
});
