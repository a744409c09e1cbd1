# The panels are made by the run-time library, from the test panel library
# and with the English language library, both loaded by name.
set(links ky721lc ky721nwi user32)
set(loads lc_fixture_panel ky721lnc_eng)
