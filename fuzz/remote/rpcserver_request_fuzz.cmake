# The server is RPCRT4.DLL, loaded by name.
set(links kernel32 ky721lc_byname)
set(loads rpcrt4)
