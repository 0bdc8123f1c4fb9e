# pondrel's translations: translations/pondrel_<language>.ts, compiled by Qt's lrelease into
# .qm files that the program carries as resources (":/i18n/pondrel_<language>.qm"), so that it
# stays one file. Included from src/ once pondrel_app exists.
#   cmake --build <build> --target pondrel_lupdate   brings the .ts files up to date with the
#                                                     sources (new texts come in unfinished)
# The checkout's root, also when src/ is built inside another project (the fuzz targets).
get_filename_component(pondrel_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(PONDREL_TS_DIR ${pondrel_root}/translations)

# Qt 6's own tools first: /usr/bin/lrelease on Debian is qtchooser's, which runs Qt 5's.
set(qt_tool_dirs "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
if(QT_HOST_PATH)
    list(PREPEND qt_tool_dirs "${QT_HOST_PATH}/lib/qt6/bin" "${QT_HOST_PATH}/bin")
endif()
foreach(tool lrelease lupdate)
    string(TOUPPER ${tool} var)
    find_program(PONDREL_${var} NAMES ${tool} ${tool}-qt6 HINTS ${qt_tool_dirs} NO_CMAKE_FIND_ROOT_PATH)
endforeach()
if(NOT PONDREL_LRELEASE)
    message(FATAL_ERROR "Qt 6's lrelease was not found (Debian: qt6-l10n-tools; Qt's installer: Qt Linguist tools)")
endif()

set(ts_files)
set(qm_files)
set(qrc_entries)
foreach(language IN LISTS PONDREL_LANGUAGES)
    set(ts ${PONDREL_TS_DIR}/pondrel_${language}.ts)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/pondrel_${language}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${PONDREL_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
        DEPENDS ${ts} VERBATIM)
    list(APPEND ts_files ${ts})
    list(APPEND qm_files ${qm})
    string(APPEND qrc_entries "    <file alias=\"pondrel_${language}.qm\">${qm}</file>\n")
endforeach()

set(qrc ${CMAKE_CURRENT_BINARY_DIR}/i18n/translations.qrc)
file(CONFIGURE OUTPUT ${qrc} CONTENT "<RCC>\n  <qresource prefix=\"/i18n\">\n${qrc_entries}  </qresource>\n</RCC>\n")
set(qrc_cpp ${CMAKE_CURRENT_BINARY_DIR}/i18n/qrc_translations.cpp)
# A cross build runs the build machine's rcc, which compresses with zstd when it can; a
# target Qt without zstd then cannot read the data (nor link it: qResourceFeatureZstd).
set(rcc_options)
if(NOT QT_FEATURE_zstd)
    list(APPEND rcc_options --no-zstd)
endif()
add_custom_command(OUTPUT ${qrc_cpp}
    COMMAND Qt6::rcc ${rcc_options} --name translations --output ${qrc_cpp} ${qrc}
    DEPENDS ${qrc} ${qm_files} VERBATIM)
target_sources(pondrel_app PRIVATE ${qrc_cpp})
set_source_files_properties(${qrc_cpp} PROPERTIES SKIP_AUTOGEN ON)

if(PONDREL_LUPDATE)
    # No source locations in the .ts files: they would change with every edit of the code.
    add_custom_target(pondrel_lupdate
        COMMAND ${PONDREL_LUPDATE} -silent -no-obsolete -locations none ${pondrel_root}/src -ts ${ts_files}
        WORKING_DIRECTORY ${pondrel_root} VERBATIM)
endif()
