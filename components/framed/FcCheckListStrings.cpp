/*
 * Presents a check list's items as a string list whose copy, file and stream operations go
 * straight to the check list, so each item's record of state, enabled flag and images travels with
 * its text. Copies from another check list or a packet string list take the records whole. Other
 * lists pass each line through the marked-line reader.
 */
#include "components/framed/FcCheckListStrings.h"

#include "components/framed/FcChkLst.h"
#include "components/framed/FcPacketStringList.h"

TFcCheckListStrings::TFcCheckListStrings(TFcCheckList* ACheckList) : TFcListBoxStrings(ACheckList) {}

TFcCheckList* TFcCheckListStrings::CheckList() const
{
    return static_cast<TFcCheckList*>(ListBox());
}

void TFcCheckListStrings::AddStrings(const TFcListBoxStrings& Source)
{
    // Checked first, so a check list given its own strings copies through the list itself, which
    // takes a snapshot before adding.
    if (const auto* checks = dynamic_cast<const TFcCheckListStrings*>(&Source)) {
        CheckList()->AddStrings(*checks->CheckList());
        return;
    }
    // The count is read once, before the loop adds anything.
    const int count = Source.Count();
    for (int i = 0; i < count; ++i)
        CheckList()->AddMarkedLine(Source.Strings(i), Source.Objects(i));
    CheckList()->Invalidate();
}

void TFcCheckListStrings::AddStrings(const TStringList& Source)
{
    if (const auto* packets = dynamic_cast<const TPacketStringList*>(&Source)) {
        CheckList()->AddStrings(*packets);
        return;
    }
    for (int i = 0; i < Source.Count(); ++i)
        CheckList()->AddMarkedLine(Source.Strings(i), Source.Objects(i));
    CheckList()->Invalidate();
}

void TFcCheckListStrings::AddStrings(const QStringList& Source)
{
    CheckList()->AddStrings(Source);
}

void TFcCheckListStrings::SaveToFile(const QString& FileName, TTextFileEncoding Encoding) const
{
    CheckList()->SaveToFile(FileName, Encoding);
}

void TFcCheckListStrings::LoadFromFile(const QString& FileName)
{
    CheckList()->LoadFromFile(FileName);
}

void TFcCheckListStrings::LoadFromFile(const QString& FileName, TTextFileEncoding Encoding)
{
    CheckList()->LoadFromFile(FileName, Encoding);
}

void TFcCheckListStrings::SaveToStream(QIODevice* Stream, TTextFileEncoding Encoding) const
{
    CheckList()->SaveToStream(Stream, Encoding);
}

void TFcCheckListStrings::LoadFromStream(QIODevice* Stream)
{
    CheckList()->LoadFromStream(Stream);
}

void TFcCheckListStrings::LoadFromStream(QIODevice* Stream, TTextFileEncoding Encoding)
{
    CheckList()->LoadFromStream(Stream, Encoding);
}
