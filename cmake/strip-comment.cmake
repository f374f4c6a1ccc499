# Run by CPack on its staging tree before it builds the package: drops the
# compilers' .comment section from the program, as Debian's dh_strip does.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/tavrel")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_TAVREL_OBJCOPY}" --remove-section=.comment "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT programs)
  message(FATAL_ERROR "no bin/tavrel under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
