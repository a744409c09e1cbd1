# The store through the calls of MAPI32.DLL, linked directly.
set(links mapi32)
