# Project-wide warning flags, applied per target with fezzy_warnings(target).
function(fezzy_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-unused-parameter)
  if(FEZZY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
