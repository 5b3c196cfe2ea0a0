#pragma once
// A list of identifiers as a window text keeps it, "(name1 name2 ...)": a
// list that stores its entries reads them one identifier at a time from a
// TFcStoredListReader and writes them one at a time to a TFcStoredListWriter.

#include "components/framed/FcLegacyProps.h"

#include <QString>
#include <QStringList>
#include <utility>

class TFcStoredListReader {
public:
    // The bracketed text of a window text's line.
    explicit TFcStoredListReader(const QString& Value) : FIdents(LegacyList(Value)) {}
    explicit TFcStoredListReader(QStringList Idents) : FIdents(std::move(Idents)) {}
    bool EndOfList() const { return FPosition >= int(FIdents.size()); }
    // The next identifier; empty at the end of the list.
    QString ReadIdent() { return EndOfList() ? QString() : FIdents.at(FPosition++); }

private:
    QStringList FIdents;
    int FPosition = 0;
};

class TFcStoredListWriter {
public:
    void WriteIdent(const QString& Ident) { FIdents << Ident; }
    // "(name1 name2 ...)".
    QString Text() const { return QLatin1Char('(') + FIdents.join(QLatin1Char(' ')) + QLatin1Char(')'); }

private:
    QStringList FIdents;
};
