set(links kernel32 gdi32 user32 ole32 oleaut32)
