set(links kernel32 advapi32 ole32)
