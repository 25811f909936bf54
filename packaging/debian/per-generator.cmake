# Read by CPack for each generator (CPACK_PROJECT_CONFIG_FILE): the Debian
# package installs under /usr and is finished by finish-staging.cmake; the
# source package (package_source) is the tree as it is.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PRE_BUILD_SCRIPTS "${CPACK_SAMPLE_FINISH_STAGING}")
endif()
