# Warnings apply to the project's own targets only: call ulvo_warnings(target).
# Clang has no check for a local hiding only another local (its -Wshadow
# also takes fields and globals): GCC's builds make that one.
function(ulvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2)
  if(ULVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Clang reports libstdc++ 12's own use of a deprecated buffer inside
# std::stable_sort as the caller's: the files that sort with it skip that
# warning under Clang only; GCC still checks them for deprecations.
function(ulvo_stable_sort_sources)
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS
    "$<$<CXX_COMPILER_ID:Clang>:-Wno-deprecated-declarations>")
endfunction()
