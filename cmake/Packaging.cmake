# Installing and packaging d88cut, d88info and d88merge: the executables, their manual
# pages and documents; a .deb and a .tar.gz on POSIX hosts, a .zip on Windows.
# Included by the top-level CMakeLists.txt, whose targets it names.
include(GNUInstallDirs)
install(TARGETS d88cut d88info d88merge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The translations' catalogs, where gettext's go; d88info carries its own
# copies, so that it speaks them wherever it is copied.
foreach(language ${D88CUT_CATALOG_LANGUAGES})
  if(WIN32)
    set(destination share/locale/${language}/LC_MESSAGES)
  else()
    set(destination ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/po/${language}.mo DESTINATION ${destination} RENAME d88cut.mo)
endforeach()
set(D88CUT_PAGES d88cut d88info d88merge)
# The documents the README links to, and their pictures: they go in a doc/
# folder beside the installed README, as in the sources, so that the links
# between them hold wherever they are read.
file(GLOB D88CUT_DOCUMENTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/*.md)
list(APPEND D88CUT_DOCUMENTS doc/sample-2dd.svg doc/web-page.png)
if(WIN32)
  # Windows has no man: the package carries the pages as plain text,
  # rendered on the build host when it can, beside the README, its
  # documents and the licence.
  find_program(D88CUT_MAN man)
  set(D88CUT_MANUALS)
  foreach(page ${D88CUT_PAGES})
    set(text ${CMAKE_CURRENT_BINARY_DIR}/${page}.txt)
    if(D88CUT_MAN)
      add_custom_command(OUTPUT ${text}
                         COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8
                                 ${D88CUT_MAN} -l ${CMAKE_CURRENT_SOURCE_DIR}/doc/${page}.1 > ${text}
                         DEPENDS doc/${page}.1 VERBATIM)
    else()
      configure_file(doc/${page}.1 ${text} COPYONLY)
    endif()
    list(APPEND D88CUT_MANUALS ${text})
  endforeach()
  add_custom_target(manual ALL DEPENDS ${D88CUT_MANUALS})
  install(FILES ${D88CUT_MANUALS} README.md LICENSE DESTINATION .)
  install(FILES ${D88CUT_DOCUMENTS} DESTINATION doc)
else()
  # Compressed as a distribution ships them, with no time stamp inside, so
  # that the same sources give the same package.
  find_program(D88CUT_GZIP gzip REQUIRED)
  set(D88CUT_COMPRESSED)
  foreach(source ${D88CUT_PAGES})
    list(APPEND D88CUT_COMPRESSED doc/${source}.1)
  endforeach()
  list(APPEND D88CUT_COMPRESSED doc/changelog)
  set(D88CUT_COMPRESSED_OUTPUTS)
  foreach(source ${D88CUT_COMPRESSED})
    get_filename_component(name ${source} NAME)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${D88CUT_GZIP} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${output}
                       DEPENDS ${source} VERBATIM)
    list(APPEND D88CUT_COMPRESSED_OUTPUTS ${output})
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${D88CUT_COMPRESSED_OUTPUTS})
  foreach(page ${D88CUT_PAGES})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${D88CUT_DOCUMENTS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz doc/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The page, d88cut.html from an emscripten build of the project (see web/),
# goes with the programs when the build is told where it is.
set(D88CUT_WEB_PAGE "" CACHE FILEPATH "d88cut.html from an emscripten build, for the packages to carry")
if(D88CUT_WEB_PAGE AND WIN32)
  install(FILES ${D88CUT_WEB_PAGE} DESTINATION .)
elseif(D88CUT_WEB_PAGE)
  install(FILES ${D88CUT_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/d88cut)
endif()

# cpack packages what is built; it must not rebuild the tool under tests
# that are running it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_PACKAGE_NAME d88cut)
set(CPACK_PACKAGE_VENDOR "d88cut developers")
set(CPACK_PACKAGE_CONTACT "d88cut developers <d88cut@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
# Below the synopsis, which cpack takes from the summary; lines of under 80
# characters, as Debian's control files want them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "d88cut reads the first disk of a D88 (or D77) floppy image, checks that it
is a 2D or 2DD disk and copies PROG, DATA and MUS00 to MUS03 out of fixed
sectors of it, byte for byte, into the current directory. d88info shows
what an image holds, disk by disk and track by track, and what d88cut
would cut from it. d88merge joins several dumps of one worn disk into one
image that holds, sector by sector, the best copy any dump holds.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  find_program(D88CUT_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(D88CUT_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()
include(CPack)
