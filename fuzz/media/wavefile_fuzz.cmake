set(links kernel32 winmm)
