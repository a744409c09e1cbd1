# The code-page tables the build generates lie beside the program.
set(links ky721lc)
set(loads ky_gxt_tables)
