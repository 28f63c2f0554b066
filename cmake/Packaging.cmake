# Debian packages with CPack: `tesmaru` (component game) and `tesmaru-server` (component
# server). Dependencies come from the binaries (dpkg-shlibdeps), the version from the
# project. `cpack -G DEB` in a Release build folder writes both (scripts/test.d/60-packages.sh).
set(_deploy ${PROJECT_SOURCE_DIR}/deploy)
set(_gen ${CMAKE_BINARY_DIR}/install-files)
set(TESMARU_PACKAGE_CONTACT "Tesmaru maintainers <maintainers@tesmaru.example>" CACHE STRING
    "Maintainer field of the .deb packages")

# Each package's copyright (the NOTICE) and Debian changelog, compressed as lintian expects.
find_program(TESMARU_GZIP gzip REQUIRED)
file(MAKE_DIRECTORY ${_gen}/doc)
add_custom_command(OUTPUT ${_gen}/doc/changelog.Debian.gz
  COMMAND ${TESMARU_GZIP} -9nc ${_deploy}/debian/changelog > ${_gen}/doc/changelog.Debian.gz
  DEPENDS ${_deploy}/debian/changelog VERBATIM)
add_custom_target(tesmaru_package_docs ALL DEPENDS ${_gen}/doc/changelog.Debian.gz)
file(READ ${PROJECT_SOURCE_DIR}/NOTICE _notice)
file(WRITE ${_gen}/doc/copyright
  "Tesmaru\n\nCopyright: the Tesmaru developers.\n\n"
  "Everything in this package is built from the Tesmaru sources but for the third-party\n"
  "data named below.\n\n${_notice}\n"
  "On Debian systems, the full text of the Apache License, Version 2.0 is in\n"
  "/usr/share/common-licenses/Apache-2.0.\n")
foreach(_pkg tesmaru tesmaru-server)
  if(_pkg STREQUAL "tesmaru")
    set(_component game)
  else()
    set(_component server)
  endif()
  install(FILES ${_gen}/doc/copyright ${_gen}/doc/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${_pkg} COMPONENT ${_component})
endforeach()

# The server's maintainer scripts and conffile list, under the names dpkg wants.
file(MAKE_DIRECTORY ${_gen}/debian-server)
foreach(_script postinst prerm postrm)
  file(COPY_FILE ${_deploy}/debian/server.${_script} ${_gen}/debian-server/${_script})
endforeach()
file(WRITE ${_gen}/debian-server/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/tesmaru/server.json\n")

set(CPACK_PACKAGE_NAME tesmaru)
set(CPACK_PACKAGE_VENDOR "The Tesmaru developers")
set(CPACK_PACKAGE_CONTACT "${TESMARU_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE tesmaru)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tesmaru.example/)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME tesmaru)
# CPack indents the long description and marks its empty lines itself.
set(CPACK_COMPONENT_GAME_DESCRIPTION "casual Chinese-idiom puzzle game
A 4 x 5 board shows four-character Chinese idioms laid crosswise; some
characters are taken off into a tray and the player drags each one back
onto its cell before a 30-second clock runs out. Levels, rewarded
(simulated) videos, a lucky wheel and a saving pot earn coins that can
be withdrawn through the game's server.

The game starts its own copy of the server on a loopback port when no
server address is set, so it plays on one computer with nothing else
installed.")
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tesmaru-server)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "game server for the Tesmaru idiom puzzle
The server of the Tesmaru game: accounts, coins, rewarded videos, the
lucky wheel, the saving pot and cash withdrawals with their review, over
HTTP or HTTPS with a SQLite store.

This package runs it as the systemd service tesmaru-server.service under
its own system user, with its data in /var/lib/tesmaru-server and its
configuration in /etc/tesmaru/server.json.")
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${_gen}/debian-server/postinst ${_gen}/debian-server/prerm ${_gen}/debian-server/postrm
  ${_gen}/debian-server/conffiles)

include(CPack)
