# Shared build settings for every target of the project.

add_library(orv_warnings INTERFACE)
target_compile_options(orv_warnings INTERFACE -Wall -Wextra)

add_library(orv_sanitize INTERFACE)
if(ORV_SANITIZE)
  target_compile_options(orv_sanitize INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(orv_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(ORV_BUILD_FUZZ)
  # Libraries get coverage instrumentation; only the fuzz targets link libFuzzer's main.
  target_compile_options(orv_sanitize INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(orv_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# The project's common flags, include root and sanitizers.
function(orv_target_defaults target)
  target_link_libraries(${target} PRIVATE orv_warnings orv_sanitize)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
endfunction()

# A deliverable in bin/ finds its libraries beside itself, as in a demo directory.
function(orv_runtime_target target)
  orv_target_defaults(${target})
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
endfunction()

# Sources of a folder, picked up without editing a list when a file is added.
function(orv_glob_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
