set(links kernel32 gdi32 user32 afx)
