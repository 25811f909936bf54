# Each `cmake --install` of this build folder is recorded in it, one record
# per place it went (DESTDIR and prefix), so that uninstall.cmake can remove
# any of them: CMake's own install_manifest.txt holds the last install only.
#
# sample_install_begin() comes before every other install rule (with policy
# CMP0082 the rules run in the order they are given), sample_install_end()
# after all of them.
set(SAMPLE_INSTALL_RECORDS ${PROJECT_BINARY_DIR}/install-records)

function(sample_install_begin)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/install_begin.cmake.in
                 ${PROJECT_BINARY_DIR}/packaging/install_begin.cmake @ONLY)
  install(SCRIPT ${PROJECT_BINARY_DIR}/packaging/install_begin.cmake)
endfunction()

function(sample_install_end)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/install_end.cmake.in
                 ${PROJECT_BINARY_DIR}/packaging/install_end.cmake @ONLY)
  install(SCRIPT ${PROJECT_BINARY_DIR}/packaging/install_end.cmake)
endfunction()
