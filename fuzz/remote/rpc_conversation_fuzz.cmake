# RPCRT4.DLL and RPCNS4.DLL are loaded by name.
set(links ky721lc ky721lc_byname kernel32)
set(loads rpcrt4 rpcns4)
