set(links ky721lc oleaut32)
