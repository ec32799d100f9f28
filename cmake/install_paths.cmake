# Run when installing (install(SCRIPT)), after the documentation is in
# place: the installed files that start kelvor, or name where it lies, name
# the kelvor and the documentation installed with them, under the prefix of
# this installation (also one given to cmake --install --prefix), instead of
# /usr/local or the PATH. Set before: KELVOR_INSTALL_BINDIR,
# KELVOR_INSTALL_DATADIR and KELVOR_INSTALL_DOCDIR (relative to the prefix).
set(kelvor_bin "${CMAKE_INSTALL_PREFIX}/${KELVOR_INSTALL_BINDIR}/kelvor")
set(kelvor_doc "${CMAKE_INSTALL_PREFIX}/${KELVOR_INSTALL_DOCDIR}")
set(kelvor_data "${CMAKE_INSTALL_PREFIX}/${KELVOR_INSTALL_DATADIR}/kelvor")
set(doc "$ENV{DESTDIR}${kelvor_doc}")
foreach(name README.md sysop.md ftn/binkd.cfg ftn/after-toss.sh ftn/kelvor-after-toss.service)
  file(READ "${doc}/${name}" text)
  string(REPLACE "/usr/local/bin/kelvor" "${kelvor_bin}" text "${text}")
  string(REPLACE "/usr/local/share/doc/kelvor" "${kelvor_doc}" text "${text}")
  string(REPLACE "/usr/local/share/kelvor" "${kelvor_data}" text "${text}")
  string(REPLACE "KELVOR=\${KELVOR:-kelvor}" "KELVOR=\${KELVOR:-${kelvor_bin}}" text "${text}")
  file(WRITE "${doc}/${name}" "${text}")
endforeach()
