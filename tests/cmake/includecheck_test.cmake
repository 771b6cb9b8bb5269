# cmake -DSOURCE=<fixture> -DWORK=<folder> -DCMAKE_DIR=<project>/cmake -DGENERATOR=<gen> -P includecheck_test.cmake
# Configures the fixture tree with the include check and builds each of its
# checked targets: a target within the rule builds, every other stops before
# compiling with the exact lines below.
cmake_minimum_required(VERSION 3.25)

set(rule_tail "otherwise move the shared piece down to a target both may link.")
# target | expected result: OK, or a line the check must print
set(cases
  "good|OK"
  "crossing|crossing/crossing.cpp:4: #include \"hidden/hidden.h\" is a file of hidden, which crossing does not link."
  "crossing|(crossing: middle, lower). If the floors allow it"
  "stray|stray/stray.cpp:1: #include \"loose/loose.h\" is a file of no target: list it beside its .cpp in its folder's CMakeLists.txt."
  "unlinked|unlinked/unlinked.cpp:2: #include \"lower/lower.h\" is a file of lower, which unlinked does not link."
  "unlinked|(unlinked: nothing of the project)"
  "unlinked|link the owner in unlinked/CMakeLists.txt; ${rule_tail}"
  "store|store/store.cpp:2: names gDatabase, and store is no window target."
  "store|takes the Database & from its caller"
  "store_ui|OK"
  "start|OK"
)

set(failures "")
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} -DULVO_CMAKE_DIR=${CMAKE_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "the fixture does not configure:\n${out}")
endif()

foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} target)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 expected)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target ${target}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # The check prints its lines unwrapped; the build tool may break none.
  string(REPLACE "\n" " " flat "${out}")
  if(expected STREQUAL "OK")
    if(rc)
      string(APPEND failures "${target}: should build, failed:\n${out}\n")
    endif()
  else()
    string(FIND "${flat}" "${expected}" at)
    if(NOT rc)
      string(APPEND failures "${target}: should stop the build, built.\n")
    elseif(at EQUAL -1)
      string(APPEND failures "${target}: missing \"${expected}\" in:\n${out}\n")
    endif()
    string(FIND "${out}" "Building CXX object" compiled)
    if(rc AND NOT compiled EQUAL -1 AND target MATCHES "^(unlinked|store)$")
      string(APPEND failures "${target}: compiled before the check stopped it:\n${out}\n")
    endif()
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
