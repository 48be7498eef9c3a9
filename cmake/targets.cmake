# The kinds of target that the project is made of.

# tavo_add_library(<name> SOURCES <file>... [LINKS <target>...])
# The static library of one folder. Its headers are included by their path from the project's root.
function(tavo_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()

# tavo_add_shared_library(<name> EXPORTS <file.def> SOURCES <file>... [LINKS <target>...])
# A shared library that exports the functions of a module-definition file and nothing else. The file names them as
# 32-bit stdcall does (Name@<argument bytes>); they are exported undecorated on every platform.
function(tavo_add_shared_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORTS" "SOURCES;LINKS")
  add_library(${name} SHARED ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})

  cmake_path(ABSOLUTE_PATH arg_EXPORTS)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_EXPORTS})
  file(STRINGS ${arg_EXPORTS} exports REGEX "^ *[A-Za-z0-9_]+@[0-9]+")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name}_exports)

  if(NOT WIN32)
    list(TRANSFORM exports REPLACE "@.*" "")
    file(CONFIGURE OUTPUT ${generated}.map CONTENT "{ global: ${exports}; local: *; };\n")
    target_link_options(${name} PRIVATE LINKER:--version-script=${generated}.map)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${generated}.map)
  elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
    list(TRANSFORM exports REPLACE "([A-Za-z0-9_])@[0-9]+" "\\1")
    list(JOIN exports "\n" exports)
    file(CONFIGURE OUTPUT ${generated}.def CONTENT "EXPORTS\n${exports}\n")
    target_sources(${name} PRIVATE ${generated}.def)
  else()
    target_sources(${name} PRIVATE ${arg_EXPORTS})
    target_link_options(${name} PRIVATE LINKER:--kill-at)
    # The linker's own import library loses the decoration that callers look for.
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${arg_EXPORTS} --dllname $<TARGET_FILE_NAME:${name}>
              --output-lib $<TARGET_LINKER_FILE:${name}>)
  endif()
  if(WIN32)
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/unload_runtime_win32.cpp)
  endif()
endfunction()

# tavo_add_header_package(<name> <folder> <header>)
# A header-only Debian package. Its folder is linked into the build tree, so that a cross compiler sees it without
# seeing the rest of the build machine's headers.
function(tavo_add_header_package name folder header)
  find_path(${name}_INCLUDE_DIR ${folder}/${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(root ${PROJECT_BINARY_DIR}/packages/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${${name}_INCLUDE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${root})
endfunction()
