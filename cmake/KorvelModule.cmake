# The two helpers every module uses:
#
#   korvel_add_module(<target> [EXECUTABLE] [OUTPUT_NAME <name>] SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
#     A static library (or an executable) built with the project's warnings and sanitizers. Headers are
#     included from the include roots: the repository root ("Platform/Core/DispatchQueue.hpp"),
#     KorvelKit/Sources ("KorvelFoundation/..."), BrenlowKit/Sources ("BrenlowCore/...") and the generated
#     folder of the build tree. DEPENDS are linked publicly, so a module's users see its dependencies.
#
#   korvel_add_subfolders([DIR])
#     Adds each immediate subfolder of DIR (default: the current folder) that has a CMakeLists.txt, in name
#     order. A module owned by several areas lists its sources per area: each area folder's CMakeLists.txt
#     calls target_sources(<module> PRIVATE ...) and registers its own tests.
#
#   korvel_add_tests(<target> SOURCES ... [DEPENDS ...] [ENVIRONMENT VAR=value ...] [LABELS ...] [QT])
#     A GoogleTest executable registered with CTest (one CTest test per test case). The macros
#     KORVEL_TEST_SOURCE_DIR (the folder of the CMakeLists.txt), KORVEL_BINARY_DIR and KORVEL_TEST_DATA_FOLDER
#     (the build tree's data folder, for platform::setDataFolderOverride) are defined; fixtures live under the
#     test folder. QT runs the tests with QT_QPA_PLATFORM=offscreen. Each run has a fresh home and empty system
#     XDG folders (cmake/hermetic-test.sh): a test that wants desktop entries or icons writes its own fixtures.
#
#   korvel_add_end_to_end_test(<name> [WITHOUT_ANIMATION_TOO] [TIMEOUT <seconds>] COMMAND ...)
#     An end-to-end script (docs/end-to-end.md) registered with CTest, skipped with status 77. With
#     WITHOUT_ANIMATION_TOO it is registered a second time as <name>.WithoutAnimation, run with
#     KORVEL_ANIMATIONS=off: for the scripts whose pages animate on their way, since with reduced motion every
#     animation ends in the turn it starts and the pages take other paths.

add_library(korvel_options INTERFACE)
target_compile_features(korvel_options INTERFACE cxx_std_20)
target_compile_options(korvel_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers
                       $<$<BOOL:${KORVEL_WERROR}>:-Werror>)
target_include_directories(korvel_options INTERFACE
  ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/KorvelKit/Sources
  ${PROJECT_SOURCE_DIR}/BrenlowKit/Sources
  ${PROJECT_BINARY_DIR}/generated)
target_compile_definitions(korvel_options INTERFACE
  $<$<CONFIG:Debug>:KORVEL_DEBUG_BUILD=1>
  KORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  KORVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
if(KORVEL_SANITIZE STREQUAL "address")
  target_compile_options(korvel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(korvel_options INTERFACE -fsanitize=address,undefined)
elseif(KORVEL_SANITIZE STREQUAL "thread")
  target_compile_options(korvel_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(korvel_options INTERFACE -fsanitize=thread)
endif()
target_link_libraries(korvel_options INTERFACE Threads::Threads)

# The distribution's hardening (the Debian package): dpkg-buildflags' flags with every hardening feature on, so
# the programs get fortified calls, the strong stack protector, full RELRO with immediate binding, and PIE.
option(KORVEL_DISTRIBUTION_FLAGS "Build with dpkg-buildflags' hardening flags (for the Debian package)" OFF)
if(KORVEL_DISTRIBUTION_FLAGS)
  find_program(KORVEL_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KORVEL_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(korvel_dpkg_${kind} UNIX_COMMAND "${flags}")
  endforeach()
  target_compile_options(korvel_options INTERFACE ${korvel_dpkg_CPPFLAGS} ${korvel_dpkg_CXXFLAGS})
  target_link_options(korvel_options INTERFACE ${korvel_dpkg_LDFLAGS})
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  message(STATUS "Distribution flags: ${korvel_dpkg_CPPFLAGS} ${korvel_dpkg_CXXFLAGS} | ${korvel_dpkg_LDFLAGS}")
endif()

function(korvel_add_module name)
  cmake_parse_arguments(M "EXECUTABLE" "OUTPUT_NAME" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(M_EXECUTABLE)
    add_executable(${name} ${M_SOURCES})
    target_link_libraries(${name} PRIVATE korvel_options ${M_DEPENDS} ${M_PRIVATE_DEPENDS})
    if(M_OUTPUT_NAME)
      set_target_properties(${name} PROPERTIES OUTPUT_NAME ${M_OUTPUT_NAME})
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  else()
    # Every library starts with one empty generated source, so that a module whose folders add their
    # sources with target_sources() configures before the first of them exists.
    set(anchor ${PROJECT_BINARY_DIR}/generated/anchors/${name}.cpp)
    if(NOT EXISTS ${anchor})
      file(WRITE ${anchor} "// Generated: keeps the ${name} library non-empty.\n")
    endif()
    add_library(${name} STATIC ${anchor} ${M_SOURCES})
    target_link_libraries(${name} PUBLIC korvel_options ${M_DEPENDS} PRIVATE ${M_PRIVATE_DEPENDS})
  endif()
  # Area folders add their sources later in the configure, so the check runs once the whole tree is read.
  # (A deferred call evaluates its arguments when it runs, so the module's name is written into it now.)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _korvel_refresh_autogen [[${name}]])")
endfunction()

# Qt's code generator runs again only when a file it already read changes, so a Q_OBJECT header that a change of
# the source lists adds (a pull, a rebase) would never be processed in an existing build tree and the link would
# miss its vtable. When a module's source list differs from the last configure's, its generator step is made to
# run again by removing the stamp that says it is current.
function(_korvel_refresh_autogen name)
  get_target_property(automoc ${name} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(sources ${name} SOURCES)
  get_target_property(binary_dir ${name} BINARY_DIR)
  string(SHA256 signature "${sources}")
  set(record ${binary_dir}/CMakeFiles/${name}_autogen.sources)
  set(previous "")
  if(EXISTS ${record})
    file(READ ${record} previous)
  endif()
  if(NOT previous STREQUAL signature)
    file(WRITE ${record} "${signature}")
    file(REMOVE ${binary_dir}/${name}_autogen/timestamp)
  endif()
endfunction()

function(korvel_add_tests name)
  cmake_parse_arguments(T "QT" "" "SOURCES;DEPENDS;ENVIRONMENT;LABELS" ${ARGN})
  # With tests off the target still exists (so folders may set its properties) but is never built or run.
  if(NOT KORVEL_BUILD_TESTS)
    # Its dependencies must still name targets: a folder that finds Qt's test module only with tests on
    # links it here all the same.
    find_package(Qt6 6.4 QUIET COMPONENTS Test)
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    target_link_libraries(${name} PRIVATE korvel_options ${T_DEPENDS} GTest::gmock GTest::gtest_main)
    return()
  endif()
  # Several people work in one tree: outside CI a test target whose sources are still being written is skipped
  # with a warning instead of breaking everybody's configure.
  foreach(src IN LISTS T_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${abs} AND NOT KORVEL_WERROR)
      message(WARNING "${name}: ${src} does not exist yet; skipping this test target")
      return()
    endif()
  endforeach()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE korvel_options ${T_DEPENDS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KORVEL_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                             KORVEL_TEST_DATA_FOLDER="${KORVEL_BUILD_DATA_DIR}")
  set(env ${T_ENVIRONMENT})
  if(T_QT)
    # Animation on, whatever the desktop of the machine says: tests that want it off say so themselves.
    list(APPEND env QT_QPA_PLATFORM=offscreen KORVEL_ANIMATIONS=on)
  endif()
  set(props TIMEOUT 120)
  # Every test runs in a home and XDG folders of its own (cmake/hermetic-test.sh), never the machine's. On top of
  # them the target's ENVIRONMENT: gtest_discover_tests hands list-valued properties on split, so an ENVIRONMENT of
  # two variables would keep only the first: the variables go on the command line of env(1), which runs both the
  # listing and each test.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
               ${PROJECT_SOURCE_DIR}/cmake/hermetic-test.sh /usr/bin/env ${env})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # Cases are named by their name generators; the printed parameter value stays out of the test name.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()

function(korvel_add_end_to_end_test name)
  cmake_parse_arguments(T "WITHOUT_ANIMATION_TOO" "TIMEOUT" "COMMAND" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${T_TIMEOUT})
  if(T_WITHOUT_ANIMATION_TOO)
    add_test(NAME ${name}.WithoutAnimation COMMAND ${T_COMMAND})
    set_tests_properties(${name}.WithoutAnimation PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${T_TIMEOUT}
                         ENVIRONMENT KORVEL_ANIMATIONS=off)
  endif()
endfunction()

function(korvel_add_subfolders)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 0)
    get_filename_component(dir ${ARGV0} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${dir}/${child}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir}/${child})
      add_subdirectory(${dir}/${child} ${PROJECT_BINARY_DIR}/${rel})
    endif()
  endforeach()
endfunction()
