# The distribution folder, `cmake --install` of the archive, and the Debian package.
#
# dist/ holds noctilv8-install, noctilv8-command and files.zip: the station program and the
# three files the station expects in its folder (written by the station's own code, which the
# archive tool links). An observer copies the folder to a machine and runs ./noctilv8-install
# in it.

set(NOCTIL_DIST_DIR ${PROJECT_BINARY_DIR}/dist)
add_custom_command(
  OUTPUT ${NOCTIL_DIST_DIR}/files.zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${NOCTIL_DIST_DIR}
  COMMAND noctil-make-archive ${NOCTIL_DIST_DIR}/files.zip noctilv8=$<TARGET_FILE:noctilv8>
  DEPENDS noctil-make-archive noctilv8
  COMMENT "Writing the distribution archive files.zip"
  VERBATIM)

set(NOCTIL_DIST_OUTPUTS ${NOCTIL_DIST_DIR}/files.zip)
foreach(program IN ITEMS noctilv8-install noctilv8-command)
  add_custom_command(
    OUTPUT ${NOCTIL_DIST_DIR}/${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${NOCTIL_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${NOCTIL_DIST_DIR}/${program}
    DEPENDS ${program}
    VERBATIM)
  list(APPEND NOCTIL_DIST_OUTPUTS ${NOCTIL_DIST_DIR}/${program})
endforeach()

# Part of every build, so that `cmake --install` finds the archive.
add_custom_target(dist ALL DEPENDS ${NOCTIL_DIST_OUTPUTS})

# With the programs in bin/, the archive goes to share/noctilv8/: run noctilv8-install there.
install(FILES ${NOCTIL_DIST_DIR}/files.zip DESTINATION ${CMAKE_INSTALL_DATADIR}/noctilv8)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME noctilv8)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "radio meteor observing station, meteor-scatter planner and installer")
set(CPACK_PACKAGE_DESCRIPTION
    "noctilv8 counts meteor echoes from a receiver's audio through an interface box on a serial port and writes minute logs, day counts and the monthly RMOB, FLUX and RLEN tables; msplan plans meteor-scatter contacts; noctilv8-install sets up a station folder from files.zip.")
set(CPACK_PACKAGE_CONTACT "NOCTILV8 maintainers <noctilv8@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
