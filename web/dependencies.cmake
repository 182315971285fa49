# What the browser edition (built by Emscripten: scripts/build-web) builds on. The host's header-only libraries
# are used as they are, through a folder that holds only them: the host's /usr/include on the
# include path would put its C library's headers before Emscripten's.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(header nlohmann glm)
  file(CREATE_LINK "/usr/include/${header}" "${host_headers}/${header}" SYMBOLIC)
endforeach()
# What this Emscripten's C++ library lacks of C++20, in the names the code uses.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
# Its compiler warns that it finds the coroutines' traits under std::experimental, where this
# library keeps them.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host_headers}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${host_headers}")
# One thread: the browser's main thread runs the frames, and the network's and the storage's
# answers come back to it as events.
add_library(Threads::Threads INTERFACE IMPORTED)
# No ICU in the page: the units' categories come from the table generated from the host's ICU.
add_library(PkgConfig::ICU INTERFACE IMPORTED)
# The code catches what its readers throw (a broken settings file, a bad scene): exceptions are
# WebAssembly's own, which every current browser runs, smaller and faster than Emscripten's
# JavaScript-based ones.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
