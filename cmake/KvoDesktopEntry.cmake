# The prefix's values of a desktop entry, escaped as the desktop entry
# format asks (run at install time from kvo_install_program_entry):
# KVO_ENTRY_EXEC from KVO_ENTRY_PROGRAM, a quoted argument (inside the
# quotes '"', '`', '$' and '\' take a backslash, '%' is doubled), then the
# string escape of every backslash; KVO_ENTRY_PATH from KVO_ENTRY_FOLDER,
# a plain string value.
macro(kvo_desktop_entry_values)
  set(lArgument "${KVO_ENTRY_PROGRAM}")
  string(REPLACE "\\" "\\\\" lArgument "${lArgument}")
  string(REPLACE "\"" "\\\"" lArgument "${lArgument}")
  string(REPLACE "`" "\\`" lArgument "${lArgument}")
  string(REPLACE "$" "\\$" lArgument "${lArgument}")
  string(REPLACE "%" "%%" lArgument "${lArgument}")
  string(REPLACE "\\" "\\\\" lArgument "${lArgument}")
  set(KVO_ENTRY_EXEC "\"${lArgument}\"")
  string(REPLACE "\\" "\\\\" KVO_ENTRY_PATH "${KVO_ENTRY_FOLDER}")
endmacro()
