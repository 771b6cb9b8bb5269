# Warnings apply to the project's own targets only: call ulvo_warnings(target).
function(ulvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2)
  if(ULVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
