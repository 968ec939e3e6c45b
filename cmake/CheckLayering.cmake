# The libraries depend one way. A file of a library's folder (sub-folders included) may include
# the headers of its own library and of those it links, directly or through others, and nothing
# else of the program's, in any spelling: "form/frolma.h", <form/frolma.h>, "../form/frolma.h".
# The include folders (OlmaLibrary.cmake) already keep a header of a library not linked from
# compiling; this check also catches the spellings that reach a file by its own folder, and runs
# at every build, before any library is compiled.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  include(${OLMA_LAYERING_RULES})

  # The library whose folder holds `path` (relative to the source root): the deepest one.
  function(olma_owner path out)
    set(best "")
    set(best_length 0)
    foreach(lib IN LISTS OLMA_LIBRARIES)
      set(folder ${OLMA_FOLDER_${lib}})
      string(LENGTH "${folder}" length)
      if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
        set(best ${lib})
        set(best_length ${length})
      endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
  endfunction()

  set(failures "")
  foreach(lib IN LISTS OLMA_LIBRARIES)
    set(folder ${OLMA_FOLDER_${lib}})
    file(GLOB_RECURSE files RELATIVE ${OLMA_SOURCE_DIR} ${OLMA_SOURCE_DIR}/${folder}/*.cpp
         ${OLMA_SOURCE_DIR}/${folder}/*.h ${OLMA_SOURCE_DIR}/${folder}/*.c)
    foreach(file IN LISTS files)
      olma_owner(${file} owner)
      if(NOT owner STREQUAL lib)
        continue()
      endif()
      get_filename_component(here ${file} DIRECTORY)
      file(STRINGS ${OLMA_SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
        # A quoted name is looked for beside the file first, then from the include folders.
        if(EXISTS ${OLMA_SOURCE_DIR}/${here}/${header} AND NOT line MATCHES "<")
          get_filename_component(target ${OLMA_SOURCE_DIR}/${here}/${header} ABSOLUTE)
          file(RELATIVE_PATH target ${OLMA_SOURCE_DIR} ${target})
        else()
          set(target ${header})
        endif()
        olma_owner("${target}" used)
        if(used AND NOT used IN_LIST OLMA_ALLOWED_${lib})
          string(APPEND failures "${file} includes \"${header}\" of ${used}, but ${lib} may use only: "
                 "${OLMA_ALLOWED_${lib}}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(failures)
    message(FATAL_ERROR "Includes against the libraries' order:\n${failures}")
  endif()
  return()
endif()

# The libraries below `target`: those it links, followed through their links.
function(olma_reachable_libraries target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      if(TARGET ${link} AND link MATCHES "^olma" AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes what each library may use and runs the check before every build of any library.
function(olma_check_layering)
  get_property(libraries GLOBAL PROPERTY OLMA_LIBRARIES)
  set(rules "set(OLMA_LIBRARIES ${libraries})\n")
  foreach(lib IN LISTS libraries)
    get_property(folder GLOBAL PROPERTY OLMA_FOLDER_${lib})
    olma_reachable_libraries(${lib} allowed)
    string(APPEND rules "set(OLMA_FOLDER_${lib} ${folder})\nset(OLMA_ALLOWED_${lib} ${lib} ${allowed})\n")
  endforeach()
  set(file ${PROJECT_BINARY_DIR}/layering-rules.cmake)
  file(WRITE ${file} "${rules}")
  add_custom_target(layering ALL
    COMMAND ${CMAKE_COMMAND} -DOLMA_LAYERING_RULES=${file} -DOLMA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake
    COMMENT "Checking that every include follows the libraries' order"
    VERBATIM)
  foreach(lib IN LISTS libraries)
    add_dependencies(${lib} layering)
  endforeach()
endfunction()
