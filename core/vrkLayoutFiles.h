#pragma once
// The program's window layout files ("sorvex.ini", "ResultsClassForest.ini"):
// a save that fails (a read-only program folder) shows the property file's own
// box and is also written to the day log, where the desk's staff look for what
// went wrong during the day.

class TPropSaveFile;

// Sets the file's save-failure report: the day log line, then the file's box.
void TellLayoutSaveFailures(TPropSaveFile* File);
