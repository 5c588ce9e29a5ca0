// The page's side of what lies around the screen (page.cpp): the line over the top edge and the
// page's buttons (index.html: vorlanePage, here Module.page). Linked with --js-library.
mergeInto(LibraryManager.library, {
  vorlane_show_note: function(text) {
    Module['page'].note(UTF8ToString(text));
  },

  // Teilen for the program (the gallery's export): a touch's end lets the page share.
  vorlane_share: function() {
    Module['page'].share();
  },

  // The page's buttons get the artwork as a PNG file and hand files to the program through
  // these, which copy between the page and the program's memory.
  vorlane_offer_page_actions: function() {
    const png = (scale) => {
      const at = Module['_vorlane_page_png'](scale);
      return HEAPU8.slice(at, at + Module['_vorlane_page_png_length']());
    };
    const openId = () => UTF8ToString(Module['_vorlane_page_open_id']());
    Module['page'].offer({
      png: png,
      openId: openId,
      current: () => {
        const document = png(1);
        return { id: openId(), png: document };
      },
      open: (bytes, name, fromArchive) => {
        const at = Module['_malloc'](Math.max(bytes.length, 1));
        const nameLength = lengthBytesUTF8(name) + 1;
        const nameAt = Module['_malloc'](nameLength);
        // Taken after the allocations, which may have grown (and so replaced) the heap.
        HEAPU8.set(bytes, at);
        stringToUTF8(name, nameAt, nameLength);
        try {
          return Module['_vorlane_page_open'](at, bytes.length, nameAt, fromArchive ? 1 : 0) !== 0;
        } finally {
          Module['_free'](nameAt);
          Module['_free'](at);
        }
      },
      gallery: () => Module['_vorlane_page_gallery'](),
      timelapse: (scale) => {
        const at = Module['_vorlane_page_timelapse'](scale);
        return {
          bytes: HEAPU8.slice(at, at + Module['_vorlane_page_png_length']()),
          gif: Module['_vorlane_page_timelapse_is_gif']() !== 0,
        };
      },
    });
  },
});
