#!/usr/bin/env bash
# The project's files speak of the system itself: what the code does and
# why.  No line cites a document the code was written from (the words of
# the pattern below); a line that does fails this test, named with its file
# and number.
#
#   own_words.sh SOURCE_ROOT
set -u
root=$1
cd "$root" || exit 2
self=tests/support/own_words.sh
pattern='\b[Ss]pecification\b|\bthe Parts?\b|\bPart [0-9]+\.[0-9]+|\bpiece-[0-9]{2}\b'
found=$(grep -rnIE "$pattern" core bridge console gui sre tests docs tools bench fuzz examples .ci \
          README.md CMakeLists.txt run.sh test.sh 2> /dev/null | grep -v "^$self:")
if [ -n "$found" ]; then
  echo "lines that cite a document the code was written from:"
  echo "$found"
  exit 1
fi
echo "no line cites a document the code was written from"
