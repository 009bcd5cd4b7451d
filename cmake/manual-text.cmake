# The manual pages as plain text, for Windows, where there is no man: man/pila.1 as MANUAL.txt
# and man/it/pila.1 as MANUALE.txt. Run as a script, from any folder:
#
#   cmake -P cmake/manual-text.cmake                       rewrites man/MANUAL.txt and man/it/MANUALE.txt
#   cmake -D OUTPUT_DIR=FOLDER -P cmake/manual-text.cmake  writes both into FOLDER instead
#
# The copies in man/ are for whoever builds in an IDE and has no zip; the zip's are made by the
# build (packaging-windows.cmake), so both are the same bytes whenever the pages are unchanged.
# Needs mandoc (Debian's package mandoc); MANDOC may name it.
cmake_minimum_required(VERSION 3.20)
get_filename_component(source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT MANDOC)
  find_program(MANDOC mandoc)
endif()
if(NOT MANDOC)
  message(FATAL_ERROR "mandoc was not found: it makes the manual pages into text (on Debian: apt-get install mandoc)")
endif()

# A note at the head of each text, for the Windows reader: the pages describe pila on Linux too.
set(note_en [[
This is pila's manual page as a plain text file for Windows. On Windows the
program is pila.exe, even where the page calls it pila (as in SYNOPSIS). To
tell pila that there are no more answers, press Ctrl+Z and then Enter, at a
prompt before typing anything. Some parts are for Linux only, and on Windows
you can skip them: anything about Ctrl+D, and the part of EXIT STATUS
about signals (the lines with $?, PIPESTATUS and fg). In EXAMPLES, do not
type the $ at the start of a line: it is the prompt of a Linux shell.
]])
set(note_it [[
Questa è la pagina di manuale di pila, in formato testo per Windows. Su
Windows il programma si chiama pila.exe, anche dove la pagina scrive solo
pila (per esempio in SINTASSI). Per dire a pila che le risposte sono
finite, quando aspetta una risposta e non hai ancora scritto nulla, premi
Ctrl+Z e poi Invio. Alcune parti valgono solo per Linux e su Windows puoi
saltarle: ciò che si dice di Ctrl+D e, nella sezione STATO DI USCITA, la
parte sui segnali (le righe con $?, PIPESTATUS e fg). Negli ESEMPI il $
all'inizio delle righe non va scritto: è il segno con cui la shell di
Linux indica che aspetta un comando.
]])

# Usage: manual_text PAGE NOTE OUTPUT: NOTE, then PAGE rendered by mandoc as UTF-8, written to
# OUTPUT with Windows' line ends and a UTF-8 byte order mark, without which older Notepads read
# UTF-8 in the system's own code page.
function(manual_text page note output)
  execute_process(
    COMMAND ${MANDOC} -T utf8 -O width=78 ${source_dir}/${page}
    OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "mandoc could not render ${page}")
  endif()
  # mandoc makes bold and underlined letters by overstriking: a letter or _, a backspace, then the
  # letter. Editors show the backspaces as junk, so only the letter is kept. A letter outside
  # ASCII is a lead byte and its continuation bytes.
  string(ASCII 8 backspace)
  string(ASCII 128 continuation_first)
  string(ASCII 191 continuation_last)
  string(ASCII 192 lead_first)
  string(ASCII 255 byte_last)
  string(REGEX REPLACE
    "([^${continuation_first}-${byte_last}]|[${lead_first}-${byte_last}][${continuation_first}-${continuation_last}]+)${backspace}"
    "" text "${text}")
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
