# Installs the build into a scratch folder, as a package would, and checks that the program,
# its launcher entry and its icons land where desktops look for them.
#   cmake -DBUILD_DIR=... -DSCRATCH=... [-DVALIDATE=desktop-file-validate] -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
set(id org.example.OLMAS2005_Reg)
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(root ${SCRATCH}/usr)
foreach(file
    bin/OLMAS2005_Reg
    bin/olma-collect
    share/applications/${id}.desktop
    share/icons/hicolor/scalable/apps/${id}.svg
    share/icons/hicolor/32x32/apps/${id}.png
    share/icons/hicolor/48x48/apps/${id}.png
    share/icons/hicolor/128x128/apps/${id}.png)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(STRINGS ${root}/share/applications/${id}.desktop entry)
foreach(expected "Exec=OLMAS2005_Reg" "Icon=${id}" "Type=Application")
  if(NOT expected IN_LIST entry)
    message(FATAL_ERROR "the launcher entry lacks ${expected}")
  endif()
endforeach()
file(READ ${root}/share/icons/hicolor/32x32/apps/${id}.png signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the 32 x 32 icon is not a PNG")
endif()
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${root}/share/applications/${id}.desktop RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate rejects the launcher entry")
  endif()
endif()
file(REMOVE_RECURSE ${SCRATCH})
