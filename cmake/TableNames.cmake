# The names of the table files, without .dat: the thirty item tables (no table 27) and the
# six intelligent-weapon tables, for every build that makes or carries them.
set(MI_TABLE_NAMES)
foreach(n RANGE 1 26)
  list(APPEND MI_TABLE_NAMES table${n})
endforeach()
foreach(n RANGE 28 37)
  list(APPEND MI_TABLE_NAMES Table${n})
endforeach()
# The kind and name of every table, a readable file that goes wherever the tables go.
set(MI_TABLE_CATALOGUE catalogue.tsv)
