# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks that the desktop finds the
# program: the binary, its menu entry and the hicolor icon, and that the desktop database
# offers it for the four link schemes.
# Usage: cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -P checkinstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/kolvenar share/applications/io.github.kolvenar.Kolvenar.desktop
             share/icons/hicolor/scalable/apps/io.github.kolvenar.Kolvenar.svg
             share/icons/hicolor/48x48/apps/io.github.kolvenar.Kolvenar.png)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
file(READ ${PREFIX}/share/applications/io.github.kolvenar.Kolvenar.desktop entry)
foreach(line "Exec=kolvenar %u" "Icon=io.github.kolvenar.Kolvenar" "Categories=Network;FileTransfer;"
             "Type=Application"
             "MimeType=x-scheme-handler/thunder;x-scheme-handler/flashget;x-scheme-handler/qqdl;x-scheme-handler/fs2you;")
    string(FIND "${entry}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks \"${line}\"")
    endif()
endforeach()
# Installed straight (no DESTDIR), the desktop database knows the entry handles the four
# link schemes.
find_program(update_desktop_database update-desktop-database)
if(update_desktop_database)
    file(READ ${PREFIX}/share/applications/mimeinfo.cache cache)
    foreach(scheme thunder flashget qqdl fs2you)
        string(FIND "${cache}" "x-scheme-handler/${scheme}=io.github.kolvenar.Kolvenar.desktop;" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the desktop database lacks the ${scheme} handler")
        endif()
    endforeach()
endif()
file(REMOVE_RECURSE ${PREFIX})
