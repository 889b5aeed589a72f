# What a Linux desktop and a package manager expect beside the two programs: manual pages, the user service
# of the headless station, AppStream metadata, the copyright and changelog Debian asks of every package, and
# a Debian package whose dependencies come from the libraries the programs link.

set(res ${PROJECT_SOURCE_DIR}/resources)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/frostwarden)

# Installs SOURCE into DESTINATION compressed as Debian wants it: at the highest level and without the file's
# name and time, so the package stays the same from build to build.
find_program(FW_GZIP gzip REQUIRED)
set(compressed "")
function(fw_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/gz/${destination})
  add_custom_command(OUTPUT ${dir}/${name}.gz COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                     COMMAND ${FW_GZIP} -9 -n -c ${source} > ${dir}/${name}.gz DEPENDS ${source})
  install(FILES ${dir}/${name}.gz DESTINATION ${destination})
  set(compressed ${compressed} ${dir}/${name}.gz PARENT_SCOPE)
endfunction()

foreach(page frostwarden.1 frostwarden-cli.1)
  fw_install_gzipped(${res}/man/${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
fw_install_gzipped(${res}/debian/changelog ${doc_dir})
add_custom_target(fw_compressed_files ALL DEPENDS ${compressed})
install(FILES ${res}/debian/copyright DESTINATION ${doc_dir})

install(FILES ${res}/systemd/frostwarden-monitor.service DESTINATION lib/systemd/user)

configure_file(${res}/io.github.frostwarden.Frostwarden.metainfo.xml
               ${CMAKE_CURRENT_BINARY_DIR}/io.github.frostwarden.Frostwarden.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/io.github.frostwarden.Frostwarden.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME frostwarden)
set(CPACK_PACKAGE_VENDOR "Frostwarden")
set(CPACK_PACKAGE_CONTACT "Frostwarden developers <frostwarden-dev@lists.frostwarden.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop station for 1-Wire thermometers")
# One string (separate arguments would become a list, its separators shown to the user), in lines that fit
# the 80 columns of the extended description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Monitors 1-Wire (MicroLan) thermometers (DS1820, DS18S20, DS18B20), raises\n"
       "alarms against the limits stored in the sensors, drives DS2405 switches and\n"
       "parallel-port bits as alarm outputs, and keeps a measurement log that can be\n"
       "browsed, filtered, sorted, exported and archived. Includes frostwarden-cli,\n"
       "the same station without a window, with a systemd user service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
