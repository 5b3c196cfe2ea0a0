#pragma once
// A look at the event database file before the desk opens it. Damage that
// the engine trips over only when it writes (a page inventory that calls
// pages in use free hands them out again, over the runs stored in them) is
// found by the engine's own full validation, read-only, while nobody has the
// file open; the desk then writes nothing into the file.

#include <QString>

// The validation's error lines for the database file DbName, empty when it
// found none or could not look (a server path, a file in use, no validation
// tool); Note receives what the day log should keep of a look that could
// not be made.
QString DatabaseFileDamage(const QString& DbName, const QString& UserName, QString& Note);
