# What `cmake --install` (and `make install`) puts under the prefix: the program (installed
# by src/main), every companion tool of tools/ in bin/, and the desktop entry with its icon
# (drawn by tools/make_icon, which is a build step and not installed itself).

# Installs the executables defined in `dir` and below it.
function(kvor_install_tools dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target STREQUAL "make_icon")
      install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kvor_install_tools(${subdir})
  endforeach()
endfunction()
kvor_install_tools(${PROJECT_SOURCE_DIR}/tools)

install(FILES ${PROJECT_SOURCE_DIR}/data/kvor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The modules the program loads at run time, in the folder where it looks for them.
get_property(kvor_modules GLOBAL PROPERTY KVOR_RUNTIME_MODULES)
install(TARGETS ${kvor_modules} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kvor)
