# The browser build (Emscripten): everything the page needs lands in ${CMAKE_BINARY_DIR}/web:
# index.html, the manifest and icons, vorlane.js + vorlane.wasm (the program), vorlane.data (the
# pictures, unpacked into the program's file system at start) and fonts/ (the alert's fonts,
# fetched after the first frame).

set(VORLANE_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(VORLANE_FONT_DIR /usr/share/fonts/truetype/dejavu)

# Debian's stb headers, without the rest of the host's /usr/include (not for WebAssembly).
if(NOT EXISTS /usr/include/stb/stb_image.h)
  message(FATAL_ERROR "/usr/include/stb is missing: install the Debian package libstb-dev")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include)
file(CREATE_LINK /usr/include/stb ${CMAKE_BINARY_DIR}/web-include/stb SYMBOLIC)
target_include_directories(vorlane_platform SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/web-include)
target_include_directories(vorlane_render SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/web-include)
target_include_directories(vorlane_document SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/web-include)

# The browser backend links the platform and the renderer, never the program.
add_library(vorlane_web STATIC
  backends/web/fonts.cpp
  backends/web/web.cpp)
vorlane_include_folder(WEB_INCLUDE backends/web)
target_include_directories(vorlane_web PUBLIC ${WEB_INCLUDE})
target_link_libraries(vorlane_web PUBLIC vorlane_platform vorlane_render)

add_executable(vorlane app/main.cpp)
target_link_libraries(vorlane PRIVATE vorlane_app vorlane_web)
set_target_properties(vorlane PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VORLANE_WEB_DIR})

# Small beats fast here: the download is what a phone waits for.
foreach(target vorlane_platform vorlane_render vorlane_document vorlane_program vorlane_app
               vorlane_web vorlane)
  target_compile_options(${target} PRIVATE -O2)
endforeach()

set(VORLANE_WEB_JS_LIBRARY ${CMAKE_SOURCE_DIR}/backends/web/library_vorlane.js)
file(GLOB VORLANE_WEB_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.png)
set(VORLANE_WEB_FONTS ${VORLANE_FONT_DIR}/DejaVuSans.ttf ${VORLANE_FONT_DIR}/DejaVuSans-Bold.ttf)
foreach(font ${VORLANE_WEB_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install the Debian package fonts-dejavu-core")
  endif()
endforeach()

target_link_options(vorlane PRIVATE
  -Os
  -sENVIRONMENT=web
  # The region walk recurses once per cell of a region: up to 2400 levels.
  -sTOTAL_STACK=5MB
  # Room for the largest framebuffer (5.5 MB) and the fonts; growth covers the unforeseen.
  -sINITIAL_MEMORY=32MB
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=0
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
  # The page's side of the backend.
  --js-library ${VORLANE_WEB_JS_LIBRARY}
  --preload-file ${CMAKE_SOURCE_DIR}/resources@/resources)
# The packed pictures and the page's side are taken in at link time: relink when one changes.
set_property(TARGET vorlane APPEND PROPERTY LINK_DEPENDS ${VORLANE_WEB_RESOURCES}
                                                          ${VORLANE_WEB_JS_LIBRARY})

# The page around the program.
set(VORLANE_WEB_PAGE
  ${CMAKE_SOURCE_DIR}/backends/web/index.html
  ${CMAKE_SOURCE_DIR}/backends/web/manifest.webmanifest)
set(VORLANE_WEB_ICONS
  ${CMAKE_SOURCE_DIR}/backends/web/icons/icon-192.png
  ${CMAKE_SOURCE_DIR}/backends/web/icons/icon-512.png)
add_custom_target(vorlane_web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLANE_WEB_DIR}/icons ${VORLANE_WEB_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VORLANE_WEB_PAGE} ${VORLANE_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VORLANE_WEB_ICONS} ${VORLANE_WEB_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VORLANE_WEB_FONTS} ${VORLANE_WEB_DIR}/fonts
  DEPENDS ${VORLANE_WEB_PAGE} ${VORLANE_WEB_ICONS} ${VORLANE_WEB_FONTS})
add_dependencies(vorlane vorlane_web_page)
