// The page's side of the browser backend (web.cpp): what html5.h does not offer. Linked with
// --js-library; each function is declared extern "C" in web.cpp.
mergeInto(LibraryManager.library, {
  // Shows a frame: an ImageData over the heap itself, no copy. The view is made anew each time
  // since memory growth replaces the heap's buffer.
  vorlane_put_frame: function(rgba, width, height) {
    const canvas = Module['canvas'];
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    if (!Module['shownFirstFrame']) {
      Module['shownFirstFrame'] = true;
      performance.mark('vorlane-first-frame');
    }
  },

  // Tells the page (and its tests) whether frames are still coming for a running transition.
  vorlane_show_animating: function(animating) {
    Module['canvas'].dataset.animating = animating ? '1' : '0';
  },

  // The canvas's top left corner in the window, in CSS pixels.
  vorlane_canvas_origin: function(left, top) {
    const rect = Module['canvas'].getBoundingClientRect();
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
  },

  // A screen wake lock where the browser has one (a secure page: https or loopback). The browser
  // drops it whenever the page is hidden, so it is taken again when the page shows.
  vorlane_keep_screen_on: function(on) {
    const lock = Module['wakeLock'] ||
                 (Module['wakeLock'] = {wanted: false, held: null, asking: false});
    lock.wanted = !!on;
    const take = () => {
      if (!lock.wanted || lock.held || lock.asking || !navigator.wakeLock ||
          document.visibilityState !== 'visible') {
        return;
      }
      lock.asking = true;
      navigator.wakeLock.request('screen').then((sentinel) => {
        lock.asking = false;
        lock.held = sentinel;
        sentinel.addEventListener('release', () => { lock.held = null; });
        if (!lock.wanted) sentinel.release();
      }, () => { lock.asking = false; });
    };
    if (!lock.listening) {
      lock.listening = true;
      document.addEventListener('visibilitychange', take);
    }
    if (on) {
      take();
    } else if (lock.held) {
      lock.held.release();
    }
  },
});
