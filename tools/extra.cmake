# The X window tools talk to the X server themselves.
find_package(X11 REQUIRED)
foreach(tool xshot xclose)
  if(TARGET ${tool})
    target_link_libraries(${tool} PRIVATE X11::X11)
  endif()
endforeach()
# The screenshot tool writes its PNG through the engine's own loader.
if(TARGET xshot)
  target_include_directories(xshot PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
endif()
