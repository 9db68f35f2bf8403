cmake_minimum_required(VERSION 3.25)
# Reads an object compiled from HeaderUse.c with nm: it calls SYMBOL, the name the import
# libraries define (32-bit: _ActiveLogin@0, stdcall and unmangled; 64-bit: ActiveLogin).
# cmake -DNM= -DOBJECT= -DSYMBOL= -P CheckHeaderObject.cmake
execute_process(COMMAND ${NM} ${OBJECT} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${OBJECT}")
endif()
# Only what the object leaves to the linker counts (x64 adds a local .refptr.ActiveLogin).
string(REGEX MATCHALL "[^\n]* U [^\n]*ActiveLogin[^\n]*" lines "${symbols}")
if(NOT lines MATCHES "^ +U ${SYMBOL}$")
  message(FATAL_ERROR "expected the object to call ${SYMBOL} alone, it names: ${lines}")
endif()
message(STATUS "${OBJECT}: calls ${SYMBOL}")
