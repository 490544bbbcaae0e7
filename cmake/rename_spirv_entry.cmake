# Renames the entry point "main" of a SPIR-V module (glslc always names GLSL entry
# points "main") by a round trip through the SPIR-V assembly text.
# -DSPIRV_DIS=<spirv-dis> -DSPIRV_AS=<spirv-as> -DTARGET_ENV=<env> -DENTRY=<name>
# -DINPUT=<module.spv> -DOUTPUT=<module.spv>
execute_process(COMMAND ${SPIRV_DIS} --raw-id ${INPUT} -o ${OUTPUT}.spvasm RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "spirv-dis failed on ${INPUT}")
endif()
file(READ ${OUTPUT}.spvasm text)
string(REGEX MATCHALL "OpEntryPoint [A-Za-z]+ %[0-9]+ \"main\"" entries "${text}")
list(LENGTH entries count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${INPUT} has ${count} entry points named main; expected one")
endif()
string(REGEX REPLACE "(OpEntryPoint [A-Za-z]+ %[0-9]+) \"main\"" "\\1 \"${ENTRY}\"" text "${text}")
file(WRITE ${OUTPUT}.spvasm "${text}")
execute_process(COMMAND ${SPIRV_AS} --preserve-numeric-ids --target-env ${TARGET_ENV} ${OUTPUT}.spvasm -o ${OUTPUT}
                RESULT_VARIABLE failed)
file(REMOVE ${OUTPUT}.spvasm)
if(failed)
  message(FATAL_ERROR "spirv-as failed on the renamed ${INPUT}")
endif()
