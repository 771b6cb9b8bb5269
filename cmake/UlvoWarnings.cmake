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
