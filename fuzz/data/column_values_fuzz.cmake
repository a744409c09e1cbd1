# Column values into fields: the run-time library, and OCI.DLL, which it
# loads by name for the OCI connection.
set(links ky721lc)
set(loads oci)
