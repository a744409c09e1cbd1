set(links ole32 oleaut32 kernel32)
