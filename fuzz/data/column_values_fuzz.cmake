# Column values into fields: the run-time library alone.
set(links ky721lc)
