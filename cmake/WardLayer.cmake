# One static library per source folder; every .cpp of the folder (not of
# sub-folders that are data, such as database/schema) belongs to it.
set(WARD_PCH_HEADER ${CMAKE_SOURCE_DIR}/cmake/ward_pch.h)
set(WARD_BUSINESS_LIBS "" CACHE INTERNAL "")

function(ward_layer name)
  cmake_parse_arguments(W "" "" "DEPS;SUBDIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub IN LISTS W_SUBDIRS)
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
    list(APPEND srcs ${more})
  endforeach()
  add_library(ward_${name} STATIC ${srcs})
  target_include_directories(ward_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(ward_${name} PUBLIC ${W_DEPS})
  target_compile_options(ward_${name} PRIVATE -Wall -Wextra)
  ward_pch(ward_${name})
  ward_unity(ward_${name})
endfunction()

# Batches of sources compiled as one unit (see WARD_UNITY_BUILD). A file
# that keeps to itself a name another file of the target also keeps (a static
# helper, a constant in an anonymous namespace, a macro) is compiled alone:
# batched, the two would clash or, worse, one would call the other's helper.
function(ward_unity target)
  if(NOT WARD_UNITY_BUILD)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/unity-exclusions.py
            --header-names ${CMAKE_BINARY_DIR}/unity-header-names.txt ${srcs}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    OUTPUT_VARIABLE alone OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(WARNING "${target}: could not list the names its files keep to themselves; built file by file")
    return()
  endif()
  if(alone)
    string(REPLACE "\n" ";" alone "${alone}")
    set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
endfunction()

# The common Qt header: precompiled once per set of compile flags and reused,
# or force-included where the compiler cache is shared between checkouts.
# A precompiled header serves only units compiled with its own flags, so the
# tests (built without optimisation) precompile theirs in ward_test_support.
#   ward_pch(target [FROM owner] [HEADER h])   owner defaults to ward_platform;
#   HEADER, the owner's larger header, is precompiled where there is a pch.
function(ward_pch target)
  cmake_parse_arguments(P "" "FROM;HEADER" "" ${ARGN})
  if(NOT P_FROM)
    set(P_FROM ward_platform)
  endif()
  if(NOT P_HEADER)
    set(P_HEADER ${WARD_PCH_HEADER})
  endif()
  if(WARD_SHARED_CCACHE)
    target_compile_options(${target} PRIVATE -include ${WARD_PCH_HEADER})
  elseif("${target}" STREQUAL "${P_FROM}")
    target_precompile_headers(${target} PRIVATE ${P_HEADER})
  else()
    target_precompile_headers(${target} REUSE_FROM ${P_FROM})
  endif()
endfunction()

function(ward_business name)
  ward_layer(${name} ${ARGN})
  set(WARD_BUSINESS_LIBS ${WARD_BUSINESS_LIBS} ward_${name} CACHE INTERNAL "")
endfunction()
