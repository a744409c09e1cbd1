# The conversion library, loaded by name through its ordinals as the
# run-time loads it, and instrumented like every library of a fuzz build.
set(links kernel32)
set(loads pvw32cnv)
