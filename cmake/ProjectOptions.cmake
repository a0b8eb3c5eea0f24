# Compiler settings shared by every target of the project.

# The libraries that the shipped Windows program is made of. On Windows each of them is built
# for size (shipped_code_options) by its own call of project_options.
set(SHIPPED_LIBRARIES platform lzw_codec lzw_encoder_absent lzw_stream registry bootstrap_sequence
    bootstrap_windows_services bootstrap_win32)

# shipped_code_options(<target>): no exception or unwind tables, and one section per function and
# datum so that the link drops whatever the program does not reach. Function-local statics need
# no thread-safe guard: the program reaches each of them first on its main thread, before the
# launcher thread exists.
function(shipped_code_options target)
  target_compile_options(${target} PRIVATE -Os -fno-exceptions -fno-asynchronous-unwind-tables
                                           -fno-threadsafe-statics -ffunction-sections
                                           -fdata-sections)
endfunction()

# project_options(<target>): warnings as errors, and the sanitizers when asked for; on Windows
# the size options for the libraries of the shipped program.
function(project_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
  # No Windows code of the project asks for type information, and the shipped program must not
  # carry it; its tests are built the same way, so that they may derive from its classes.
  if(WIN32)
    target_compile_options(${target} PRIVATE -fno-rtti)
  endif()
  if(WIN32 AND target IN_LIST SHIPPED_LIBRARIES)
    shipped_code_options(${target})
  endif()
  if(ENABLE_SANITIZERS)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(ENABLE_FUZZING)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

if(WIN32)
  # Every Windows binary is linked statically, so it needs no runtime DLL besides those that ship
  # with Windows, and carries no timestamp, so two builds of the same sources are identical.
  add_link_options(-static -Wl,--no-insert-timestamp)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501)
endif()
