# The warnings every pondrel build asks for; PONDREL_WERROR makes them errors, so that a
# build that is clean stays clean (scripts/test.sh turns it on).
option(PONDREL_WERROR "Treat compiler warnings as errors" OFF)
if(MSVC)
    add_compile_options(/W4 /utf-8)
    if(PONDREL_WERROR)
        add_compile_options(/WX)
    endif()
else()
    add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
    if(PONDREL_WERROR)
        add_compile_options(-Werror)
    endif()
endif()
