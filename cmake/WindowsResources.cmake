# The Windows executables' resources: a version resource (name, version,
# description) and a manifest, made from cmake/windows/ for each program and
# compiled by the resource compiler (MinGW's windres) into it. Included by
# the top-level CMakeLists.txt on Windows only.
enable_language(RC)

function(d88cut_windows_resources target description)
  set(D88CUT_PROGRAM ${target})
  set(D88CUT_PROGRAM_DESCRIPTION ${description})
  set(D88CUT_PROGRAM_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in ${D88CUT_PROGRAM_MANIFEST}
                 @ONLY)
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${resources} @ONLY)
  # The compiler reads the manifest by name; a change to it remakes the object.
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS ${D88CUT_PROGRAM_MANIFEST})
  target_sources(${target} PRIVATE ${resources})
endfunction()
