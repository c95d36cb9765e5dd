# What is installed, and the packages CPack makes of it in the build folder:
#   Linux:   cd build && cpack -G DEB          -> velmar-editor_VERSION_amd64.deb
#   Windows: cd build/windows && cpack -G ZIP  -> velmar-editor-VERSION-windows-x64.zip
# The version is the project's; the names below are written here only.

# No domain or maintainer exists yet: the reserved .invalid domain stands in.
set(VELMAR_DOMAIN "velmar-editor.invalid")
set(VELMAR_MAINTAINER_NAME "Velmar editor developers")
set(VELMAR_MAINTAINER_EMAIL "developers@${VELMAR_DOMAIN}")
set(VELMAR_HOMEPAGE "https://${VELMAR_DOMAIN}/")
set(VELMAR_BUGS_URL "https://${VELMAR_DOMAIN}/issues")
set(VELMAR_SCREENSHOT_URL "https://${VELMAR_DOMAIN}/screenshots/main-window-general.png")
# The release this version is, for the Debian changelog and the AppStream
# metainfo.
set(VELMAR_RELEASE_DATE "2026-12-17")
set(VELMAR_RELEASE_DATE_RFC2822 "Thu, 17 Dec 2026 12:00:00 +0000")
# The AppStream component id: the domain reversed, its hyphens as underscores.
string(REPLACE "-" "_" velmar_domain_words "${VELMAR_DOMAIN}")
string(REPLACE "." ";" velmar_domain_words "${velmar_domain_words}")
list(REVERSE velmar_domain_words)
list(JOIN velmar_domain_words "." velmar_reversed_domain)
set(VELMAR_APPSTREAM_ID "${velmar_reversed_domain}.VelmarEditor" CACHE INTERNAL "The AppStream component id")

set(velmar_packaging ${PROJECT_SOURCE_DIR}/res/packaging)
set(velmar_generated ${PROJECT_BINARY_DIR}/packaging)

if(WIN32)
    # One folder with both programs, the guide and the licence side by side,
    # with Windows' line ends.
    install(TARGETS velmar-editor velmar-sav RUNTIME DESTINATION .)
    configure_file(${velmar_packaging}/windows-guide.txt ${velmar_generated}/说明.txt @ONLY NEWLINE_STYLE WIN32)
    file(READ ${PROJECT_SOURCE_DIR}/COPYING velmar_licence)
    file(CONFIGURE OUTPUT ${velmar_generated}/COPYING.txt CONTENT "${velmar_licence}" @ONLY NEWLINE_STYLE WIN32)
    install(FILES ${velmar_generated}/说明.txt ${velmar_generated}/COPYING.txt DESTINATION .)

    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    include(GNUInstallDirs)
    install(TARGETS velmar-sav RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # The installed programs' symbols all bound at start, so that their
    # relocation tables can be made read-only, as Debian's own programs are.
    target_link_options(velmar-sav PRIVATE -Wl,-z,relro,-z,now)
    set(velmar_doc ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
    configure_file(${velmar_packaging}/copyright ${velmar_generated}/copyright @ONLY)
    configure_file(${velmar_packaging}/changelog ${velmar_generated}/changelog @ONLY)
    install(FILES ${velmar_generated}/copyright DESTINATION ${velmar_doc})

    find_program(VELMAR_GZIP gzip REQUIRED)
    find_program(VELMAR_HELP2MAN help2man REQUIRED)
    # Debian's way: the changelog and the manual pages compressed at the
    # most, with no name or time in the header.
    add_custom_command(OUTPUT ${velmar_generated}/changelog.gz
        COMMAND ${VELMAR_GZIP} -9n -c ${velmar_generated}/changelog > ${velmar_generated}/changelog.gz
        DEPENDS ${velmar_generated}/changelog)
    set(velmar_package_files ${velmar_generated}/changelog.gz)
    install(FILES ${velmar_generated}/changelog.gz DESTINATION ${velmar_doc})

    # velmar-sav's manual page and bash completion, both from the program's
    # own help (each command's too), so that neither misses a command,
    # option or field.
    set(velmar_sav_docs ${PROJECT_SOURCE_DIR}/src/tools/velmar-sav-docs)
    add_custom_command(OUTPUT ${velmar_generated}/velmar-sav.1.gz ${velmar_generated}/velmar-sav
        COMMAND ${velmar_sav_docs} $<TARGET_FILE:velmar-sav> ${VELMAR_HELP2MAN}
            ${velmar_packaging}/velmar-sav.h2m ${velmar_packaging}/velmar-sav.bash ${velmar_generated}
        DEPENDS velmar-sav ${velmar_sav_docs} ${velmar_packaging}/velmar-sav.h2m ${velmar_packaging}/velmar-sav.bash
        COMMENT "Writing velmar-sav's manual page and bash completion from its help")
    list(APPEND velmar_package_files ${velmar_generated}/velmar-sav.1.gz ${velmar_generated}/velmar-sav)
    install(FILES ${velmar_generated}/velmar-sav.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${velmar_generated}/velmar-sav DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

    if(VELMAR_WINDOW)
        install(TARGETS velmar-editor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        target_link_options(velmar-editor PRIVATE -Wl,-z,relro,-z,now)
        install(FILES ${PROJECT_SOURCE_DIR}/res/velmar-editor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        configure_file(${velmar_packaging}/metainfo.xml ${velmar_generated}/${VELMAR_APPSTREAM_ID}.metainfo.xml @ONLY)
        install(FILES ${velmar_generated}/${VELMAR_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

        # The icon at the theme's sizes, scaled as the Windows icon file's
        # images are.
        set(velmar_icon ${PROJECT_SOURCE_DIR}/res/icons/velmar-editor.png)
        install(FILES ${velmar_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
        foreach(size 16 24 32 48 64 128)
            set(icon ${velmar_generated}/icons/${size}/velmar-editor.png)
            add_custom_command(OUTPUT ${icon}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${velmar_generated}/icons/${size}
                COMMAND velmar_icon_file --png ${size} ${velmar_icon} ${icon}
                DEPENDS velmar_icon_file ${velmar_icon})
            list(APPEND velmar_package_files ${icon})
            install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
        endforeach()

        # help2man runs the program in the locale it is given (C unless
        # told) and writes the page in that locale's encoding: UTF-8, which
        # Debian always has, whatever the build's own locale.
        add_custom_command(OUTPUT ${velmar_generated}/velmar-editor.1.gz
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                ${VELMAR_HELP2MAN} --locale=C.UTF-8 --no-info --section=1 --name=the\ editor\ window\ for\ Velmar\ save\ files
                --include=${velmar_packaging}/velmar-editor.h2m --output=${velmar_generated}/velmar-editor.1
                $<TARGET_FILE:velmar-editor>
            COMMAND ${VELMAR_GZIP} -9n -f ${velmar_generated}/velmar-editor.1
            DEPENDS velmar-editor ${velmar_packaging}/velmar-editor.h2m
            COMMENT "Writing velmar-editor's manual page")
        list(APPEND velmar_package_files ${velmar_generated}/velmar-editor.1.gz)
        install(FILES ${velmar_generated}/velmar-editor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
    add_custom_target(velmar_package_files ALL DEPENDS ${velmar_package_files})

    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
    # Not "games": Debian keeps that for the games themselves, in /usr/games.
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELMAR_HOMEPAGE})
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
    # The synopsis is the project's description.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A careful editor for Velmar's save files: a general's numbers, flags,
tactics, held item, ruler and city; a city's numbers; a ruler's domestic
stock. It changes only the fields edited, in place, keeps a backup and a
history of every edit (with undo), and never leaves a save half written.
.
The package holds the editor window (Qt, in Simplified Chinese) and
velmar-sav, a command-line tool over the same core for scripting and
inspection.")
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${VELMAR_MAINTAINER_NAME})
set(CPACK_PACKAGE_CONTACT "${VELMAR_MAINTAINER_NAME} <${VELMAR_MAINTAINER_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${VELMAR_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_STRIP_FILES ON)
include(CPack)
