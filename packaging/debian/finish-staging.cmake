# Run by CPack alone (CPACK_PRE_BUILD_SCRIPTS), on its staging folder once
# the project is installed there, before the package is made from it.

set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

# The Debian changelog belongs to the package, not to an install from source.
# Its mode is Debian's, not the one the source tree's files happen to have
# (git archive and many umasks give 0664).
file(COPY "${CPACK_SAMPLE_CHANGELOG}" DESTINATION "${staged}/share/doc/${CPACK_PACKAGE_NAME}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Strip as Debian's own packages are stripped (dh_strip): the symbols, and the
# compiler's notes and comment that no one needs at run time.
file(GLOB_RECURSE programs "${staged}/bin/*" "${staged}/lib/*.so")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_SAMPLE_STRIP}" --remove-section=.comment --remove-section=.note
                          --strip-unneeded "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
