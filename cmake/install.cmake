# What cmake --install gives: the libraries, their headers, and a package for find_package(Tavo).
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(installed zukora zukora_headers)
set_target_properties(zukora PROPERTIES EXPORT_NAME inkamount)
set_target_properties(zukora_headers PROPERTIES EXPORT_NAME inkamount_headers)
install(DIRECTORY inkamount/include/zukora TYPE INCLUDE)

if(TAVO_BUILD_ENGINE)
  list(APPEND installed tavo tavo_headers)
  set_target_properties(tavo PROPERTIES EXPORT_NAME engine)
  set_target_properties(tavo_headers PROPERTIES EXPORT_NAME engine_headers)
  install(DIRECTORY engine/core/include/tavo TYPE INCLUDE)
endif()

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tavo)
install(TARGETS ${installed} EXPORT Tavo INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT Tavo NAMESPACE Tavo:: FILE TavoConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(TavoConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TavoConfigVersion.cmake DESTINATION ${package_dir})
