# The Debian package's version is the project's: debian/changelog's newest entry must name
# PROJECT_VERSION, or the configure step (and with it the package build) stops.
set(changelog ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
if(EXISTS ${changelog})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
  file(STRINGS ${changelog} newest LIMIT_COUNT 1)
  string(REGEX MATCH "\\(([^)]+)\\)" _ "${newest}")
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "debian/changelog names version ${CMAKE_MATCH_1}, the project ${PROJECT_VERSION}: "
                        "add a changelog entry for ${PROJECT_VERSION} (dch -v ${PROJECT_VERSION})")
  endif()
endif()
