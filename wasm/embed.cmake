# Writes the WebAssembly module as base64 into a classic script, so a page opened
# from file:// gets it without a fetch: var NAME = "...";
# Usage: cmake -DINPUT=core.wasm -DOUTPUT=core-wasm.js -DNAME=VarnikCoreWasm -P embed.cmake
execute_process(COMMAND base64 -w0 ${INPUT} OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "base64 failed on ${INPUT}")
endif()
file(WRITE ${OUTPUT}.part "// The explorer's core, built from numtheory/ and spiral/ for WebAssembly; generated.\nvar ${NAME} = \"${encoded}\";\n")
file(RENAME ${OUTPUT}.part ${OUTPUT})
