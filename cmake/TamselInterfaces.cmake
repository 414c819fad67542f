# Interface definitions (.idl) next to a subsystem's code: proxies and stubs are generated into the
# build tree at build time and compiled into the target, where they register with the runtime's
# interface table when the target is loaded.
#
#   tamsel_interfaces(MyComponent FILES my_interfaces.idl [DEPENDS imported.idl ...])
#
# For platform/x/y/foo.idl the target gets <build>/platform/x/y/foo_idl.cpp, and code
# includes the declarations as "platform/x/y/foo_idl.h". Imports are resolved from the source root.
# Give each .idl file to one target only; other targets that include its header depend on that
# target. The target must be an executable or a shared library (a static library may drop the
# registrations).

find_package(Python3 REQUIRED COMPONENTS Interpreter)
# Cached, so that folders outside the one that included this file see them too.
set(TAMSEL_IDL_PYTHON ${Python3_EXECUTABLE} CACHE INTERNAL "the generator's interpreter")
get_filename_component(TAMSEL_IDL_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/../platform/com/idl/tamsel_idl.py
                       ABSOLUTE)
set(TAMSEL_IDL_GENERATOR ${TAMSEL_IDL_GENERATOR} CACHE INTERNAL "the interface-definition generator")

function(tamsel_interfaces target)
  cmake_parse_arguments(I "" "" "FILES;DEPENDS" ${ARGN})
  file(GLOB standard_idl ${Tamsel_SOURCE_DIR}/platform/com/idl/*.idl)
  foreach(idl IN LISTS I_FILES)
    get_filename_component(abs ${idl} ABSOLUTE)
    file(RELATIVE_PATH rel ${Tamsel_SOURCE_DIR} ${abs})
    get_filename_component(reldir ${rel} DIRECTORY)
    get_filename_component(stem ${idl} NAME_WE)
    set(outdir ${Tamsel_BINARY_DIR}/${reldir})
    add_custom_command(
      OUTPUT ${outdir}/${stem}_idl.h ${outdir}/${stem}_idl.cpp
      COMMAND ${TAMSEL_IDL_PYTHON} ${TAMSEL_IDL_GENERATOR} --root ${Tamsel_SOURCE_DIR}
              --out ${outdir} --include-prefix ${reldir} --stem ${stem}_idl ${abs}
      DEPENDS ${abs} ${TAMSEL_IDL_GENERATOR} ${standard_idl} ${I_DEPENDS}
      COMMENT "Generating proxies and stubs from ${rel}"
      VERBATIM)
    target_sources(${target} PRIVATE ${outdir}/${stem}_idl.h ${outdir}/${stem}_idl.cpp)
  endforeach()
  if(NOT target STREQUAL "tamsel_com")
    target_link_libraries(${target} PRIVATE tamsel_com)
  endif()
endfunction()
