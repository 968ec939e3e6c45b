# Each library of the program is one folder (with its sub-folders). Its headers are seen under
# the folder's path from the source root ("platform/text/codepage.h") by the library itself and
# by the targets that link it, and by nothing else: each library has an include folder of its own
# that holds only a link to its folder. A header of a library not linked does not compile.
function(olma_add_library target)
  add_library(${target} STATIC ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/headers/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
  set_property(GLOBAL APPEND PROPERTY OLMA_LIBRARIES ${target})
  set_property(GLOBAL PROPERTY OLMA_FOLDER_${target} ${folder})
endfunction()
