# A manual page for each program, made at build time by help2man from the program's own
# --help and --version, so that a page lists exactly the options its program takes; the
# sections --help does not give (environment, files, see also) come from man/PROGRAM.h2m.
# Installed by `cmake --install` and shipped in the Debian package.

find_program(NOCTIL_HELP2MAN help2man)
find_program(NOCTIL_GZIP gzip)
if(NOT NOCTIL_HELP2MAN OR NOT NOCTIL_GZIP)
  message(WARNING "help2man or gzip is missing, so no manual pages are made "
                  "(tools/install-deps.sh installs help2man)")
  return()
endif()

set(NOCTIL_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(NOCTIL_MAN_PAGES "")
foreach(page IN ITEMS
        "noctilv8|radio meteor observing station"
        "msplan|meteor-scatter contact planner"
        "noctilv8-install|set up a NOCTILV8 station folder from files.zip"
        "noctilv8-command|carry out one command of noctilv8-install")
  string(REPLACE "|" ";" page "${page}")
  list(GET page 0 program)
  list(GET page 1 summary)
  set(output ${NOCTIL_MAN_DIR}/${program}.1)
  # Compressed as Debian does it: the most, and without the time or name in the header.
  add_custom_command(
    OUTPUT ${output}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NOCTIL_MAN_DIR}
    COMMAND ${NOCTIL_HELP2MAN} --no-info --section=1 --name=${summary}
            --include=${PROJECT_SOURCE_DIR}/man/${program}.h2m --output=${output}
            $<TARGET_FILE:${program}>
    COMMAND ${NOCTIL_GZIP} -9 -n -f ${output}
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/man/${program}.h2m
    COMMENT "Writing the manual page ${program}(1)"
    VERBATIM)
  list(APPEND NOCTIL_MAN_PAGES ${output}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${NOCTIL_MAN_PAGES})
install(FILES ${NOCTIL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
