# The portable part: no toolkit, no network or file system of an operating system, no decoder.
arbook_library(arbook_core core PRIVATE glm::glm PkgConfig::ICU)
arbook_library(arbook_engine_base engine/base PUBLIC arbook_core nlohmann_json::nlohmann_json)
file(GLOB engine_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/engine/*/*.cpp")
list(FILTER engine_sources EXCLUDE REGEX "/engine/base/")
add_library(arbook_engine STATIC ${engine_sources})
target_include_directories(arbook_engine PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(arbook_engine PUBLIC arbook_engine_base Threads::Threads
                      PRIVATE glm::glm PkgConfig::ICU)
arbook_library(arbook_shell shell PUBLIC arbook_core)
arbook_library(arbook_identity identity PUBLIC arbook_core PRIVATE PkgConfig::ICU)
file(GLOB anatomy_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/anatomy/*.cpp"
     "${CMAKE_SOURCE_DIR}/anatomy/catalogue/*.cpp")
add_library(arbook_anatomy STATIC ${anatomy_sources})
target_include_directories(arbook_anatomy PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(arbook_anatomy PUBLIC arbook_core)
arbook_library(arbook_quiz quiz PUBLIC arbook_core)
arbook_library(arbook_forms forms PUBLIC arbook_core)
arbook_library(arbook_composition composition PUBLIC arbook_engine arbook_shell arbook_identity
               arbook_anatomy arbook_quiz arbook_forms)

