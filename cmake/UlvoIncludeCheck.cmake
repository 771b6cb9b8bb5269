# The build holds the picture of docs/architecture.md: a target of the
# program folders may include only its own files and the files of the
# targets it links (directly, or through what those link publicly). Before a
# checked target compiles, cmake/checkincludes.cmake reads its sources; an
# include of a file that belongs to a target it does not link, or to no
# target at all, stops the build with a message naming the file, the line,
# the include and the rule.
#
# The same step holds the connection rule: a checked library that is not a
# window target (its name does not end in "_ui") takes the database from its
# caller and never names the process-wide connection, except in the few
# files where a program's work starts (a program's own executable is one).
#
# ulvo_check_includes(FOLDERS dir... [CONNECTION name ENTRIES file... WINDOWS target...])
# checks every target whose sources lie under one of the folders; call it
# once, after every target is defined. CONNECTION is the name no non-window
# source may use; ENTRIES are the files (relative to the project) that may;
# WINDOWS names window targets whose names do not end in "_ui".

set(ULVO_INCLUDE_CHECKER ${CMAKE_CURRENT_LIST_DIR}/checkincludes.cmake)

function(_ulvo_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _ulvo_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The project files of a target, relative to the source or the build folder
# (a generated header is included by its path under the build folder).
function(_ulvo_target_files target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(files)
  foreach(s IN LISTS sources)
    if(s MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${s})
      set(s ${dir}/${s})
    endif()
    cmake_path(NORMAL_PATH s)
    foreach(root ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
      cmake_path(IS_PREFIX root "${s}" NORMALIZE inside)
      if(inside)
        cmake_path(RELATIVE_PATH s BASE_DIRECTORY ${root} OUTPUT_VARIABLE rel)
        list(APPEND files ${rel})
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The targets whose headers a target may include: what it links, and what
# those link publicly (a private link of a static library, $<LINK_ONLY:x>,
# gives its objects, not its headers). With IMPORTED the walk also goes
# through imported targets (Qt's modules and what they pass on).
function(_ulvo_link_closure target out)
  cmake_parse_arguments(L "IMPORTED" "" "" ${ARGN})
  set(seen)
  set(todo)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND todo ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND todo ${iface})
  endif()
  while(todo)
    list(POP_FRONT todo item)
    if(item MATCHES "^\\$<" OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if((imported AND NOT L_IMPORTED) OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND todo ${iface})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(ulvo_check_includes)
  cmake_parse_arguments(C "" "CONNECTION" "FOLDERS;ENTRIES;WINDOWS" ${ARGN})
  _ulvo_targets_under(${PROJECT_SOURCE_DIR} all)
  set(dir ${CMAKE_BINARY_DIR}/includecheck)

  # Who owns each project file, for every target of the project.
  set(owners "")
  set(project_targets)
  foreach(t IN LISTS all)
    get_target_property(imported ${t} IMPORTED)
    get_target_property(type ${t} TYPE)
    if(imported OR type STREQUAL "UTILITY")
      continue()
    endif()
    list(APPEND project_targets ${t})
    _ulvo_target_files(${t} files_${t})
    foreach(f IN LISTS files_${t})
      string(APPEND owners "set(\"OWNER_${f}\" ${t})\n")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT ${dir}/owners.cmake CONTENT "${owners}")

  foreach(t IN LISTS project_targets)
    get_target_property(type ${t} TYPE)
    get_target_property(tdir ${t} SOURCE_DIR)
    cmake_path(RELATIVE_PATH tdir BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE reldir)
    set(checked FALSE)
    foreach(folder IN LISTS C_FOLDERS)
      if(reldir STREQUAL folder OR reldir MATCHES "^${folder}/")
        set(checked TRUE)
      endif()
    endforeach()
    if(NOT checked OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    _ulvo_link_closure(${t} links)
    set(allowed ${files_${t}})
    foreach(l IN LISTS links)
      if(l IN_LIST project_targets)
        list(APPEND allowed ${files_${l}})
      endif()
    endforeach()
    set(scan)
    foreach(f IN LISTS files_${t})
      if(EXISTS ${PROJECT_SOURCE_DIR}/${f} AND f MATCHES "\\.(cpp|h)$")
        list(APPEND scan ${f})
      endif()
    endforeach()
    set(connection "")
    if(C_CONNECTION AND NOT t MATCHES "_ui$" AND NOT t IN_LIST C_WINDOWS AND NOT type STREQUAL "EXECUTABLE")
      set(connection ${C_CONNECTION})
    endif()
    file(GENERATE OUTPUT ${dir}/${t}.cmake CONTENT
"set(CHECK_TARGET ${t})
set(CHECK_CONNECTION \"${connection}\")
set(CHECK_ENTRIES \"${C_ENTRIES}\")
set(CHECK_LISTS \"${reldir}/CMakeLists.txt\")
set(CHECK_ROOT \"${PROJECT_SOURCE_DIR}\")
set(CHECK_SOURCES \"${scan}\")
set(CHECK_LINKS \"${links}\")
set(CHECK_ALLOWED \"${allowed}\")
include(\"${dir}/owners.cmake\")
")
    list(TRANSFORM scan PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE deps)
    add_custom_command(OUTPUT ${dir}/${t}.stamp
      COMMAND ${CMAKE_COMMAND} -DRULES=${dir}/${t}.cmake -P ${ULVO_INCLUDE_CHECKER}
      COMMAND ${CMAKE_COMMAND} -E touch ${dir}/${t}.stamp
      DEPENDS ${deps} ${dir}/${t}.cmake ${dir}/owners.cmake ${ULVO_INCLUDE_CHECKER}
      COMMENT "Checking the includes of ${t}"
      VERBATIM)
    add_custom_target(${t}_includes DEPENDS ${dir}/${t}.stamp)
    add_dependencies(${t} ${t}_includes)
  endforeach()
endfunction()
