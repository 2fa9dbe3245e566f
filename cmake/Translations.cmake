# The translations: a gettext catalog po/LANGUAGE.po for each language the
# tools speak besides English, as translators of free software write them.
# msgfmt checks and compiles each into LANGUAGE.mo, which d88info (and the
# page) carry inside them, and which the packages install where gettext's
# catalogs go. A new po/LANGUAGE.po is a new language: nothing else names it.
#
# Sets D88CUT_CATALOG_SOURCES (the sources that carry the catalogs and list
# them, for d88info's library) and D88CUT_CATALOGS (the .mo files).
find_program(D88CUT_MSGFMT msgfmt)
if(NOT D88CUT_MSGFMT)
  message(FATAL_ERROR "msgfmt (Debian's gettext) compiles the translations: run scripts/install-deps")
endif()

file(GLOB D88CUT_PO_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(D88CUT_CATALOG_SOURCES)
set(D88CUT_CATALOGS)
set(D88CUT_CATALOG_LANGUAGES)
set(declarations "")
set(entries "")
foreach(po ${D88CUT_PO_FILES})
  get_filename_component(language ${po} NAME_WE)
  set(mo ${CMAKE_BINARY_DIR}/po/${language}.mo)
  set(source ${CMAKE_BINARY_DIR}/po/catalog_${language}.cc)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/po
    COMMAND ${D88CUT_MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${language} catalog"
    VERBATIM)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${mo} -DOUTPUT=${source} -DSYMBOL=kCatalog_${language}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake
    DEPENDS ${mo} ${PROJECT_SOURCE_DIR}/cmake/EmbedBytes.cmake
    VERBATIM)
  list(APPEND D88CUT_CATALOG_SOURCES ${source})
  list(APPEND D88CUT_CATALOGS ${mo})
  list(APPEND D88CUT_CATALOG_LANGUAGES ${language})
  string(APPEND declarations
         "extern const unsigned char kCatalog_${language}[];\n"
         "extern const std::size_t kCatalog_${language}Size;\n")
  string(APPEND entries "    {\"${language}\", kCatalog_${language}, &kCatalog_${language}Size},\n")
endforeach()

# The list of them, which d88info/languages.cc includes: the declarations,
# then an entry a language.
foreach(part declarations entries)
  set(file ${CMAKE_BINARY_DIR}/po/catalog_${part}.inc)
  file(WRITE ${file}.tmp "// Made by cmake/Translations.cmake from po/*.po; do not edit.\n${${part}}")
  configure_file(${file}.tmp ${file} COPYONLY)
  list(APPEND D88CUT_CATALOG_SOURCES ${file})
endforeach()
