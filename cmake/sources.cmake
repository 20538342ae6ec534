# Each game folder adds its sources to the one library. Sources are
# collected by pattern so that adding a module does not mean editing a
# shared list.
function(tolvar_add_folder target)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(${target} PRIVATE ${_srcs})
endfunction()
