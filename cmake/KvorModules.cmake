# Modules that the program loads at run time (src/host/module_loader.h): each is built
# beside the kvor executable, where the loader looks first in the build tree, and is
# installed in ${CMAKE_INSTALL_LIBDIR}/kvor by KvorInstall.cmake.

# Where the kvor executable, and so every module, is built.
set(KVOR_PROGRAM_DIR ${PROJECT_BINARY_DIR}/src/main)

# The installed module folder as the installed program's folder sees it, for the loader.
file(RELATIVE_PATH KVOR_MODULE_DIR_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/kvor)

# kvor_runtime_module(TARGET): TARGET, a MODULE library, is one of the program's run-time
# modules. The program depends on it, so that building kvor builds its modules.
function(kvor_runtime_module target)
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KVOR_PROGRAM_DIR})
  set_property(GLOBAL APPEND PROPERTY KVOR_RUNTIME_MODULES ${target})
endfunction()
