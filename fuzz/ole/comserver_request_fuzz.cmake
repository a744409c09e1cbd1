set(links ole32 oleaut32 user32 kernel32)
