# The saver's own code: one library per subsystem.
set(ZANDORINE_SAVER_PARTS host animation settings password)
foreach(part IN LISTS ZANDORINE_SAVER_PARTS)
    zandorine_sources(sources ${PROJECT_SOURCE_DIR}/${part})
    if(NOT sources)
        set(sources ${PROJECT_SOURCE_DIR}/platform/empty.cpp)
    endif()
    add_library(saver_${part} STATIC ${sources})
    target_include_directories(saver_${part} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(saver_${part} PUBLIC win16_headers)
endforeach()

# The saver's libraries are linked in the platform's link group (platform/CMakeLists.txt).
add_library(saver INTERFACE)
target_link_libraries(saver INTERFACE platform)
if(TARGET zandrin_resources)
    target_link_libraries(saver INTERFACE zandrin_resources)
endif()

if(TARGET platform_startup)
    add_executable(zandrin $<TARGET_OBJECTS:platform_startup>)
    target_link_libraries(zandrin PRIVATE saver platform)
endif()

foreach(part IN LISTS ZANDORINE_SAVER_PARTS)
    zandorine_tests(saver_${part}_tests ${PROJECT_SOURCE_DIR}/${part} saver)
endforeach()
