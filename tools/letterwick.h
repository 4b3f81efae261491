// The letterwick command as a whole: what the program's entry (entry.cpp) runs.
#pragma once

// Runs the command line (argv[0] the program, argv[1] the command, every argument UTF-8) and
// answers the exit status. Lets no exception out.
int RunLetterwick(int argc, char** argv);
