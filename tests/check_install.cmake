# Installs the build into a scratch folder, as a package does, and checks that exactly the
# programs, their launcher entry, icons, AppStream entry and manual pages land where desktops,
# software centres and man look for them, each accepted by its validator; nothing else (no
# test, benchmark, header or library) is installed.
#   cmake -DBUILD_DIR=... -DSCRATCH=... [-DVALIDATE=desktop-file-validate] [-DAPPSTREAMCLI=appstreamcli]
#         -DVERSION=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
set(id org.example.OLMAS2005_Reg)
set(component org.example.olmas2005_reg)
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(root ${SCRATCH}/usr)
set(expected
  bin/OLMAS2005_Reg
  bin/olma-collect
  share/applications/${id}.desktop
  share/metainfo/${component}.metainfo.xml
  share/icons/hicolor/scalable/apps/${id}.svg
  share/man/man1/OLMAS2005_Reg.1
  share/man/man1/olma-collect.1)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${root} ${SCRATCH}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

file(STRINGS ${root}/share/applications/${id}.desktop entry)
foreach(wanted "Exec=OLMAS2005_Reg" "Icon=${id}" "Type=Application")
  if(NOT wanted IN_LIST entry)
    message(FATAL_ERROR "the launcher entry lacks ${wanted}")
  endif()
endforeach()
# Each hicolor picture is a PNG of its folder's size (the IHDR chunk's width and height).
foreach(size 16 24 32 48 64 128 256)
  file(READ ${root}/share/icons/hicolor/${size}x${size}/apps/${id}.png header LIMIT 24 HEX)
  math(EXPR side "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" side "${side}")
  string(LENGTH "${side}" digits)
  math(EXPR zeros "8 - ${digits}")
  string(REPEAT "0" ${zeros} padding)
  if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${padding}${side}${padding}${side}")
    message(FATAL_ERROR "the ${size} x ${size} icon is not a PNG of that size: ${header}")
  endif()
endforeach()
file(READ ${root}/share/metainfo/${component}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the AppStream entry's release is not version ${VERSION}")
endif()
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${root}/share/applications/${id}.desktop RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate rejects the launcher entry")
  endif()
endif()
# The whole tree, as software centres meet it: the entry beside its launcher entry and icons.
# Every finding, a pedantic hint too, is listed before the verdict, whose mark (a check mark,
# or "?" where the locale has no UTF-8) comes first only when there is none.
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --pedantic --explain ${SCRATCH}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT rc EQUAL 0 OR NOT report MATCHES "^[^\n]* Validation was successful\\.")
    message(FATAL_ERROR "appstreamcli validate-tree --pedantic finds:\n${report}")
  endif()
endif()
file(REMOVE_RECURSE ${SCRATCH})
