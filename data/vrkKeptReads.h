#pragma once
// Card reads the database refused to store (a full disk, a lost server, a
// damaged file): kept, oldest first, so that the desk can process them again
// once the database stores again, and nothing the runner's card gave is lost
// when the runner has gone home with the card. They are kept in memory and,
// where the disk allows, in a file of the program folder, so that a restart
// keeps them too. The same card read again with the same punches and stored
// in the same event by the same desk function ends its keeping; a run of the
// same card with other punches is another result and does not.
//
// A read belongs to the event it was read in and to the desk's function then
// ("MAALI" or "LAHTO"): stored anywhere else it would put one event's punches
// into another, or finish a check-in. Each line of the file is the event id,
// the function and the emit string, separated by tabs, and the run of a
// store whose commit is not known to have landed when there is one. A line of an earlier
// program holds the emit string only: its event is not known (0), and such a
// read is kept, never processed by itself.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

struct TKeptRead {
    int64_t EventId = 0;  // 0: not known (a line of an earlier program)
    QString Function;     // the desk's vc_main_function when it was read
    QString EmitString;
    // The run the read's last store answered with when that store's commit
    // lost its answer with the connection: the server may have taken it
    // (even later), so the read is stored again only once that run is
    // found not stored. 0: nothing is pending. Not part of the read's
    // identity.
    int64_t CommitUnknownRun = 0;
    bool operator==(const TKeptRead& O) const
    {
        return EventId == O.EventId && Function == O.Function && EmitString == O.EmitString;
    }
};

class TKeptReads {
public:
    // The file that holds them ("" keeps them in memory only); reads what an
    // earlier run left there.
    void SetFile(const QString& FileName);
    // Kept already: only a new run whose commit is not known is taken over.
    void Keep(const TKeptRead& Read);
    // The read's pending commit was settled: it did not land.
    void CommitSettled(const TKeptRead& Read);
    // Read was stored in its event by its function: the kept reads of the
    // same card with the same content (read again) are done. Returns the
    // reads taken out.
    QList<TKeptRead> Stored(const TKeptRead& Read);
    void Remove(const TKeptRead& Read);
    bool Contains(const TKeptRead& Read) const { return FReads.contains(Read); }
    const QList<TKeptRead>& Reads() const { return FReads; }
    bool IsEmpty() const { return FReads.isEmpty(); }
    // A change the file could not take (a full disk) is written by the next
    // change or by SaveAgain; until then the reads are in memory only.
    bool Unsaved() const { return FUnsaved; }
    void SaveAgain();
    // Told when the file could not be written (its name and the error) and
    // when it is written again after that.
    std::function<void(const QString& File, const QString& Error)> OnSaveFailed;
    std::function<void(const QString& File)> OnSavedAgain;

private:
    void Save();
    QString FFile;
    QList<TKeptRead> FReads;
    bool FUnsaved = false;
};

// The card number of an emit string (its fourth field without quotes).
QString KeptReadCard(const QString& EmitString);
