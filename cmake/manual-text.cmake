# The manual pages as plain text, for Windows, where there is no man: man/pila.1 as MANUAL.txt
# and man/it/pila.1 as MANUALE.txt. Run as a script, from any folder:
#
#   cmake -P cmake/manual-text.cmake                       rewrites man/MANUAL.txt and man/it/MANUALE.txt
#   cmake -D OUTPUT_DIR=FOLDER -P cmake/manual-text.cmake  writes both into FOLDER instead
#
# The copies in man/ are for whoever builds in an IDE and has no zip; the zip's are made by the
# build (packaging-windows.cmake), so both are the same bytes whenever the pages are unchanged.
# Needs mandoc and col (Debian's packages mandoc and bsdextrautils); MANDOC and COL may name them.
cmake_minimum_required(VERSION 3.20)
get_filename_component(source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
foreach(tool IN ITEMS mandoc col)
  string(TOUPPER ${tool} variable)
  if(NOT ${variable})
    find_program(${variable} ${tool})
  endif()
  if(NOT ${variable})
    message(FATAL_ERROR "${tool} was not found: mandoc and col make the manual pages into text (on Debian: apt-get install mandoc bsdextrautils)")
  endif()
endforeach()

# A note at the head of each text, for the Windows reader: the pages describe pila on Linux too.
set(note_en [[
This is pila's manual page as a plain text file for Windows. On Windows the
program is pila.exe, even where the page calls it pila (as in SYNOPSIS).
Some parts are for Linux only, and on Windows you can skip them: anything
about Ctrl+D, and the part of EXIT STATUS about signals (the lines with $?,
PIPESTATUS and fg). In EXAMPLES, do not type the $ at the start of a line:
it is the prompt of a Linux shell. In a Command Prompt opened in the folder
that holds pila.exe, type pila.exe where the examples say pila, build/pila
or bin/Debug/pila.
]])
set(note_it [[
Questa è la pagina di manuale di pila, in formato testo per Windows. Su
Windows il programma si chiama pila.exe, anche dove la pagina scrive solo
pila (per esempio in SINTASSI). Alcune parti valgono solo per Linux e su
Windows puoi saltarle: ciò che si dice di Ctrl+D e, nella sezione STATO DI
USCITA, la parte sui segnali (le righe con $?, PIPESTATUS e fg). Negli
ESEMPI il $ all'inizio delle righe non va scritto: è il segno con cui la
shell di Linux indica che aspetta un comando. Nel Prompt dei comandi aperto
nella cartella di pila.exe, dove gli esempi scrivono pila, build/pila o
bin/Debug/pila, scrivi pila.exe.
]])

# Usage: manual_text PAGE NOTE OUTPUT: NOTE, then PAGE rendered by mandoc as UTF-8, written to
# OUTPUT with Windows' line ends and a UTF-8 byte order mark, without which older Notepads read
# UTF-8 in the system's own code page.
function(manual_text page note output)
  # mandoc makes bold and underlined letters by overstriking, which editors show as junk: col
  # keeps only the letters, and -x writes blanks rather than tabs, which Notepad aligns otherwise.
  execute_process(
    COMMAND ${MANDOC} -T utf8 -O width=78 ${source_dir}/${page}
    COMMAND ${COL} -bx
    OUTPUT_VARIABLE text RESULTS_VARIABLE statuses)
  if(NOT statuses STREQUAL "0;0")
    message(FATAL_ERROR "mandoc and col could not make ${page} into text")
  endif()
  # The pages keep the words of a quoted prompt together with no-break spaces; in a text file a
  # plain space reads the same, and copies as the one that pila prints.
  string(ASCII 194 160 no_break_space)
  string(REPLACE "${no_break_space}" " " text "${text}")
  string(PREPEND text "${note}\n")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 bom)
  file(WRITE ${output} "${bom}${text}")
endfunction()

if(OUTPUT_DIR)
  manual_text(man/pila.1 "${note_en}" ${OUTPUT_DIR}/MANUAL.txt)
  manual_text(man/it/pila.1 "${note_it}" ${OUTPUT_DIR}/MANUALE.txt)
else()
  manual_text(man/pila.1 "${note_en}" ${source_dir}/man/MANUAL.txt)
  manual_text(man/it/pila.1 "${note_it}" ${source_dir}/man/it/MANUALE.txt)
endif()
