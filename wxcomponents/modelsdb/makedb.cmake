# cmake -DISQL=<isql-fb> -DSCRIPT=<schema.sql> -DOUTPUT=<file.fdb> -P makedb.cmake
# Makes a new database file from the schema script with the embedded engine
# (no server): the script runs into a temporary file, renamed when it passed.
foreach(var ISQL SCRIPT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "makedb.cmake needs -D${var}=...")
  endif()
endforeach()
set(temporary "${OUTPUT}.new")
set(wrapper "${OUTPUT}.sql")
file(REMOVE "${temporary}")
file(WRITE "${wrapper}"
  "SET SQL DIALECT 3;\n"
  "SET AUTODDL OFF;\n"
  "CREATE DATABASE '${temporary}' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;\n"
  "INPUT '${SCRIPT}';\n"
  "COMMIT;\n")
execute_process(COMMAND "${ISQL}" -q -b -i "${wrapper}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE "${wrapper}")
if(NOT result EQUAL 0)
  file(REMOVE "${temporary}")
  message(FATAL_ERROR "isql-fb failed (${result}) on ${SCRIPT}:\n${output}")
endif()
file(RENAME "${temporary}" "${OUTPUT}")
