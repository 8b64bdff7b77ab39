# The project's version, kept in one place: project(... VERSION ...) of the top-level
# CMakeLists.txt. It reaches the programs' --version, and the guide's installed place
# reaches --help, through the generated header kvor_build_info.h, which only
# src/run/version.cpp and options.cpp include, so that a change recompiles two files.
# The guide's place is relative to the program's folder, as the modules' is: the prefix
# never reaches the programs, so that an installation can be moved, and installing into
# another prefix changes nothing built.
file(RELATIVE_PATH KVOR_DOC_DIR_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DOCDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/kvor_build_info.h.in
               ${PROJECT_BINARY_DIR}/generated/kvor_build_info.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
