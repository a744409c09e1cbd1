# The grid is made on a panel of the run-time library, from the test panel
# library and with the English language library, both loaded by name.
set(links ky721lc ky721nwi user32)
set(loads lc_fixture_panel ky721lnc_eng)
