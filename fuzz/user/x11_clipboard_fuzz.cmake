# The layer's clipboard on an Xvfb of the target's own, with a second X
# client of the target's (libxcb).
pkg_check_modules(KY_FUZZ_XCB REQUIRED IMPORTED_TARGET xcb)
set(links user32 PkgConfig::KY_FUZZ_XCB)
