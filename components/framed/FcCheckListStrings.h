#pragma once
// The item list of a check list: the texts in the list itself, each with
// its record (check state, enabled flag, images). Adding, moving, exchanging,
// replacing and copying items through it carries the records with them.

#include "components/framed/FcListBoxStrings.h"
#include "components/framed/FcTextFile.h"

class QIODevice;
class TFcCheckList;

class TFcCheckListStrings : public TFcListBoxStrings {
public:
    explicit TFcCheckListStrings(TFcCheckList* ACheckList);

    TFcCheckList* CheckList() const;
    // From another check list's items (its own included) or a string list
    // that carries records: each text with its object and a copy of its
    // record. From any other list: lines beginning with "@" or "&"
    // are read in the marked format with their records, others added plain.
    void AddStrings(const TFcListBoxStrings& Source) override;
    void AddStrings(const TStringList& Source) override;
    void AddStrings(const QStringList& Source) override;
    // The marked text format, one line per item (as the check list's own).
    void SaveToFile(const QString& FileName, TTextFileEncoding Encoding = TTextFileEncoding::Utf8) const;
    void LoadFromFile(const QString& FileName);
    void LoadFromFile(const QString& FileName, TTextFileEncoding Encoding);
    void SaveToStream(QIODevice* Stream, TTextFileEncoding Encoding = TTextFileEncoding::Utf8) const;
    void LoadFromStream(QIODevice* Stream);
    void LoadFromStream(QIODevice* Stream, TTextFileEncoding Encoding);
};
