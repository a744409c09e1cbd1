set(links kernel32 user32)
