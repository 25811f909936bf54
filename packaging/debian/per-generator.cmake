# Read by CPack for each generator (CPACK_PROJECT_CONFIG_FILE): the Debian
# package installs under /usr and is finished by finish-staging.cmake; the
# source package (package_source) is the tree as it is.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Without dpkg-shlibdeps CPack would make a package that lacks the
  # libraries it links (SDL, libpng) among its dependencies.
  cmake_policy(SET CMP0109 NEW)  # a program is one that may be run
  find_program(SAMPLE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(SAMPLE_FILE file)
  if(NOT SAMPLE_DPKG_SHLIBDEPS OR NOT SAMPLE_FILE)
    message(FATAL_ERROR "no dpkg-shlibdeps or file: apt-get install dpkg-dev file")
  endif()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_SAMPLE_SOURCE_DATE_EPOCH}")
  endif()
  set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_SAMPLE_FINISH_STAGING}")
endif()
