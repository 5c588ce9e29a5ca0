// The page's side of the browser backend (web.cpp): what html5.h does not offer. Linked with
// --js-library; each function is declared extern "C" in web.cpp.
mergeInto(LibraryManager.library, {
  // Shows the changed rectangles of a frame: an ImageData over the heap itself, no copy, put
  // with a dirty rectangle for each. The view is made anew each time since memory growth
  // replaces the heap's buffer. With ?showDamage=1 in the page's address, each rectangle is
  // tinted until the next frame or for a quarter of a second.
  vorlane_put_frame: function(rgba, width, height, rects, count) {
    const canvas = Module['canvas'];
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const context = canvas.getContext('2d');
    const put = (list) => {
      const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                                  width, height);
      for (const r of list) context.putImageData(image, 0, 0, r[0], r[1], r[2], r[3]);
    };
    const changed = [];
    for (let i = 0; i < count; ++i) {
      const at = (rects >> 2) + 4 * i;
      changed.push([HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3]]);
    }
    const tint = Module['damageTint'] || (Module['damageTint'] = {
      on: new URLSearchParams(location.search).get('showDamage') === '1', rects: [], timer: 0,
    });
    if (tint.on) {
      clearTimeout(tint.timer);
      put(tint.rects);  // last frame's tint goes
    }
    put(changed);
    if (tint.on) {
      context.fillStyle = 'rgba(255, 0, 160, 0.27)';
      for (const r of changed) context.fillRect(r[0], r[1], r[2], r[3]);
      tint.rects = changed;
      tint.timer = setTimeout(() => { put(tint.rects); tint.rects = []; }, 250);
    }
    if (!Module['shownFirstFrame']) {
      Module['shownFirstFrame'] = true;
      performance.mark('vorlane-first-frame');
      if (Module['onFirstFrame']) Module['onFirstFrame']();
    }
  },

  // Tells the page (and its tests) whether frames are still coming for a running transition.
  vorlane_show_animating: function(animating) {
    Module['canvas'].dataset.animating = animating ? '1' : '0';
  },

  // Every finger on the page is a finger on the phone's screen: one beside the canvas lands on a
  // screen point beyond its edge. Positions are fractional CSS pixels from the canvas's top left
  // corner (the integer fields of html5.h's touch events lose up to a cell in landscape). A touch
  // that begins on a control of the page (a button, a link, a field) stays the page's.
  vorlane_listen_touches__deps: ['$getWasmTableEntry'],
  vorlane_listen_touches: function(handler, loop, points, capacity) {
    const phases = {touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 3};
    const followed = new Set();
    const isPageControl = (target) => target instanceof Element &&
        target.closest('button, a, input, select, textarea, label') !== null;
    const listener = (event) => {
      const phase = phases[event.type];
      const rect = Module['canvas'].getBoundingClientRect();
      let count = 0;
      for (const touch of event.changedTouches) {
        const id = touch.identifier;
        if (phase === 0 && !followed.has(id) && !isPageControl(touch.target)) {
          followed.add(id);
        } else if (!followed.has(id) || phase === 0) {
          continue;
        } else if (phase >= 2) {
          followed.delete(id);
        }
        if (count === capacity) continue;
        const at = (points >> 3) + 3 * count++;
        HEAPF64[at] = id;
        HEAPF64[at + 1] = touch.clientX - rect.left;
        HEAPF64[at + 2] = touch.clientY - rect.top;
      }
      if (count === 0) return;
      // No scrolling, zooming, selecting or mouse events made from the touch; a cancel cannot
      // be prevented, and trying it only earns a console warning.
      if (phase !== 3) event.preventDefault();
      {{{ makeDynCall('viii', 'handler') }}}(loop, phase, count);
    };
    // Not passive: only a listener that may prevent the default keeps the page still.
    for (const type of Object.keys(phases)) {
      window.addEventListener(type, listener, {passive: false});
    }
  },

  // Calls handler(loop, ctrl, repeated) for every key pressed on the page, once the key's name
  // (ui::Key's names without "ctrl+", where the browser's name differs) is written into name as
  // ASCII, ending with 0; prevents the browser's own use of the key when the handler returns 1.
  // Keys reach the program wherever the focus is (a page's button keeps it after a click), but
  // for keys typed into a field of the page or pressed in one of its dialogs, with Alt, or that
  // no ASCII name has: those are the page's.
  vorlane_listen_keys__deps: ['$getWasmTableEntry'],
  vorlane_listen_keys: function(handler, loop, name, capacity) {
    const renamed = {Escape: 'escape', Enter: 'return', ArrowLeft: 'left', ArrowRight: 'right',
                     ArrowUp: 'up', ArrowDown: 'down'};
    const isPageField = (target) => target instanceof Element &&
        target.closest('input, select, textarea, [contenteditable], dialog, [role="dialog"]') !==
            null;
    window.addEventListener('keydown', (event) => {
      if (event.altKey || event.isComposing || event.defaultPrevented ||
          isPageField(event.target)) {
        return;
      }
      const key = renamed[event.key] || event.key;
      if (key.length >= capacity || !/^[\x21-\x7e]+$/.test(key)) return;
      for (let i = 0; i < key.length; ++i) HEAPU8[name + i] = key.charCodeAt(i);
      HEAPU8[name + key.length] = 0;
      const ctrl = event.ctrlKey || event.metaKey ? 1 : 0;
      if ({{{ makeDynCall('iiii', 'handler') }}}(loop, ctrl, event.repeat ? 1 : 0)) {
        event.preventDefault();
      }
    });
  },

  // Calls handler(loop) as the page goes (a reload, a closed tab, another address), then the
  // page's own Module.onPageHide, which may let go of what the program no longer writes.
  vorlane_listen_page_hide__deps: ['$getWasmTableEntry'],
  vorlane_listen_page_hide: function(handler, loop) {
    window.addEventListener('pagehide', () => {
      {{{ makeDynCall('vi', 'handler') }}}(loop);
      if (Module['onPageHide']) Module['onPageHide']();
    });
  },

  // The canvas's top left corner in the window, in CSS pixels.
  vorlane_canvas_origin: function(left, top) {
    const rect = Module['canvas'].getBoundingClientRect();
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
  },

  // The size the page's style gives the canvas (any size set by vorlane_canvas_fit dropped), in
  // CSS pixels, and the device pixel ratio.
  vorlane_canvas_box: function(width, height, ratio) {
    const canvas = Module['canvas'];
    canvas.style.width = canvas.style.height = '';
    canvas.style.position = canvas.style.left = canvas.style.top = '';
    const rect = canvas.getBoundingClientRect();
    HEAPF64[width >> 3] = rect.width;
    HEAPF64[height >> 3] = rect.height;
    HEAPF64[ratio >> 3] = devicePixelRatio;
  },

  // The canvas's CSS size: width x height device pixels at the ratio, so that each pixel of the
  // canvas lies on one device pixel; and its place: centred, but leaving the band of BAND CSS
  // pixels for the menu button in the top right corner free (above the canvas where the window
  // has the room, else beside it), on the nearest whole device pixel across and down (a browser
  // shows a canvas that begins between device pixels resampled: a row or column of cells a
  // pixel wider, blended edges). Its own size follows with the next frame (a new size clears it).
  vorlane_canvas_fit: function(width, height, ratio) {
    const BAND = 48;  // as the page's style leaves
    const canvas = Module['canvas'];
    canvas.style.position = canvas.style.left = canvas.style.top = '';
    const cssWidth = width / ratio;
    const cssHeight = height / ratio;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    const page = document.body.getBoundingClientRect();
    let left = (page.width - cssWidth) / 2;
    let top = (page.height - cssHeight) / 2;
    if (top < BAND && page.width - left - cssWidth < BAND) {
      if (page.height - cssHeight >= BAND) {
        top = BAND;
      } else {
        left = Math.max(0, page.width - cssWidth - BAND);
      }
    }
    // The browser keeps places in 64ths of a pixel, and may round k / ratio down to the 64th
    // below k: a quarter of a 64th more lands it on k whichever way it rounds.
    const whole = (css) => (Math.round(css * ratio) + 1 / 256) / ratio + 'px';
    canvas.style.position = 'fixed';
    canvas.style.left = whole(left);
    canvas.style.top = whole(top);
  },

  // Calls handler(loop) once, when the browser is idle after the frame just put: after the
  // next display frame where it cannot tell idle time.
  vorlane_when_idle__deps: ['$getWasmTableEntry'],
  vorlane_when_idle: function(handler, loop) {
    const run = () => {{{ makeDynCall('vi', 'handler') }}}(loop);
    if (typeof requestIdleCallback === 'function') {
      requestIdleCallback(run, {timeout: 500});
    } else {
      requestAnimationFrame(() => setTimeout(run, 0));
    }
  },

  // Calls handler(loop) when the device pixel ratio changes: a window moved to a screen of
  // another ratio may keep its size in CSS pixels, and then no resize comes.
  vorlane_listen_ratio__deps: ['$getWasmTableEntry'],
  vorlane_listen_ratio: function(handler, loop) {
    const listen = () => {
      matchMedia('(resolution: ' + devicePixelRatio + 'dppx)').addEventListener('change', () => {
        listen();
        {{{ makeDynCall('vi', 'handler') }}}(loop);
      }, {once: true});
    };
    listen();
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
