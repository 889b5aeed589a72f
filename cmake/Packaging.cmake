# What a Linux desktop and a package manager expect beside the two programs: manual pages, the user service
# of the headless station, AppStream metadata, and a Debian package whose dependencies come from the
# libraries the programs link.

set(res ${PROJECT_SOURCE_DIR}/resources)

find_program(FW_GZIP gzip REQUIRED)
set(man_pages "")
foreach(page frostwarden.1 frostwarden-cli.1)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz} COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
                     COMMAND ${FW_GZIP} -9 -n -c ${res}/man/${page} > ${gz} DEPENDS ${res}/man/${page})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND man_pages ${gz})
endforeach()
add_custom_target(fw_man_pages ALL DEPENDS ${man_pages})

install(FILES ${res}/systemd/frostwarden-monitor.service DESTINATION lib/systemd/user)

configure_file(${res}/io.github.frostwarden.Frostwarden.metainfo.xml
               ${CMAKE_CURRENT_BINARY_DIR}/io.github.frostwarden.Frostwarden.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/io.github.frostwarden.Frostwarden.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME frostwarden)
set(CPACK_PACKAGE_VENDOR "Frostwarden")
set(CPACK_PACKAGE_CONTACT "Frostwarden developers <frostwarden@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop station for 1-Wire thermometers")
set(CPACK_PACKAGE_DESCRIPTION
    "Monitors 1-Wire (MicroLan) thermometers (DS1820, DS18S20, DS18B20), raises alarms against the limits\n"
    "stored in the sensors, drives DS2405 switches and parallel-port bits as alarm outputs, and keeps a\n"
    "measurement log that can be browsed, filtered, sorted, exported and archived. Includes frostwarden-cli,\n"
    "the same station without a window, with a systemd user service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
