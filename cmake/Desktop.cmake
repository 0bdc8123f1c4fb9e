# Installation, desktop integration and packages. Included after the targets exist.
#   Linux:   the desktop entry, the MIME types and the hicolor icons beside the binary
#            (cmake --install; cpack -G DEB)
#   Windows: a GUI-subsystem executable with the application icon and version resource

set(PONDREL_APP_ID io.github.pondrel.Pondrel)
set(PONDREL_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
set(PONDREL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(PONDREL_MIME_ICONS application-x-pondrel-task-script application-x-pondrel-task-list)

# Made on every system: the Windows checks compile it with MinGW's windres.
set(PONDREL_ICO ${PONDREL_DIST_DIR}/windows/pondrel.ico)
set(PONDREL_RC ${PROJECT_BINARY_DIR}/pondrel.rc)
configure_file(${PONDREL_DIST_DIR}/windows/pondrel.rc.in ${PONDREL_RC} @ONLY)

if(TARGET pondrel)
    if(WIN32)
        target_sources(pondrel PRIVATE ${PONDREL_RC})
        set_target_properties(pondrel PROPERTIES WIN32_EXECUTABLE ON)
    endif()
endif()

if(UNIX AND NOT APPLE)
    install(FILES ${PONDREL_DIST_DIR}/linux/${PONDREL_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PONDREL_DIST_DIR}/linux/pondrel-mime.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

    set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${PROJECT_SOURCE_DIR}/src/forms/icons/pondrel.svg DESTINATION ${hicolor}/scalable/apps)
    foreach(size IN LISTS PONDREL_ICON_SIZES)
        install(FILES ${PROJECT_SOURCE_DIR}/src/forms/icons/pondrel-${size}.png
                DESTINATION ${hicolor}/${size}x${size}/apps RENAME pondrel.png)
    endforeach()
    foreach(icon IN LISTS PONDREL_MIME_ICONS)
        install(FILES ${PONDREL_DIST_DIR}/linux/icons/${icon}.svg DESTINATION ${hicolor}/scalable/mimetypes)
        foreach(size IN LISTS PONDREL_ICON_SIZES)
            install(FILES ${PONDREL_DIST_DIR}/linux/icons/${icon}-${size}.png
                    DESTINATION ${hicolor}/${size}x${size}/mimetypes RENAME ${icon}.png)
        endforeach()
    endforeach()

    # Debian's shared-mime-info, desktop-file-utils and hicolor-icon-theme refresh their
    # caches through file triggers, so the package needs no scripts of its own.
    set(PONDREL_MAINTAINER "pondrel developers <pondrel@users.noreply.github.com>"
        CACHE STRING "Maintainer named in the Debian package")
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME pondrel)
    set(CPACK_PACKAGE_VENDOR pondrel)
    set(CPACK_PACKAGE_CONTACT "${PONDREL_MAINTAINER}")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PONDREL_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    # CPack puts the summary above this and indents it.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "pondrel sits in the system tray. Its Launch menu lists named tasks; each task is a
plain-text task script (.pnts) whose lines name files and folders, and choosing a task
opens every one of them with the desktop's default application. Task lists (.pntl) name
the tasks. pondrel has editors for both file types and is their file handler.")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_STRIP_FILES ON)
    # The action images are the icon theme's where it has them (pondrel carries its own
    # pictures for the rest); files and folders open through xdg-open.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "adwaita-icon-theme, xdg-utils")
    # Qt's own texts (buttons, file dialogs) in the languages pondrel is translated into.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
    include(CPack)
endif()
