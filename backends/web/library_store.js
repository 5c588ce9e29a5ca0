// The page's side of the library's store (library_store.cpp): the page keeps the artworks in its
// storage (index.html: vorlaneLibrary, here Module.library); these hand its answers to the
// program and the program's documents to it. Texts go to the program in memory it frees.
// Linked with --js-library.
mergeInto(LibraryManager.library, {
  // The program starts while the page still reads its library; this calls it back once the
  // reading is done (at once if it is), so that the first frame shows the artwork read.
  vorlane_library_when_read__deps: ['$getWasmTableEntry'],
  vorlane_library_when_read: function(callback, argument) {
    Module['library'].ready.then(() => {{{ makeDynCall('vi', 'callback') }}}(argument));
  },

  vorlane_library_error__deps: ['$stringToNewUTF8'],
  vorlane_library_error: function() {
    return stringToNewUTF8(Module['library'].error());
  },

  // "id changed" lines.
  vorlane_library_entries__deps: ['$stringToNewUTF8'],
  vorlane_library_entries: function() {
    return stringToNewUTF8(Module['library'].entries());
  },

  vorlane_library_new_id__deps: ['$stringToNewUTF8'],
  vorlane_library_new_id: function() {
    return stringToNewUTF8(Module['library'].newId());
  },

  vorlane_library_last__deps: ['$stringToNewUTF8'],
  vorlane_library_last: function() {
    return stringToNewUTF8(Module['library'].last());
  },

  vorlane_library_set_last: function(id) {
    Module['library'].setLast(UTF8ToString(id));
  },

  // Calls handler(store, request, bytes, length, error) once the artwork is read: at once for
  // the one read before the start, else from a task of its own. length is -1 when there is no
  // such artwork; error is 0 or why it cannot be read. Both live only during the call.
  vorlane_library_read__deps: ['$getWasmTableEntry', '$stringToNewUTF8', 'malloc', 'free'],
  vorlane_library_read: function(handler, store, request, id) {
    Module['library'].read(UTF8ToString(id), (stored) => {
      const bytes = stored.bytes;
      const at = bytes ? _malloc(Math.max(bytes.length, 1)) : 0;
      const error = stored.error ? stringToNewUTF8(stored.error) : 0;
      // Taken after the allocations, which may have grown (and so replaced) the heap.
      if (bytes) HEAPU8.set(bytes, at);
      try {
        {{{ makeDynCall('viiiii', 'handler') }}}(store, request, at, bytes ? bytes.length : -1,
                                                 error);
      } finally {
        _free(error);
        _free(at);
      }
    });
  },

  // The bytes are copied at once: the program may reuse its memory as soon as this returns.
  vorlane_library_write: function(id, bytes, length) {
    Module['library'].write(UTF8ToString(id), HEAPU8.slice(bytes, bytes + length));
  },

  // Calls handler() whenever a write has ended, so that the next one need not wait.
  vorlane_library_listen_writes__deps: ['$getWasmTableEntry'],
  vorlane_library_listen_writes: function(handler) {
    Module['library'].writing.ended = () => {{{ makeDynCall('v', 'handler') }}}();
  },

  // 0 while the write runs, 1 when it is written, 2 when it failed (why, in text).
  vorlane_library_outcome: function(text, capacity) {
    const writing = Module['library'].writing;
    if (writing.state === 'running') return 0;
    if (writing.state === 'written') return 1;
    stringToUTF8(String(writing.error), text, capacity);
    return 2;
  },

  // 0 when the removal has begun, else why it may not.
  vorlane_library_remove__deps: ['$stringToNewUTF8'],
  vorlane_library_remove: function(id) {
    const refused = Module['library'].remove(UTF8ToString(id));
    return refused ? stringToNewUTF8(refused) : 0;
  },

  vorlane_library_claim: function(id) {
    return Module['library'].claim(UTF8ToString(id)) ? 1 : 0;
  },

  vorlane_library_release: function(id) {
    Module['library'].release(UTF8ToString(id));
  },

  // The artwork the page kept before it had a library: its length (-1: there is none), its
  // bytes, and where it goes.
  vorlane_library_earlier_length: function() {
    const earlier = Module['library'].earlier();
    return earlier ? earlier.length : -1;
  },

  vorlane_library_earlier_copy: function(to) {
    HEAPU8.set(Module['library'].earlier(), to);
  },

  vorlane_library_take_in_earlier__deps: ['$stringToNewUTF8'],
  vorlane_library_take_in_earlier: function() {
    return stringToNewUTF8(Module['library'].takeInEarlier());
  },

  vorlane_library_set_earlier_aside: function() {
    Module['library'].setEarlierAside();
  },
});
