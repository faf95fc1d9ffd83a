# Unity builds: every library and test executable compiles its sources in batches, so the
# shared headers are read once per batch instead of once per file. File-local names must
# therefore be unique within their folder's library.
#
# brovanta_x11_sources_alone(<directory>)
# Sources that see the X headers (directly or through a header of ours named for X11) keep
# a compilation of their own: the headers' macros (None, Bool, Status, Screen ...) would
# leak into the files after them in a batch. Walks every target below the directory.
function(brovanta_x11_sources_alone dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(NOT source MATCHES "\\.(cpp|cc|c)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
      file(STRINGS ${path} x11_includes REGEX "^#include.*[Xx]11")
      if(x11_includes)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    brovanta_x11_sources_alone(${subdir})
  endforeach()
endfunction()
