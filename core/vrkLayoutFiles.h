#pragma once
// The program's window layout files ("sorvex.ini", "ResultsClassForest.ini"):
// a save that fails (a read-only program folder) is told in Finnish, in the
// day log and in a box, instead of the component library's English box.

class TPropSaveFile;

// Sets the file's save-failure report to the program's own.
void TellLayoutSaveFailures(TPropSaveFile* File);
