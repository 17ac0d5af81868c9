# The systemd service that runs the station unattended: the unit, its system user (a
# sysusers.d file) and its options file, installed by `cmake --install` and shipped in the
# Debian package with the maintainer scripts that create the user.

# A headless start that would need a first-use screen ends with this status, on which the
# unit does not restart the station: EX_CONFIG of sysexits.h, a setting is missing.
set(NOCTIL_FIRST_USE_EXIT_STATUS 78)

# The unit names the installed program and the options file by their full paths, which only
# the install knows (`cmake --install --prefix`, or cpack's /usr): it is written then.
install(CODE "set(noctil_service_source \"${PROJECT_SOURCE_DIR}/service\")
set(noctil_service_build \"${PROJECT_BINARY_DIR}/service\")
set(noctil_bindir \"${CMAKE_INSTALL_BINDIR}\")
set(noctil_first_use_exit_status ${NOCTIL_FIRST_USE_EXIT_STATUS})")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallService.cmake)

# The package's maintainer scripts; the options file is a conffile, so an edited one is kept.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/service/conffiles CONTENT "/etc/default/noctilv8\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm ${PROJECT_BINARY_DIR}/service/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# The station ends with the same status the unit names.
target_compile_definitions(noctil_station_run
                           PUBLIC NOCTIL_FIRST_USE_EXIT_STATUS=${NOCTIL_FIRST_USE_EXIT_STATUS})
