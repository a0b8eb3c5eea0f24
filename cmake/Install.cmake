# What `cmake --install` and CPack ship: lzwpack with the bootstrapper stub that `lzwpack wrap`
# uses when no --stub is named. On Windows the stub lies beside lzwpack.exe; elsewhere in
# share/lzwpack, where the tool looks for it from its own bin folder. So a vendor's build machine
# wraps setup programs with neither a cross compiler nor Wine.
include(GNUInstallDirs)

install(TARGETS lzwpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(WIN32)
  install(TARGETS setup_stub RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(BUNDLED_STUB $<TARGET_FILE:setup_stub>)
else()
  set(LZWPACK_STUB "" CACHE FILEPATH
      "A prebuilt setup-stub.exe to ship with lzwpack (default: cross-build it with mingw-w64)")
  option(LZWPACK_BUILD_STUB "Cross-build the stub to ship with lzwpack when none is given" ON)
  set(BUNDLED_STUB "")
  if(LZWPACK_STUB)
    if(NOT EXISTS ${LZWPACK_STUB} OR IS_DIRECTORY ${LZWPACK_STUB})
      message(FATAL_ERROR "LZWPACK_STUB: ${LZWPACK_STUB} is not a file")
    endif()
    set(BUNDLED_STUB ${LZWPACK_STUB})
  elseif(LZWPACK_BUILD_STUB)
    find_program(MINGW_I686_CXX i686-w64-mingw32-g++-posix)
    if(MINGW_I686_CXX)
      # This source tree once more, for 32-bit Windows, reduced to the stub.
      include(ExternalProject)
      set(stub_build ${CMAKE_BINARY_DIR}/setup-stub-build)
      set(BUNDLED_STUB ${stub_build}/bin/setup-stub.exe)
      ExternalProject_Add(setup_stub_cross
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${stub_build}
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-mingw-i686.cmake
                   -DCMAKE_BUILD_TYPE=MinSizeRel -DSTUB_ONLY=ON -DBUILD_TESTING=OFF
        BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target setup_stub -j 2
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${BUNDLED_STUB})
    endif()
  endif()
  if(BUNDLED_STUB)
    install(FILES ${BUNDLED_STUB} DESTINATION ${CMAKE_INSTALL_DATADIR}/lzwpack
            RENAME setup-stub.exe)
  elseif(LZWPACK_BUILD_STUB)
    message(WARNING "No bootstrapper stub: lzwpack is installed without one and wraps only with "
                    "--stub. Install mingw-w64 or give a prebuilt one with -DLZWPACK_STUB=path.")
  endif()
endif()

set(CPACK_PACKAGE_NAME lzwpack)
set(CPACK_PACKAGE_VENDOR Quorlith)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wraps a setup program into the Quorlith bootstrapper")
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
