# add_setup_program(<target>
#                   [SETUP_PAYLOAD <file>]         the setup program, compressed at build time
#                   [SETUP_PAYLOAD_TARGET <target>] the same, for a program of this build
#                   [SETUP_PAYLOAD_STORED <file>]  a setup payload already in compressed form
#                   [EXTRA_PAYLOADS <files...>]
#                   [NO_DIALOG_TEMPLATE])
#
# Builds one bootstrapper: the program of bootstrap/ with the dialog template, the icon and the
# payload resources of type "COMPRESSED", all language 0x0409. The setup program becomes
# "ZIVEDERAVO.EXE"; every further payload is stored under its own file name in upper case.
# Payloads are compressed by the host lzwpack. Leaving out the setup payload gives a program
# without it (the build used to measure the bare program, and the test of a missing payload);
# SETUP_PAYLOAD_STORED takes bytes as they are (the test of a damaged payload); NO_DIALOG_TEMPLATE
# leaves out the progress dialog's template (the test of a dialog that cannot be created).

function(add_setup_program target)
  cmake_parse_arguments(ARG "NO_DIALOG_TEMPLATE"
                        "SETUP_PAYLOAD;SETUP_PAYLOAD_TARGET;SETUP_PAYLOAD_STORED" "EXTRA_PAYLOADS"
                        ${ARGN})
  set(work_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(english "LANGUAGE 0x09, 0x01")
  # Every statement gets its own LANGUAGE line: it sets the language, and it keeps the resource
  # compiler from joining a file name and the next quoted resource name into one string.
  set(icon ${PROJECT_SOURCE_DIR}/resources/setup.ico)
  set(script "${english}\n102 ICON \"${icon}\"\n")
  set(depends ${icon})

  if(ARG_SETUP_PAYLOAD_TARGET)
    set(ARG_SETUP_PAYLOAD $<TARGET_FILE:${ARG_SETUP_PAYLOAD_TARGET}>)
  endif()
  if(ARG_SETUP_PAYLOAD)
    compress_payload(${target} ${ARG_SETUP_PAYLOAD} ZIVEDERAVO.EXE stored
                      ${ARG_SETUP_PAYLOAD_TARGET})
    string(APPEND script "${english}\n\"ZIVEDERAVO.EXE\" COMPRESSED \"${stored}\"\n")
    list(APPEND depends ${stored})
  elseif(ARG_SETUP_PAYLOAD_STORED)
    set(stored ${ARG_SETUP_PAYLOAD_STORED})
    string(APPEND script "${english}\n\"ZIVEDERAVO.EXE\" COMPRESSED \"${stored}\"\n")
    list(APPEND depends ${stored})
  endif()

  set(resource_names ZIVEDERAVO.EXE)
  foreach(payload IN LISTS ARG_EXTRA_PAYLOADS)
    get_filename_component(file_name ${payload} NAME)
    string(TOUPPER ${file_name} resource_name)
    if(resource_name IN_LIST resource_names)
      message(FATAL_ERROR "${target}: a second payload would be stored as ${resource_name}")
    endif()
    list(APPEND resource_names ${resource_name})
    compress_payload(${target} ${payload} ${resource_name} stored)
    string(APPEND script "${english}\n\"${resource_name}\" COMPRESSED \"${stored}\"\n")
    list(APPEND depends ${stored})
  endforeach()

  set(rc_file ${work_dir}/payloads.rc)
  file(CONFIGURE OUTPUT ${rc_file} CONTENT "${script}" @ONLY)
  set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS "${depends}")

  add_executable(${target} WIN32 ${rc_file} ${depends})
  project_options(${target})
  target_link_libraries(${target} PRIVATE bootstrap_win32)
  if(NOT ARG_NO_DIALOG_TEMPLATE)
    target_link_libraries(${target} PRIVATE initializer_dialog_resource)
  endif()
endfunction()

# compress_payload(<target> <source> <resource_name> <out_var> [<targets to wait for>...])
# Compresses <source> into <target>-resources/<resource_name>.lzw; the path goes to <out_var>.
function(compress_payload target source resource_name out_var)
  if(NOT source MATCHES "^\\$<")
    get_filename_component(source ${source} ABSOLUTE)
  endif()
  set(stored ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources/${resource_name}.lzw)
  set(lzwpack ${CMAKE_BINARY_DIR}/host-tools/bin/lzwpack)  # built by resources/CMakeLists.txt
  add_custom_command(
    OUTPUT ${stored}
    COMMAND ${lzwpack} compress -f ${source} ${stored}
    DEPENDS ${source} ${lzwpack} host_tools ${ARGN}
    COMMENT "Compressing ${resource_name} for ${target}"
    VERBATIM)
  set(${out_var} ${stored} PARENT_SCOPE)
endfunction()
