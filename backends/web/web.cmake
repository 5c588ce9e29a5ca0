# The browser build (Emscripten): the static site lands in ${CMAKE_BINARY_DIR}/web: index.html,
# the manifest and icons, vorlane.js + vorlane.wasm (the program), vorlane.data (the pictures and
# the alert's fonts, unpacked into the program's file system before main) and sw.js (the service
# worker that keeps them for use offline). `cmake --install` copies the site alone elsewhere.

set(VORLANE_WEB_DIR ${CMAKE_BINARY_DIR}/web)
# Every text a person reads: the page's placeholders are filled from it, the fonts cut down to it.
set(VORLANE_TEXTS ${CMAKE_SOURCE_DIR}/texts/texts.h)
set(VORLANE_FONT_DIR /usr/share/fonts/truetype/dejavu)

# Debian's stb headers, without the rest of the host's /usr/include (not for WebAssembly).
if(NOT EXISTS /usr/include/stb/stb_image.h)
  message(FATAL_ERROR "/usr/include/stb is missing: install the Debian package libstb-dev")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include)
file(CREATE_LINK /usr/include/stb ${CMAKE_BINARY_DIR}/web-include/stb SYMBOLIC)
target_include_directories(vorlane_render SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/web-include)
target_include_directories(vorlane_png SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/web-include)

# The browser backend links the platform and the renderer, never the program.
add_library(vorlane_web STATIC backends/web/web.cpp backends/web/page.cpp
                               backends/web/library_store.cpp)
vorlane_include_folder(WEB_INCLUDE backends/web)
target_include_directories(vorlane_web PUBLIC ${WEB_INCLUDE})
target_link_libraries(vorlane_web PUBLIC vorlane_platform vorlane_render vorlane_library_store
                                  PRIVATE vorlane_texts)

add_executable(vorlane app/main_web.cpp)
# PNG's header: the page says a picture's size when that is why it does not open.
target_link_libraries(vorlane PRIVATE vorlane_app vorlane_web vorlane_texts vorlane_png)
set_target_properties(vorlane PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VORLANE_WEB_DIR})

# Speed where a frame or an event waits: drawing, the painting program, the ui layer (a whole-grid
# fill reports 2400 changed cells through it) and the page.
foreach(target vorlane_render vorlane_artwork vorlane_painting vorlane_platform vorlane_web vorlane)
  target_compile_options(${target} PRIVATE -O2)
endforeach()
# The document, saved after each change, PNG's building blocks under it, and the pictures, read
# once at start: small, but not so small that their loops call their iterators (-Oz).
foreach(target vorlane_png vorlane_document)
  target_compile_options(${target} PRIVATE -Os)
endforeach()
set_source_files_properties(platform/image.cpp TARGET_DIRECTORY vorlane_platform
  PROPERTIES COMPILE_OPTIONS -Os)
# Starting up and the page's buttons: size wins.
target_compile_options(vorlane_app PRIVATE -Oz)
# Optimised across our libraries at link time: smaller, as what no one calls goes and small
# functions are inlined across files.
foreach(target vorlane_png vorlane_platform vorlane_render vorlane_artwork vorlane_painting
               vorlane_document
               vorlane_app vorlane_web vorlane)
  target_compile_options(${target} PRIVATE -flto)
endforeach()

set(VORLANE_WEB_JS_LIBRARY ${CMAKE_SOURCE_DIR}/backends/web/library_vorlane.js)
set(VORLANE_WEB_JS_PAGE ${CMAKE_SOURCE_DIR}/backends/web/library_page.js)
set(VORLANE_WEB_JS_STORE ${CMAKE_SOURCE_DIR}/backends/web/library_store.js)
file(GLOB VORLANE_WEB_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.png)
find_program(VORLANE_NODE node REQUIRED)

# The pictures as the site packs them: the same pixels, compressed tighter than the drawing tool
# does, since compressed data does not shrink again on the wire.
set(VORLANE_WEB_PICTURES_DIR ${CMAKE_BINARY_DIR}/web-pictures)
set(VORLANE_WEB_REPACK_SCRIPT ${CMAKE_SOURCE_DIR}/backends/web/repack_png.mjs)
set(VORLANE_WEB_PNG_MODULE ${CMAKE_SOURCE_DIR}/backends/web/png_file.mjs)
set(VORLANE_WEB_PICTURES)
foreach(picture ${VORLANE_WEB_RESOURCES})
  get_filename_component(name ${picture} NAME)
  list(APPEND VORLANE_WEB_PICTURES ${VORLANE_WEB_PICTURES_DIR}/${name})
endforeach()
add_custom_command(OUTPUT ${VORLANE_WEB_PICTURES}
  COMMAND ${VORLANE_NODE} ${VORLANE_WEB_REPACK_SCRIPT} ${VORLANE_WEB_PICTURES_DIR}
          ${VORLANE_WEB_RESOURCES}
  DEPENDS ${VORLANE_WEB_RESOURCES} ${VORLANE_WEB_REPACK_SCRIPT} ${VORLANE_WEB_PNG_MODULE}
  VERBATIM)
add_custom_target(vorlane_web_pictures DEPENDS ${VORLANE_WEB_PICTURES})

# The alert's two faces, cut down to printable ASCII and every character of texts/texts.h, which
# holds every text the renderer draws. Small enough to come with the pictures, so the first alert
# has its words even when the network is gone by then.
find_program(VORLANE_PYFTSUBSET pyftsubset)
if(NOT VORLANE_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: install the Debian package fonttools")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-fonts/fonts)
set(VORLANE_WEB_FONTS)
foreach(face DejaVuSans DejaVuSans-Bold)
  set(font ${VORLANE_FONT_DIR}/${face}.ttf)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install the Debian package fonts-dejavu-core")
  endif()
  set(subset ${CMAKE_BINARY_DIR}/web-fonts/fonts/${face}.ttf)
  # Hinting is for rasterisers that use it; the text renderer needs the outlines, the advances
  # and the kerning pairs.
  add_custom_command(OUTPUT ${subset}
    COMMAND ${VORLANE_PYFTSUBSET} ${font} --text-file=${VORLANE_TEXTS}
            --unicodes=U+0020-007E --layout-features=kern --no-hinting --output-file=${subset}
    DEPENDS ${font} ${VORLANE_TEXTS}
    VERBATIM)
  list(APPEND VORLANE_WEB_FONTS ${subset})
endforeach()
add_custom_target(vorlane_web_fonts DEPENDS ${VORLANE_WEB_FONTS})

target_link_options(vorlane PRIVATE
  -Os
  -flto
  -sENVIRONMENT=web
  # The small allocator: the program allocates little once it runs.
  -sMALLOC=emmalloc
  # The region walk recurses once per cell of a region: up to 2400 levels.
  -sTOTAL_STACK=5MB
  # Room for the largest framebuffer (5.5 MB) and the fonts; growth covers the unforeseen.
  -sINITIAL_MEMORY=32MB
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=0
  # Less of the runtime's glue: strings pass through TextDecoder, which every browser with
  # WebAssembly has, and the runtime looks only for what the page hands it (index.html) and for
  # preRun, where the packed files' loader queues itself.
  -sTEXTDECODER=2
  -sINCOMING_MODULE_JS_API=canvas,print,printErr,onAbort,instantiateWasm,preRun
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
  # The page's side of the backend, and what of the program its buttons call.
  # (SHELL: keeps each --js-library with its file: CMake drops repeated options.)
  "SHELL:--js-library ${VORLANE_WEB_JS_LIBRARY}"
  "SHELL:--js-library ${VORLANE_WEB_JS_PAGE}"
  "SHELL:--js-library ${VORLANE_WEB_JS_STORE}"
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_vorlane_page_png,_vorlane_page_png_length,_vorlane_page_open_id,_vorlane_page_open,_vorlane_page_gallery,_vorlane_page_timelapse,_vorlane_page_timelapse_is_gif"
  "SHELL:--preload-file ${VORLANE_WEB_PICTURES_DIR}@/resources"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/web-fonts/fonts@/fonts")
# The packed files and the page's side are taken in at link time: relink when one changes.
set_property(TARGET vorlane APPEND PROPERTY LINK_DEPENDS ${VORLANE_WEB_PICTURES}
                                                          ${VORLANE_WEB_FONTS}
                                                          ${VORLANE_WEB_JS_LIBRARY}
                                                          ${VORLANE_WEB_JS_PAGE}
                                                          ${VORLANE_WEB_JS_STORE})
add_dependencies(vorlane vorlane_web_fonts vorlane_web_pictures)

# The page around the program.
set(VORLANE_WEB_ICONS
  ${CMAKE_SOURCE_DIR}/backends/web/icons/icon-192.png
  ${CMAKE_SOURCE_DIR}/backends/web/icons/icon-512.png
  ${CMAKE_SOURCE_DIR}/backends/web/icons/icon-maskable-512.png)
# The icons compressed tighter, as the pictures are.
set(VORLANE_WEB_SITE_ICONS)
foreach(icon ${VORLANE_WEB_ICONS})
  get_filename_component(name ${icon} NAME)
  list(APPEND VORLANE_WEB_SITE_ICONS ${VORLANE_WEB_DIR}/icons/${name})
endforeach()
add_custom_command(OUTPUT ${VORLANE_WEB_SITE_ICONS}
  COMMAND ${VORLANE_NODE} ${VORLANE_WEB_REPACK_SCRIPT} ${VORLANE_WEB_DIR}/icons ${VORLANE_WEB_ICONS}
  DEPENDS ${VORLANE_WEB_ICONS} ${VORLANE_WEB_REPACK_SCRIPT} ${VORLANE_WEB_PNG_MODULE}
  VERBATIM)
add_custom_target(vorlane_web_page ALL DEPENDS ${VORLANE_WEB_SITE_ICONS})
add_dependencies(vorlane vorlane_web_page)

# The site's files, as the service worker keeps them and `cmake --install` copies them.
set(VORLANE_WEB_SITE_FILES index.html manifest.webmanifest vorlane.js vorlane.wasm vorlane.data)
foreach(icon ${VORLANE_WEB_ICONS})
  get_filename_component(name ${icon} NAME)
  list(APPEND VORLANE_WEB_SITE_FILES icons/${name})
endforeach()

# index.html and the manifest with their texts (from texts/texts.h), the page with its security
# policy, and sw.js told the build's version and files: last, once everything else is in place.
set(VORLANE_WEB_SITE_SCRIPT ${CMAKE_SOURCE_DIR}/backends/web/site.mjs)
set(VORLANE_WEB_TEXTS_SCRIPT ${CMAKE_SOURCE_DIR}/backends/web/texts.mjs)
add_custom_command(
  OUTPUT ${VORLANE_WEB_DIR}/index.html ${VORLANE_WEB_DIR}/manifest.webmanifest
         ${VORLANE_WEB_DIR}/sw.js
  COMMAND ${VORLANE_NODE} ${VORLANE_WEB_SITE_SCRIPT} ${CMAKE_SOURCE_DIR}/backends/web
          ${VORLANE_TEXTS} ${VORLANE_WEB_DIR} ${VORLANE_WEB_SITE_FILES}
  DEPENDS vorlane vorlane_web_page ${VORLANE_WEB_SITE_SCRIPT} ${VORLANE_WEB_TEXTS_SCRIPT}
          ${VORLANE_TEXTS}
          ${CMAKE_SOURCE_DIR}/backends/web/index.html ${CMAKE_SOURCE_DIR}/backends/web/sw.js
          ${CMAKE_SOURCE_DIR}/backends/web/manifest.webmanifest ${VORLANE_WEB_SITE_ICONS}
  VERBATIM)
add_custom_target(vorlane_web_site ALL
  DEPENDS ${VORLANE_WEB_DIR}/index.html ${VORLANE_WEB_DIR}/manifest.webmanifest
          ${VORLANE_WEB_DIR}/sw.js)

foreach(file ${VORLANE_WEB_SITE_FILES} sw.js)
  get_filename_component(folder ${file} DIRECTORY)
  install(FILES ${VORLANE_WEB_DIR}/${file} DESTINATION ./${folder})
endforeach()

# The timelapse's export on the browser's engine, run by node (./run bench): the same code the
# page runs for Zeitraffer teilen, on a long session's history.
add_executable(vorlane_timelapse_bench EXCLUDE_FROM_ALL bench/web/timelapse_bench.cpp)
vorlane_include_folder(WEB_BENCH_INCLUDE bench)
target_include_directories(vorlane_timelapse_bench PRIVATE ${WEB_BENCH_INCLUDE})
target_link_libraries(vorlane_timelapse_bench PRIVATE vorlane_document)
target_link_options(vorlane_timelapse_bench PRIVATE -O2 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                    -sWASM_ASYNC_COMPILATION=0)
