set(links kernel32 advapi32)
