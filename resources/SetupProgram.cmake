# add_bootstrapper_stub(<target> [NO_DIALOG_TEMPLATE])
#
# The bootstrapper without payloads, the stub that `lzwpack wrap` makes every setup program from:
# the program of bootstrap/ with its icon 102 and the dialog template "INITIALIZER", language
# 0x0409. NO_DIALOG_TEMPLATE leaves the template out (the test of a dialog that cannot be made).
function(add_bootstrapper_stub target)
  cmake_parse_arguments(ARG "NO_DIALOG_TEMPLATE" "" "" ${ARGN})
  add_executable(${target} WIN32 ${PROJECT_SOURCE_DIR}/resources/program_icon.rc)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/resources/program_icon.rc PROPERTIES
                              OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/resources/setup.ico)
  project_options(${target})
  target_link_libraries(${target} PRIVATE bootstrap_win32)
  if(NOT ARG_NO_DIALOG_TEMPLATE)
    target_link_libraries(${target} PRIVATE initializer_dialog_resource)
  endif()
endfunction()

# wrap_setup_program(<target> SETUP <file> [SETUP_TARGET <target>] [FILES <files...>]
#                    [SUPPORT <address>] [STUB <stub target>]
#                    [SIGN_CERTIFICATE <file> SIGN_KEY <file> [SIGN_TIME <seconds>]])
#
# Makes <target>.exe in the build's program folder with the host lzwpack wrap, exactly as a vendor
# makes a setup program: the stub (default setup_stub) with SETUP stored as "ZIVEDERAVO.EXE" and
# every further file under its own file name in upper case. SETUP_TARGET names a program of this
# build that SETUP is the file of. With a certificate and key, osslsigncode signs the wrapped
# program, without a timestamp server; SIGN_TIME fixes the signing time the signature records, so
# that a rebuild gives the same bytes.
function(wrap_setup_program target)
  cmake_parse_arguments(ARG "" "SETUP;SETUP_TARGET;SUPPORT;STUB;SIGN_CERTIFICATE;SIGN_KEY;SIGN_TIME"
                        "FILES" ${ARGN})
  if(NOT ARG_STUB)
    set(ARG_STUB setup_stub)
  endif()
  set(output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${target}.exe)
  set(support "")
  if(ARG_SUPPORT)
    set(support --support ${ARG_SUPPORT})
  endif()
  set(lzwpack ${CMAKE_BINARY_DIR}/host-tools/bin/lzwpack)  # built by resources/CMakeLists.txt
  set(wrapped ${output})
  set(sign_command "")
  if(ARG_SIGN_CERTIFICATE)
    find_program(OSSLSIGNCODE osslsigncode REQUIRED)
    set(wrapped ${CMAKE_CURRENT_BINARY_DIR}/${target}-unsigned.exe)
    set(signing_time "")
    if(ARG_SIGN_TIME)
      set(signing_time -time ${ARG_SIGN_TIME})
    endif()
    set(sign_command
        COMMAND ${CMAKE_COMMAND} -E remove -f ${output}
        COMMAND ${OSSLSIGNCODE} sign -certs ${ARG_SIGN_CERTIFICATE} -key ${ARG_SIGN_KEY}
                ${signing_time} -in ${wrapped} -out ${output})
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${lzwpack} wrap -f ${ARG_SETUP} ${ARG_FILES} ${support}
            --stub $<TARGET_FILE:${ARG_STUB}> -o ${wrapped}
    ${sign_command}
    DEPENDS ${ARG_SETUP} ${ARG_FILES} ${ARG_SETUP_TARGET} ${ARG_STUB} ${lzwpack} host_tools
            ${ARG_SIGN_CERTIFICATE} ${ARG_SIGN_KEY}
    COMMENT "Wrapping ${target}.exe"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  set_target_properties(${target} PROPERTIES WRAPPED_PROGRAM ${output})
endfunction()
