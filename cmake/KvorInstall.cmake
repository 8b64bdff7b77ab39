# What `cmake --install` (and `make install`) puts under the prefix, in the GNU folders:
#   bin/                          kvor (installed by src/main) and the tools kvor-*
#   lib/kvor/                     the modules the program loads at run time
#   share/man/man1/               a man page for each program
#   share/applications/           the desktop entry
#   share/mime/packages/          the type of KVOR text files (the databases made again)
#   share/icons/hicolor/NxN/apps/ the icon (drawn by tools/make_icon)
#   share/doc/kvor/               the user guide, README.md, with its pictures in docs/; the
#                                 guide in plain text as KVOR4.DOC (the file the start-up
#                                 banner names); LICENSE
# Nothing built depends on the prefix: the programs find the folders from their own, so the
# prefix is given to the installation alone (cmake --install --prefix).
# The executables of tools/ whose names do not begin with kvor- (make_icon,
# strip_pictures) are build steps and are not installed.

# Installs the kvor-* executables defined in `dir` and below it.
function(kvor_install_tools dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND target MATCHES "^kvor-")
      install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kvor_install_tools(${subdir})
  endforeach()
endfunction()
kvor_install_tools(${PROJECT_SOURCE_DIR}/tools)

# The modules the program loads at run time, in the folder where it looks for them.
get_property(kvor_modules GLOBAL PROPERTY KVOR_RUNTIME_MODULES)
install(TARGETS ${kvor_modules} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/kvor)

# Man pages, written by hand; kvor's names the guide and module folders as seen from the
# program's own folder, so that it stays true wherever the installation is put or moved.
configure_file(${PROJECT_SOURCE_DIR}/data/man/kvor.1.in ${PROJECT_BINARY_DIR}/data/man/kvor.1 @ONLY)
file(GLOB kvor_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/man/*.1)
install(FILES ${PROJECT_BINARY_DIR}/data/man/kvor.1 ${kvor_man_pages}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/data/kvor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The type of KVOR text files, which file managers tell by their first line.
install(FILES ${PROJECT_SOURCE_DIR}/data/mime/kvor.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The desktop's databases of file types (shared-mime-info) and of the programs that open
# each type (desktop-file-utils), which file managers read instead of the files above, made
# again for the installation's data folder: an installation into $HOME/.local or
# /usr/local is known at once. Not in a staged installation (DESTDIR), whose package makes
# them where it is installed; nor where a tool is missing, which is said.
if(IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  set(kvor_data_dir "${CMAKE_INSTALL_DATADIR}")
else()
  set(kvor_data_dir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}")
endif()
install(CODE "
  if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\")
    message(STATUS \"Staged in DESTDIR: the MIME and desktop databases are the package's to make\")
  else()
    foreach(tool_and_folder \"update-mime-database;mime\" \"update-desktop-database;applications\")
      list(GET tool_and_folder 0 tool)
      list(GET tool_and_folder 1 folder)
      find_program(kvor_\${tool} \${tool})
      if(kvor_\${tool})
        message(STATUS \"Updating: ${kvor_data_dir}/\${folder} (\${tool})\")
        execute_process(COMMAND \${kvor_\${tool}} \"${kvor_data_dir}/\${folder}\"
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
          message(WARNING \"\${tool} ${kvor_data_dir}/\${folder} failed: \${result}\")
        endif()
      else()
        message(STATUS \"Not updated: ${kvor_data_dir}/\${folder}, \${tool} is not installed\")
      endif()
    endforeach()
  endif()
")

# The user guide in plain text: the README up to the end of its guide part, rendered to
# HTML by cmark-gfm and laid out as text by w3m. In the build tree the guide lies beside
# the program, as the modules do, with its pictures: README.md, KVOR4.DOC and docs/, the
# folder that the build tree's kvor --help names.
find_program(KVOR_CMARK_GFM cmark-gfm REQUIRED)
find_program(KVOR_W3M w3m REQUIRED)
set(kvor_plain_guide ${KVOR_PROGRAM_DIR}/KVOR4.DOC)
add_custom_command(
  OUTPUT ${kvor_plain_guide}
  COMMAND ${CMAKE_COMMAND} -DCMARK=${KVOR_CMARK_GFM} -DW3M=${KVOR_W3M}
          -DINPUT=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${kvor_plain_guide}
          -P ${PROJECT_SOURCE_DIR}/cmake/PlainTextGuide.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/PlainTextGuide.cmake
          ${PROJECT_SOURCE_DIR}/cmake/GuideHtml.cmake
  COMMENT "Writing the user guide in plain text, KVOR4.DOC")
file(GLOB kvor_guide_pictures CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/docs/*.png)
set(kvor_guide_files ${kvor_plain_guide})
foreach(file README.md ${kvor_guide_pictures})
  add_custom_command(OUTPUT ${KVOR_PROGRAM_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${file} ${KVOR_PROGRAM_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/${file})
  list(APPEND kvor_guide_files ${KVOR_PROGRAM_DIR}/${file})
endforeach()
add_custom_target(kvor_guide ALL DEPENDS ${kvor_guide_files})
add_dependencies(kvor kvor_guide)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${kvor_plain_guide} ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
list(TRANSFORM kvor_guide_pictures PREPEND ${PROJECT_SOURCE_DIR}/)
install(FILES ${kvor_guide_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
