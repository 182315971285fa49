# The browser edition: the portable part, the browser's backends and the bridge to the page.
if(NOT ARBOOK_UNIT_CATEGORY_TABLE)
  message(FATAL_ERROR "the browser build needs -DARBOOK_UNIT_CATEGORY_TABLE=FILE "
                      "(tools/unicode/make-unit-categories writes it; scripts/build-web runs it)")
endif()
target_compile_definitions(arbook_core PRIVATE
                           ARBOOK_UNIT_CATEGORY_TABLE="${ARBOOK_UNIT_CATEGORY_TABLE}")

# The browser's backends: C++ over the page's calls (page-calls.js).
arbook_library(arbook_backend_web backends/web PUBLIC arbook_engine)

# The module the page loads: arbook.js and arbook.wasm, with the bridge's functions.
file(GLOB bridge_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/bridge/*.cpp")
add_executable(arbook ${bridge_sources})
target_include_directories(arbook PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(arbook PRIVATE arbook_composition arbook_backend_web
                      nlohmann_json::nlohmann_json)
set(page_calls "${CMAKE_SOURCE_DIR}/backends/web/page-calls.js")
target_link_options(arbook PRIVATE
  --js-library "${page_calls}"
  # A factory the page calls, rather than a global module: the page starts it when it has the
  # bundle's files.
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createArbook -sENVIRONMENT=web,worker
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8','HEAPU8','HEAPF32']"
  "-sEXPORTED_FUNCTIONS=['_malloc','_free']"
  -sFORCE_FILESYSTEM=1)
set_target_properties(arbook PROPERTIES LINK_DEPENDS "${page_calls}" SUFFIX ".js")

# The site: the module and the front end's files, plain static files (build-web/site).
file(GLOB site_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*.html" "${CMAKE_SOURCE_DIR}/web/*.js"
     "${CMAKE_SOURCE_DIR}/web/*.css" "${CMAKE_SOURCE_DIR}/web/*.webmanifest")
# The icons keep their folder, which the manifest and the service worker name.
file(GLOB site_icons CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/icons/*")
add_custom_target(site ALL
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/site/icons"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${site_sources} "${CMAKE_BINARY_DIR}/site/"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${site_icons} "${CMAKE_BINARY_DIR}/site/icons/"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "$<TARGET_FILE:arbook>"
          "$<TARGET_FILE_DIR:arbook>/arbook.wasm" "${CMAKE_BINARY_DIR}/site/"
  DEPENDS arbook ${site_sources} ${site_icons}
  COMMENT "Gathering the site" VERBATIM)
