# The project's version, kept in one place: project(... VERSION ...) of the top-level
# CMakeLists.txt. It reaches the programs' --version, and the guide's installed place
# reaches --help, through the generated header kvor_build_info.h, which only
# src/platform/version.cpp and options.cpp include, so that a change recompiles two files.
configure_file(${CMAKE_CURRENT_LIST_DIR}/kvor_build_info.h.in
               ${PROJECT_BINARY_DIR}/generated/kvor_build_info.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
