# Windows tests: the program carries its own option block and debug data (appended by
# zint_embed_crash_data), a version resource, and is run under Wine.
zint_add_test(crash_win_tests
  SOURCES test_hooks_win.cpp test_modules_win.cpp test_stack_win.cpp StackChain.cpp test_saferead_win.cpp
          crash_win_tests.rc
  LIBS zint_crash)
zint_embed_crash_data(crash_win_tests OPTIONS ${CMAKE_CURRENT_SOURCE_DIR}/test_options.txt)

# A program whose option block is the "VKDATA" resource.
set(block ${CMAKE_CURRENT_BINARY_DIR}/vkdata_resource.bin)
add_custom_command(OUTPUT ${block}
  COMMAND ${ZINT_CRASH_TOOL} block ${block} --options ${CMAKE_CURRENT_SOURCE_DIR}/test_options.txt
  DEPENDS zint_host_tools ${CMAKE_CURRENT_SOURCE_DIR}/test_options.txt
  VERBATIM)
add_custom_target(crash_resource_block DEPENDS ${block})
zint_add_test(crash_resource_tests
  SOURCES test_resource_win.cpp crash_resource_tests.rc
  LIBS zint_crash)
add_dependencies(crash_resource_tests crash_resource_block)
target_include_directories(crash_resource_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
set_source_files_properties(crash_resource_tests.rc PROPERTIES OBJECT_DEPENDS ${block})

# The embedded debug data names the same file, procedure and line as addr2line.
find_program(ZINT_PYTHON3 python3)
if(ZINT_PYTHON3)
  add_test(NAME crash_debug_data_vs_addr2line
    COMMAND ${ZINT_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/check_debug_data.py
            ${ZINT_CRASH_TOOL} $<TARGET_FILE:crash_win_tests> ${CMAKE_SOURCE_DIR} ${ZINT_CRASH_TRIPLE}-)
endif()

# The fault probe: the reporter active with its real option block, failing on request.
# A window program, so that its report is shown in the dialog.
add_executable(crash_probe WIN32 crash_probe.cpp)
target_link_libraries(crash_probe PRIVATE zint_crash zint_ui)
target_include_directories(crash_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(crash_probe PRIVATE -Wl,--wrap=__cxa_throw)
# Stripped like the shipped program: its reports name file, procedure and line from the
# debug data alone.
zint_embed_crash_data(crash_probe OPTIONS ${CMAKE_CURRENT_SOURCE_DIR}/probe_options.txt STRIP)
# The same probe as a console program: its reports go to the standard output.
add_executable(crash_console_probe crash_probe.cpp)
target_link_libraries(crash_console_probe PRIVATE zint_crash zint_ui)
target_include_directories(crash_console_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(crash_console_probe PRIVATE -Wl,--wrap=__cxa_throw)
zint_embed_crash_data(crash_console_probe OPTIONS ${CMAKE_CURRENT_SOURCE_DIR}/probe_options.txt STRIP)
zint_add_test(crash_report_tests SOURCES test_report_win.cpp LIBS zint_crash_core TIMEOUT 600)
add_dependencies(crash_report_tests crash_probe crash_console_probe)
# The test starts the probe from beside itself.
set_target_properties(crash_probe crash_console_probe PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${ZINT_TEST_FOLDER_crash_report_tests})

# The program itself, with a save that fails.
zint_add_test(crash_app_report_tests SOURCES test_app_report_win.cpp LIBS zint_crash_core TIMEOUT 300)
add_dependencies(crash_app_report_tests ProjectZint)

# The report dialogs, driven from outside like a user would. They read the screen and
# share the system's "VelkorLog.ini", so they run alone.
zint_add_test(crash_dialog_tests SOURCES test_dialog_win.cpp LIBS zint_crash_core TIMEOUT 600)
target_link_libraries(crash_dialog_tests PRIVATE comctl32 gdi32)
add_dependencies(crash_dialog_tests crash_probe)
set_tests_properties(crash_dialog_tests PROPERTIES RUN_SERIAL TRUE)

# Mailing and the freeze watchdog, in process: local SMTP and DNS servers of the test on
# 127.0.0.1 and a stub Simple MAPI library registered as the mail program. A window
# program, so the progress dialog shows; it reads the screen, so it runs alone.
add_library(mapi_stub SHARED mapi_stub.cpp)
set_target_properties(mapi_stub PROPERTIES PREFIX "")
target_link_options(mapi_stub PRIVATE -Wl,--kill-at -static)
zint_add_test(crash_mail_win_tests
  SOURCES test_mail_win.cpp ${CMAKE_SOURCE_DIR}/tests/skin/controls/Screenshot.cpp
  LIBS zint_crash zint_ui ws2_32 TIMEOUT 300)
set_target_properties(crash_mail_win_tests PROPERTIES WIN32_EXECUTABLE TRUE)
target_include_directories(crash_mail_win_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_options(crash_mail_win_tests PRIVATE -Wl,--wrap=__cxa_throw)
zint_embed_crash_data(crash_mail_win_tests OPTIONS ${CMAKE_CURRENT_SOURCE_DIR}/mail_options.txt)
# Stands in for the mail program of the "mailto:" command.
add_executable(mailto_probe WIN32 mailto_probe.cpp)
target_link_options(mailto_probe PRIVATE -static)
set_target_properties(mapi_stub mailto_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZINT_TEST_FOLDER_crash_mail_win_tests})
add_dependencies(crash_mail_win_tests mapi_stub mailto_probe)
set_tests_properties(crash_mail_win_tests PROPERTIES RUN_SERIAL TRUE)
