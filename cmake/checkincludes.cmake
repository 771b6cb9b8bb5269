# cmake -DRULES=<folder>/<target>.cmake -P checkincludes.cmake
# Checks every quoted include of one target's sources against the files the
# target may include (written by cmake/UlvoIncludeCheck.cmake): its own and
# those of the targets it links. Prints one line per include against the
# picture, "file:line: ...", and fails; prints nothing when all are allowed.
# With CHECK_CONNECTION set (a target that is no window), a source other than
# CHECK_ENTRIES that names the process-wide connection fails the same way.
cmake_minimum_required(VERSION 3.25)
include(${RULES})

set(errors "")
set(connection_errors "")
foreach(src IN LISTS CHECK_SOURCES)
  file(READ "${CHECK_ROOT}/${src}" text)
  if(CHECK_CONNECTION AND NOT src IN_LIST CHECK_ENTRIES)
    # The name alone, not inside a longer one (kMngDatabase is a file name).
    string(REGEX MATCH "(^|[^A-Za-z0-9_])${CHECK_CONNECTION}([^A-Za-z0-9_]|$)" hit "${text}")
    set(at -1)
    if(hit)
      string(FIND "${text}" "${hit}" at)
      string(FIND "${hit}" "${CHECK_CONNECTION}" lead)
      math(EXPR at "${at} + ${lead}")
    endif()
    if(NOT at EQUAL -1)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks number)
      math(EXPR number "${number} + 1")
      string(APPEND connection_errors "${src}:${number}: names ${CHECK_CONNECTION}, and ${CHECK_TARGET} is no window target.\n")
    endif()
  endif()
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*\"[^\"\n]+\"" includes "${text}")
  get_filename_component(srcdir "${src}" DIRECTORY)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^.*\"([^\"]+)\"$" "\\1" path "${line}")

    # A path beside the source first, as the compiler looks.
    set(file "")
    set(beside "${srcdir}/${path}")
    cmake_path(NORMAL_PATH beside)
    if(DEFINED "OWNER_${beside}")
      set(file "${beside}")
    elseif(DEFINED "OWNER_${path}")
      set(file "${path}")
    elseif(EXISTS "${CHECK_ROOT}/${path}" AND NOT IS_DIRECTORY "${CHECK_ROOT}/${path}")
      set(file "${path}")
    elseif(EXISTS "${CHECK_ROOT}/${beside}" AND NOT IS_DIRECTORY "${CHECK_ROOT}/${beside}")
      set(file "${beside}")
    else()
      continue() # not a file of the project: Qt, the standard library, a moc output
    endif()
    if(file IN_LIST CHECK_ALLOWED)
      continue()
    endif()

    # The line of the include, for the message.
    string(FIND "${text}" "${line}" at)
    string(SUBSTRING "${line}" 0 1 first)
    if(first STREQUAL "\n")
      math(EXPR at "${at} + 1")
    endif()
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks number)
    math(EXPR number "${number} + 1")

    if(DEFINED "OWNER_${file}")
      set(owner "${OWNER_${file}}")
      string(APPEND errors "${src}:${number}: #include \"${path}\" is a file of ${owner}, which ${CHECK_TARGET} does not link.\n")
    else()
      string(APPEND errors "${src}:${number}: #include \"${path}\" is a file of no target: list it beside its .cpp in its folder's CMakeLists.txt.\n")
    endif()
  endforeach()
endforeach()

if(connection_errors)
  message(NOTICE "${connection_errors}"
    "The rule: code that is not a window takes the Database & from its caller; "
    "${CHECK_CONNECTION} is named only where a program's work starts (windows, menu actions, "
    "start-up, a job's entry).")
endif()
if(errors)
  string(REPLACE ";" ", " links "${CHECK_LINKS}")
  if(links STREQUAL "")
    set(links "nothing of the project")
  endif()
  message(NOTICE "${errors}"
    "The rule: a target includes only its own files and those of the targets it links, "
    "with what they link publicly (${CHECK_TARGET}: ${links}). If the floors allow it "
    "(docs/architecture.md), link the owner in ${CHECK_LISTS}; otherwise move the shared "
    "piece down to a target both may link.")
  message(FATAL_ERROR "${CHECK_TARGET} includes against the picture.")
endif()
if(connection_errors)
  message(FATAL_ERROR "${CHECK_TARGET} names ${CHECK_CONNECTION} outside a window.")
endif()
