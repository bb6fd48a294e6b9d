# SPDX-License-Identifier: MIT
# The floors of the source tree, kept by the compiler. From the ground up:
#   text; platform; core, json, controls; resolvers, startup, handoff; ui, cli; app.
# A folder may include its own headers and those of the floors below it; json needs
# neither platform nor core.
#
# Each library names only its own folder as its include directory, through a root in the
# build tree that holds that one folder (include-roots/core/core -> <source>/core). Its
# dependencies (target_link_libraries, PUBLIC) bring their roots, so a library sees the
# folders it links and nothing above them: "ui/form1.h" written in core/ is not found. The
# repository root is never an include directory of a library (tests, bench and fuzz get it).

# kolvenar_include_root(TARGET FOLDER [PRIVATE]): TARGET's headers are found as "FOLDER/...".
# Libraries export the root (PUBLIC); programs pass PRIVATE.
function(kolvenar_include_root target folder)
    set(scope PUBLIC)
    if(ARGC GREATER 2)
        set(scope ${ARGV2})
    endif()
    set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()
