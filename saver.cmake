# The saver's own code, host/, animation/, settings/ and password/, as one library: the
# parts of one program call one another (the saver window's procedure is the
# animation's, and it hands every message on to the host's wake-up rules). It sees the
# platform through win16.h alone.
set(ZANDORINE_SAVER_PARTS host animation settings password)
set(saver_sources)
foreach(part IN LISTS ZANDORINE_SAVER_PARTS)
    zandorine_sources(sources ${PROJECT_SOURCE_DIR}/${part})
    list(APPEND saver_sources ${sources})
endforeach()
add_library(saver_code STATIC ${saver_sources})
target_include_directories(saver_code PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(saver_code PUBLIC platform)

# The saver as a program has it: its code, the module's resources and its export table.
add_library(saver INTERFACE)
target_link_libraries(saver INTERFACE saver_code zandrin_resources zandrin_exports)

# The module's program: the start-up, bound here to the saver's WinMain, as a program's
# entry is. A protected saver started on its own becomes its guard first.
add_subdirectory(${PROJECT_SOURCE_DIR}/guard ${PROJECT_BINARY_DIR}/guard)
add_executable(zandrin-saver ${PROJECT_SOURCE_DIR}/guard/saver_main.cpp
                             $<TARGET_OBJECTS:platform_startup>)
target_link_libraries(zandrin-saver PRIVATE guard_start saver)
add_dependencies(zandrin-saver zandrin-guard)
install(TARGETS zandrin-saver RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zandorine)

# The program that is started: the C library, the settings reader and the module's strings,
# without the platform's libraries, so that a protected saver is its guard a few
# milliseconds after its exec; every other run goes on in zandrin-saver. Only what the
# settings reader needs of the platform's kernel is linked in (its shared libraries are
# left out where nothing in the program calls them).
add_executable(zandrin ${PROJECT_SOURCE_DIR}/guard/zandrin_main.cpp)
target_link_libraries(zandrin PRIVATE guard_start zandrin_resources)
target_link_options(zandrin PRIVATE -Wl,--as-needed -Wl,--gc-sections)
if(NOT ZANDORINE_SANITIZE)
    # The C++ runtime goes into the program: two shared libraries fewer to load.
    target_link_options(zandrin PRIVATE -static-libstdc++ -static-libgcc)
endif()
add_dependencies(zandrin zandrin-saver zandrin-guard zandrin-wlguard)
# Beside zandrin, where zandrin looks first.
set_target_properties(zandrin-guard zandrin-wlguard zandrin-saver
                      PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

foreach(part IN LISTS ZANDORINE_SAVER_PARTS)
    zandorine_tests(saver_${part}_tests ${PROJECT_SOURCE_DIR}/${part} saver platform_startup
                    platform_testing)
endforeach()
