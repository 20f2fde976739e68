# Runs at install time: writes the desktop entry ENTRY_ID of ENTRY_PROGRAM from ENTRY_TEMPLATE
# into ENTRY_STAGE, with the installed program and icon under the install prefix, and installs it
# into each folder of ENTRY_DESTINATIONS below the prefix.

# An Exec path is quoted, with \ " ` $ escaped inside the quotes; the value as a whole then has
# its backslashes escaped once more, and a % is written %%.
set(exec "${CMAKE_INSTALL_PREFIX}/${ENTRY_PROGRAM}/${ENTRY_PROGRAM}")
foreach(special "\\" "\"" "`" "$")
  string(REPLACE "${special}" "\\${special}" exec "${exec}")
endforeach()
string(REPLACE "\\" "\\\\" exec "\"${exec}\"")
string(REPLACE "%" "%%" ENTRY_EXEC "${exec}")
string(REPLACE "\\" "\\\\" ENTRY_ICON "${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/scalable/apps/${ENTRY_ID}.svg")

configure_file("${ENTRY_TEMPLATE}" "${ENTRY_STAGE}/${ENTRY_ID}.desktop" @ONLY)
foreach(destination IN LISTS ENTRY_DESTINATIONS)
  file(INSTALL "${ENTRY_STAGE}/${ENTRY_ID}.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}")
endforeach()
