# The Debian package (cpack -G DEB; scripts/package builds it from the package preset). Included by
# Resources/CMakeLists.txt after the install rules, with KORVEL_DAEMON_UNIT set.
include_guard(GLOBAL)

set(KORVEL_PACKAGE_MAINTAINER "Korvel maintainers <maintainers@korvel.example.org>" CACHE STRING
    "The Maintainer field of the Debian package and its changelog")
set(package_dir "${PROJECT_SOURCE_DIR}/Resources/package")
set(generated "${PROJECT_BINARY_DIR}/package")

# The documentation every Debian package carries: its copyright and a changelog (compressed, no timestamp).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(date_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
  if(git_failed OR NOT date_epoch MATCHES "^[0-9]+$")
    set(date_epoch 0)
  endif()
endif()
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${date_epoch}")
string(TIMESTAMP KORVEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
configure_file("${package_dir}/changelog.in" "${generated}/changelog" @ONLY)
find_program(KORVEL_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${generated}/changelog.gz"
  COMMAND "${KORVEL_GZIP}" -9 -n -c "${generated}/changelog" > "${generated}/changelog.gz"
  DEPENDS "${generated}/changelog"
  COMMENT "Package changelog")
add_custom_target(korvel_package_docs ALL DEPENDS "${generated}/changelog.gz")
set(KORVEL_INSTALL_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/korvel")
install(FILES "${package_dir}/copyright" "${generated}/changelog.gz" DESTINATION "${KORVEL_INSTALL_DOCDIR}")

# Maintainer scripts: enable and start the unit on install, stop and disable it on removal.
foreach(script postinst prerm postrm)
  configure_file("${package_dir}/${script}.in" "${generated}/control/${script}" @ONLY)
endforeach()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "korvel")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KORVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "performance monitor and maintenance utility for the desktop")
# CPack puts the summary on the first line; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Korvel shows the computer's hardware with live statistics and charts and offers
maintenance tools: a disk cleaner, an uninstaller, a manager of login items and
services, drive health and TRIM switching.
.
This package holds the privileged service korvel-daemon, which samples the
hardware and runs the guarded maintenance operations for desktop users, with
its systemd unit and polkit action, and the desktop programs.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "admin")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# polkit judges administrators for callers that are not root; smartctl reads the health of drives other than NVMe.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "polkitd, smartmontools")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${generated}/control/postinst" "${generated}/control/prerm" "${generated}/control/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}/packages")
include(CPack)
