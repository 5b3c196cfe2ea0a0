/*
 * Reads, saves and deletes the stored settings of record views and extended data memos in a
 * property-save file, and registers both handlers as parts of the property saver. A record view
 * keeps two fonts and three string lists under sub-keys of its key. An extended memo keeps its
 * font and its stored lines under its own key. TrDBGridsPropSave's record view methods forward to
 * the free functions here.
 */
#include "components/dbcontrols/rDBControlSavers.h"

#include "components/grid/TrDBGridsPropSave.h"

#include "components/dbcontrols/TrDBMemoEx.h"
#include "components/dbcontrols/TrDBRecView.h"
#include "components/grid/TPropSaveFile.h"
#include "components/grid/TPropSaveParts.h"

namespace {

void WriteList(TPropSaveFile* F, const QString& Key, const QStringList& L)
{
    // The file reads and writes TStringList, so the QStringList is copied into one.
    TStringList s;
    s.Assign(L);
    F->WriteStrings(Key, s);
}

// The stored list, or Current when the file has none.
QStringList ReadList(TPropSaveFile* F, const QString& Key, const QStringList& Current)
{
    TStringList s;
    s.Assign(Current);
    F->ReadStrings(Key, s);
    return s.ToQStringList();
}

void ReadSaveDBMemo(TPropSaveAction A, TPropSaveFile* F, TComponent* Comp, const QString& Key)
{
    // A plain data-aware memo keeps nothing.
    auto* m = dynamic_cast<TrDBMemoEx*>(Comp);
    if (!m)
        return;
    if (A == psaRead) {
        TFont font = *m->Font();
        F->ReadFont(Key, font, 1.0);
        // The font is read every time but applied only when the file holds a FontName. A memo
        // saved with its parent's font has none written, so it keeps its current font.
        if (F->ValueExists(Key, QStringLiteral("FontName")))
            m->SetFont(font);
        m->StoredLines = ReadList(F, Key, m->StoredLines);
    } else if (A == psaSave) {
        // A memo that uses its parent's font stores no font of its own.
        if (!m->ParentFont())
            F->WriteFont(Key, *m->Font(), 1.0);
        WriteList(F, Key, m->StoredLines);
    } else {
        // Any other action removes both the font and the stored lines.
        F->DeleteFont(Key);
        F->DeleteStrings(Key);
    }
}

}  // namespace

void SaveRecView(TPropSaveFile* F, const QString& Key, TrDBRecView* V)
{
    F->WriteFont(Key + QStringLiteral(".ColFont"), *V->Font(), V->ScaleRatio());
    F->WriteFont(Key + QStringLiteral(".SpecFont"), *V->SpecFont(), V->ScaleRatio());
    WriteList(F, Key + QStringLiteral(".Fields"), V->Fields());
    WriteList(F, Key + QStringLiteral(".SpecFields"), V->SpecFields());
    WriteList(F, Key + QStringLiteral(".PickList"), V->PickLists());
}

void ReadRecView(TPropSaveFile* F, const QString& Key, TrDBRecView* V)
{
    F->ReadFont(Key + QStringLiteral(".ColFont"), *V->Font(), V->ScaleRatio());
    F->ReadFont(Key + QStringLiteral(".SpecFont"), *V->SpecFont(), V->ScaleRatio());
    // Pick lists and special fields are set before the rows, whose setter rebuilds the view.
    V->SetPickLists(ReadList(F, Key + QStringLiteral(".PickList"), V->PickLists()));
    V->SetSpecFields(ReadList(F, Key + QStringLiteral(".SpecFields"), V->SpecFields()));
    // Setting the rows rebuilds and repaints the view.
    V->SetFields(ReadList(F, Key + QStringLiteral(".Fields"), V->Fields()));
}

void TrDBGridsPropSave::SaveRecView(TPropSaveFile* F, const QString& Key, TrDBRecView* V)
{
    ::SaveRecView(F, Key, V);
}

void TrDBGridsPropSave::ReadRecView(TPropSaveFile* F, const QString& Key, TrDBRecView* V)
{
    ::ReadRecView(F, Key, V);
}

// Deleting a record view through this class removes nothing.
void TrDBGridsPropSave::DelRecView(TPropSaveFile*, const QString&, TrDBRecView*) {}

void RegisterRecViewSaverPart()
{
    TPropSavePart p;
    p.Takes = [](TComponent* C) { return dynamic_cast<TrDBRecView*>(C) != nullptr; };
    p.ReadSave = [](TPropSaveAction A, TPropSaveFile* F, TComponent* C, const QString& Key) {
        // The static_cast relies on Takes having accepted the component as a TrDBRecView.
        auto* v = static_cast<TrDBRecView*>(C);
        // Deleting leaves the sub-sections: only the main section goes.
        if (A == psaRead)
            ReadRecView(F, Key, v);
        else if (A == psaSave)
            SaveRecView(F, Key, v);
    };
    RegisterPropSavePart(ppGridSaver, std::move(p));
}

void RegisterDBMemoSaverPart()
{
    TPropSavePart p;
    // Takes accepts every TrDBMemo, while ReadSaveDBMemo acts only on a TrDBMemoEx and does
    // nothing for the others.
    p.Takes = [](TComponent* C) { return dynamic_cast<TrDBMemo*>(C) != nullptr; };
    p.ReadSave = ReadSaveDBMemo;
    RegisterPropSavePart(ppLibraryControlsSaver, std::move(p));
}
