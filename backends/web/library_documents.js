// The page's side of the artwork's document (documents.cpp): the record the page read from its
// storage before the program started, the writes that replace it, and the page's buttons. The
// storage itself is the page's (index.html: Module.artworkStore). Linked with --js-library.
mergeInto(LibraryManager.library, {
  // The program starts while the page still reads its storage; this calls it back once the
  // reading is done (at once if it is), so that the first frame shows the stored artwork.
  vorlane_when_stored_read__deps: ['$getWasmTableEntry'],
  vorlane_when_stored_read: function(callback, argument) {
    Module['artworkStore'].ready.then(() => {{{ makeDynCall('vi', 'callback') }}}(argument));
  },

  vorlane_stored_length: function() {
    const stored = Module['artworkStore'].stored;
    if (stored.error) return -2;
    return stored.bytes ? stored.bytes.length : -1;
  },

  vorlane_stored_copy: function(to) {
    HEAPU8.set(Module['artworkStore'].stored.bytes, to);
  },

  vorlane_stored_error: function(text, capacity) {
    stringToUTF8(String(Module['artworkStore'].stored.error), text, capacity);
  },

  // The bytes are copied at once: the program may reuse its memory as soon as this returns.
  vorlane_store_document: function(bytes, length) {
    Module['artworkStore'].write(HEAPU8.slice(bytes, bytes + length));
  },

  vorlane_store_outcome: function(text, capacity) {
    const writing = Module['artworkStore'].writing;
    if (writing.state === 'running') return 0;
    if (writing.state === 'written') return 1;
    stringToUTF8(String(writing.error), text, capacity);
    return 2;
  },

  vorlane_set_stored_aside: function() {
    Module['artworkStore'].setAside();
  },

  vorlane_show_note: function(text) {
    Module['artworkStore'].note(UTF8ToString(text));
  },

  // The page's buttons get the artwork as a PNG file and hand files to the program through
  // these two, which copy between the page and the program's memory.
  vorlane_offer_page_actions: function() {
    Module['artworkStore'].offer({
      png: (scale) => {
        const at = Module['_vorlane_page_png'](scale);
        return HEAPU8.slice(at, at + Module['_vorlane_page_png_length']());
      },
      open: (bytes, name) => {
        const at = Module['_malloc'](Math.max(bytes.length, 1));
        const nameLength = lengthBytesUTF8(name) + 1;
        const nameAt = Module['_malloc'](nameLength);
        // Taken after the allocations, which may have grown (and so replaced) the heap.
        HEAPU8.set(bytes, at);
        stringToUTF8(name, nameAt, nameLength);
        try {
          Module['_vorlane_page_open'](at, bytes.length, nameAt);
        } finally {
          Module['_free'](nameAt);
          Module['_free'](at);
        }
      },
    });
  },
});
