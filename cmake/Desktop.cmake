# Installation, desktop integration and packages. Included after the targets exist.
#   Linux:   the desktop entry, the MIME types, the hicolor icons, the AppStream metainfo, the
#            man page and the licence beside the binary (cmake --install; cpack -G DEB)
#   Windows: a GUI-subsystem executable with the application icon, the version resource and
#            the file types' names and "Run task" verb in English, German and French

set(PONDREL_APP_ID io.github.pondrel.Pondrel)
set(PONDREL_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
set(PONDREL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(PONDREL_MIME_ICONS application-x-pondrel-task-script application-x-pondrel-task-list)

# "<year> The pondrel developers", from the licence.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright \\(c\\) ")
string(REPLACE "Copyright (c) " "" PONDREL_COPYRIGHT "${copyright}")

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
    set(PONDREL_MAINTAINER "pondrel developers <pondrel@users.noreply.github.com>"
        CACHE STRING "Maintainer named in the Debian package")
    set(linux ${PONDREL_DIST_DIR}/linux)
    set(metainfo ${linux}/${PONDREL_APP_ID}.metainfo.xml)
    install(FILES ${linux}/${PONDREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The AppStream release list is the project's release history: its newest entry is this
    # version, and the man page and the Debian changelog take their date from it.
    file(READ ${metainfo} releases)
    string(REGEX MATCH "<release version=\"([^\"]*)\" date=\"([0-9-]*)\"" release "${releases}")
    if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${metainfo}: the newest release is '${CMAKE_MATCH_1}', not ${PROJECT_VERSION}")
    endif()
    set(PONDREL_RELEASE_DATE ${CMAKE_MATCH_2})
    execute_process(COMMAND date -u -R -d "${PONDREL_RELEASE_DATE} 12:00" OUTPUT_VARIABLE PONDREL_RELEASE_TIME
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(PONDREL_DEB_RELEASE 1)
    set(PONDREL_DEB_VERSION ${PROJECT_VERSION}-${PONDREL_DEB_RELEASE})

    # The licence in Debian's machine-readable copyright format: its text indented by one
    # space, an empty line written " .".
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
    string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n" "" license "${license}")
    string(STRIP "${license}" license)
    string(REPLACE "\n\n" "\n.\n" license "${license}")
    string(REPLACE "\n" "\n " PONDREL_LICENSE_TEXT " ${license}")

    set(docs ${PROJECT_BINARY_DIR}/doc)
    configure_file(${linux}/pondrel.1 ${docs}/pondrel.1 @ONLY)
    configure_file(${linux}/copyright.in ${docs}/copyright @ONLY)
    configure_file(${linux}/changelog.Debian.in ${docs}/changelog.Debian @ONLY)
    # Compressed as Debian wants them: the highest level, no name or time stamp inside.
    add_custom_command(OUTPUT ${docs}/pondrel.1.gz ${docs}/changelog.Debian.gz
        COMMAND gzip -9nkf ${docs}/pondrel.1 ${docs}/changelog.Debian
        DEPENDS ${docs}/pondrel.1 ${docs}/changelog.Debian VERBATIM)
    add_custom_target(pondrel_docs ALL DEPENDS ${docs}/pondrel.1.gz ${docs}/changelog.Debian.gz)
    install(FILES ${docs}/pondrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${docs}/copyright ${docs}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${linux}/pondrel-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

    set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${PROJECT_SOURCE_DIR}/src/forms/icons/pondrel.svg DESTINATION ${hicolor}/scalable/apps)
    foreach(size IN LISTS PONDREL_ICON_SIZES)
        install(FILES ${PROJECT_SOURCE_DIR}/src/forms/icons/pondrel-${size}.png
                DESTINATION ${hicolor}/${size}x${size}/apps RENAME pondrel.png)
    endforeach()
    foreach(icon IN LISTS PONDREL_MIME_ICONS)
        install(FILES ${linux}/icons/${icon}.svg DESTINATION ${hicolor}/scalable/mimetypes)
        foreach(size IN LISTS PONDREL_ICON_SIZES)
            install(FILES ${linux}/icons/${icon}-${size}.png
                    DESTINATION ${hicolor}/${size}x${size}/mimetypes RENAME ${icon}.png)
        endforeach()
    endforeach()

    # Debian's shared-mime-info, desktop-file-utils and hicolor-icon-theme refresh their
    # caches through file triggers, so the package needs no scripts of its own.
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME pondrel)
    set(CPACK_PACKAGE_VENDOR pondrel)
    set(CPACK_PACKAGE_CONTACT "${PONDREL_MAINTAINER}")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_RELEASE ${PONDREL_DEB_RELEASE})
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PONDREL_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    # CPack puts the summary above this and indents it; Debian wants lines of at most 80
    # columns.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "pondrel sits in the system tray. Its Launch menu lists named tasks; each
task is a plain-text task script (.pnts) whose lines name files and folders,
and choosing a task opens every one of them with the desktop's default
application. Task lists (.pntl) name the tasks. pondrel has editors for both
file types and is their file handler.")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_STRIP_FILES ON)
    # The action images are the icon theme's where it has them (pondrel carries its own
    # pictures for the rest); files and folders open through xdg-open; Qt's own texts (the
    # file dialogs, the questions' buttons) in the languages pondrel speaks come from Qt's
    # translations.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "adwaita-icon-theme, xdg-utils, qt6-translations-l10n")
    include(CPack)
endif()
