// The record of the keywords a run reaches.
//
// With the environment variable TAVRO_KEYWORD_LOG naming a file, every word
// that a keyword look-up matches is appended to that file the first time the
// run matches it: the table's words up to its "$", a tab, the word's number
// in the table (from 1) and a newline.  Without the variable nothing is
// written.  The generated models of the tests read the record to tell which
// words of the core's tables their command files reach.  A file that cannot
// be opened leaves the run unrecorded; the run itself goes on as without it.
#pragma once

// The look-up of `table` matched its word `word`.
void cmd_keyword_matched(const char* table, int word);
