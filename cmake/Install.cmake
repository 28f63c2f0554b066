# Install rules (GNUInstallDirs). Two components, one per package:
#   game   - bin/tesmaru, bin/tesmaru-content (games/ in the .deb), share/tesmaru/{content,settings}, the desktop
#            entry, icons, AppStream metainfo and man pages, and a private copy of the
#            server in libexec/tesmaru that the game starts as its bundled server;
#   server - bin/tesmaru-server, its systemd unit, sysusers entry, /etc/tesmaru/server.json
#            and man page.
# A plain `cmake --install` installs both. docs/install.md describes the result.
set(TESMARU_APP_ID org.tesmaru.Tesmaru)
set(TESMARU_RELEASE_DATE 2026-12-25)
set(_deploy ${PROJECT_SOURCE_DIR}/deploy)
set(_gen ${CMAKE_BINARY_DIR}/install-files)
set(_share ${CMAKE_INSTALL_DATADIR}/tesmaru)

install(TARGETS tesmaru tesmaru-content RUNTIME DESTINATION ${TESMARU_INSTALL_GAMEDIR} COMPONENT game)
install(TARGETS tesmaru-server RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tesmaru COMPONENT game)
install(TARGETS tesmaru-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)

# The packed content (its fonts included, as the bundle common/font.asset) and settings.
# The content folder is also CMake's binary folder of content/: its own files stay out.
install(DIRECTORY ${TESMARU_CONTENT_DIR}/ DESTINATION ${_share}/content COMPONENT game
  PATTERN ".cache" EXCLUDE PATTERN "CMakeFiles" EXCLUDE PATTERN "Makefile" EXCLUDE PATTERN "*.cmake" EXCLUDE
  PATTERN "CTestTestfile.cmake" EXCLUDE PATTERN "*.ninja" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/settings/tesmaru.json DESTINATION ${_share}/settings COMPONENT game)

# Desktop entry, metainfo and icons: PNGs rendered from the scalable icon at build time.
install(FILES ${_deploy}/desktop/${TESMARU_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
configure_file(${_deploy}/desktop/${TESMARU_APP_ID}.metainfo.xml.in ${_gen}/${TESMARU_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_gen}/${TESMARU_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${_deploy}/desktop/${TESMARU_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
find_program(TESMARU_RSVG_CONVERT rsvg-convert REQUIRED)
set(_icons)
foreach(_size 32 48 64 128 256)
  set(_png ${_gen}/icons/${_size}/${TESMARU_APP_ID}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_gen}/icons/${_size}
    COMMAND ${TESMARU_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png} ${_deploy}/desktop/${TESMARU_APP_ID}.svg
    DEPENDS ${_deploy}/desktop/${TESMARU_APP_ID}.svg
    COMMENT "Rendering the ${_size} px icon" VERBATIM)
  list(APPEND _icons ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps COMPONENT game)
endforeach()

# Man pages from each program's --help.
set(_manpages)
function(tesmaru_manpage target section summary description see_also)
  set(_out ${_gen}/man/${target}.${section}.gz)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target} -DSECTION=${section}
      "-DSUMMARY=${summary}" "-DDESCRIPTION=${description}" -DVERSION=${PROJECT_VERSION}
      "-DSEE_ALSO=${see_also}" -DOUT=${_out} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the man page of ${target}" VERBATIM)
  set(_manpages ${_manpages} ${_out} PARENT_SCOPE)
endfunction()
tesmaru_manpage(tesmaru 6 "casual Chinese-idiom puzzle game"
  "Tesmaru shows a board of four-character Chinese idioms with some characters taken off into a tray; drag each back onto its cell before the clock runs out. Without a server address it starts its bundled game server on a loopback port and stops it on exit. Preferences live in $XDG_DATA_HOME/tesmaru (or ~/.local/share/tesmaru); the packaged content and default settings in /usr/share/tesmaru."
  "tesmaru-server(1),tesmaru-content(1)")
tesmaru_manpage(tesmaru-server 1 "game server for Tesmaru"
  "serve answers the game's requests over HTTP or HTTPS from a SQLite store in the data folder; SIGHUP re-reads the configuration file, SIGTERM stops it. admin lists and changes players and withdrawals on the same store. The packaged service runs it as tesmaru-server.service with its data in /var/lib/tesmaru-server and its configuration in /etc/tesmaru/server.json."
  "tesmaru(6)")
tesmaru_manpage(tesmaru-content 1 "content pipeline of Tesmaru"
  "Builds the game's bundles from the content sources, makes and checks the idiom puzzles, scrambles and reads config tables and renders sound recipes."
  "tesmaru(6)")
install(FILES ${_gen}/man/tesmaru.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${_gen}/man/tesmaru-content.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT game)
install(FILES ${_gen}/man/tesmaru-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT server)
add_custom_target(tesmaru_install_files ALL DEPENDS ${_icons} ${_manpages})

# The service: unit, system user and the configuration (a conffile in the package).
configure_file(${_deploy}/systemd/tesmaru-server.service.in ${_gen}/tesmaru-server.service @ONLY)
install(FILES ${_gen}/tesmaru-server.service DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${_deploy}/systemd/tesmaru-server.sysusers DESTINATION lib/sysusers.d
  RENAME tesmaru-server.conf COMPONENT server)
install(FILES ${_deploy}/server.json DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/tesmaru COMPONENT server)
