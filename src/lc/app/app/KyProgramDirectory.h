// The folder of the running program, where the run-time looks for files
// that ship beside it (the message library, the program's INI file, DLLs).
#pragma once

#include <string>

// The program's folder with its trailing separator; "" when the program's
// path is unknown or longer than MAX_PATH.
std::string KyProgramDirectory();
