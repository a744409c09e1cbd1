set(links ky721lc ole32 oleaut32 advapi32)
