# A concern of either program is one folder with up to two targets:
# <program>_<folder> (no window) and <program>_<folder>_ui (its windows),
# each linking what it uses. The program's two aggregates link every concern
# (ulvocore/ulvo95ui, scambocore/scamboui), and one file the build writes
# calls each concern's registrations, so no shared file names a concern.
#
# ulvo_add_concern(folder [QUERIES] [WINDOWS])           a concern of ulvo95
# scambo_add_concern(folder [NAMESPACE ns])              a concern of Scambo (COMMANDS);
#                                                        ns where the folder name is a C++ keyword
function(ulvo_concern_targets program core ui folder)
  cmake_parse_arguments(C "QUERIES;WINDOWS;COMMANDS" "NAMESPACE" "" ${ARGN})
  add_subdirectory(${folder})
  if(TARGET ${program}_${folder})
    target_link_libraries(${core} INTERFACE ${program}_${folder})
  endif()
  if(TARGET ${program}_${folder}_ui)
    target_link_libraries(${ui} INTERFACE ${program}_${folder}_ui)
  endif()
  set(ns ${folder})
  if(C_NAMESPACE)
    set(ns ${C_NAMESPACE})
  endif()
  string(TOUPPER ${program} upper)
  foreach(kind QUERIES WINDOWS COMMANDS)
    if(C_${kind})
      set_property(GLOBAL APPEND PROPERTY ${upper}_${kind}_CONCERNS ${ns})
    endif()
  endforeach()
endfunction()

macro(ulvo_add_concern folder)
  ulvo_concern_targets(ulvo ulvocore ulvo95ui ${folder} ${ARGN})
endmacro()

macro(scambo_add_concern folder)
  ulvo_concern_targets(scambo scambocore scamboui ${folder} COMMANDS ${ARGN})
endmacro()

# ulvo_write_registration(aggregate PROGRAM_KIND template declaration call)
# Writes the template with @DECLARE@ and @CALL@ replaced by one line per
# concern registered for PROGRAM_KIND (@c@ standing for its namespace), and
# links the written file into every program and test that links the
# aggregate, as an object of its own: it is compiled once and always linked,
# whatever order the linker meets the concerns' libraries in.
function(ulvo_write_registration aggregate kind template declaration call)
  get_property(concerns GLOBAL PROPERTY ${kind}_CONCERNS)
  set(DECLARE "")
  set(CALL "")
  foreach(c IN LISTS concerns)
    string(REPLACE "@c@" "${c}" line "${declaration}")
    string(APPEND DECLARE "${line}\n")
    string(REPLACE "@c@" "${c}" line "${call}")
    string(APPEND CALL "${line}\n")
  endforeach()
  get_filename_component(name ${template} NAME_WE)
  configure_file(${template} ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp @ONLY)
  add_library(${aggregate}_registration OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${aggregate}_registration PRIVATE ulvo_core)
  ulvo_warnings(${aggregate}_registration)
  target_link_libraries(${aggregate} INTERFACE ${aggregate}_registration $<TARGET_OBJECTS:${aggregate}_registration>)
endfunction()
