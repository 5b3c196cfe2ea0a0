// The record view over one run: its rows, readers, boolean rows and the
// keyboard commands that change the field.

#include "components/dbcontrols/TrDBRecView.h"
#include "components/grid/rdbtool.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Graphics.h"
#include "tests/dbcontrols/RunFixture.h"
#include "tests/support/PaintCounter.h"

#include <QTest>
#include <cmath>
#include <QWidget>

namespace {

class RecViewTest : public RunFixture {
protected:
    // Adds goEditing to the options the view starts with, then binds it to the fixture's source.
    // Tests that need other options build their view themselves.
    TrDBRecView* MakeView()
    {
        auto* v = Make<TrDBRecView>(10, 10, 360, 300);
        v->SetOptions(v->Options() | goEditing);
        v->SetDataSource(&src);
        return v;
    }
};

TEST_F(RecViewTest, RowsFollowTheFieldsOrTheGivenListWithCaptions)
{
    auto* v = MakeView();
    // With no field list given, the view has one row for each field of the dataset.
    EXPECT_EQ(v->GetFieldCount(), runs.FieldCount());
    EXPECT_EQ(v->GetCaption(1), QStringLiteral("PERSON_NAME"));
    EXPECT_EQ(v->GetValue(1), QStringLiteral("Anna Aalto"));
    // Each entry is a field name, optionally followed by '=' and the caption its row shows.
    v->SetFields({QStringLiteral("NOTES"), QStringLiteral("MISSING=Ei ole"), QStringLiteral("PERSON_NAME=Nimi")});
    ASSERT_EQ(v->GetFieldCount(), 2) << "a name the dataset lacks gives no row";
    EXPECT_EQ(v->FieldNames(), (QStringList{QStringLiteral("NOTES"), QStringLiteral("PERSON_NAME")}));
    EXPECT_EQ(v->GetCaption(1), QStringLiteral("Nimi"));
    TCanvas c;
    c.Font()->Assign(*v->Font());
    // The height is measured on a separate canvas that carries the view's font: four lines of text
    // plus 4.
    EXPECT_EQ(v->RowHeights(0), 4 * c.TextHeight(QStringLiteral("Wg")) + 4) << "a memo row shows four lines";
    EXPECT_EQ(v->GetValue(0), QStringLiteral("Hyvä"));
    runs.Next();
    EXPECT_EQ(v->GetValue(1), QStringLiteral("Bertta Berg")) << "follows the current record";

    // Without a data source the view has no fields, yet RowCount stays at 1, never 0.
    v->SetDataSource(nullptr);
    EXPECT_EQ(v->GetFieldCount(), 0);
    EXPECT_EQ(v->RowCount(), 1) << "an empty source still gives one row";
}

// The engines read the number of rows shown (one row also without fields);
// the row lists read back.
TEST_F(RecViewTest, TheEnginesReadTheRowCountAndTheRowLists)
{
    auto* v = MakeView();
    v->SetFields({QStringLiteral("NOTES"), QStringLiteral("PERSON_NAME")});
    EXPECT_EQ(v->GetRowCount(), 2);
    // the row lists read back as given
    v->SetBooleanFields({QStringLiteral("RENTED=K;E")});
    v->SetEllipsisFields({QStringLiteral("NOTES")});
    EXPECT_EQ(v->BooleanFields(), QStringList{QStringLiteral("RENTED=K;E")});
    EXPECT_EQ(v->EllipsisFields(), QStringList{QStringLiteral("NOTES")});
    // GetRowCount, the count the engines read, is 1 here as well, matching RowCount in the test
    // above.
    v->SetDataSource(nullptr);
    EXPECT_EQ(v->GetFieldCount(), 0);
    EXPECT_EQ(v->GetRowCount(), 1);
}

TEST_F(RecViewTest, AlignmentAndFontRulesForTheEngines)
{
    auto* v = MakeView();
    v->SetFields({QStringLiteral("RUN_ID"), QStringLiteral("PERSON_NAME")});
    EXPECT_EQ(v->GetDataAlignment(0), DT_LEFT);
    // goNumberRight turns the number row RUN_ID right, while the text row PERSON_NAME stays left.
    v->SetOptionsEx(GridOptEx(goNumberRight));
    EXPECT_EQ(v->GetDataAlignment(0), DT_RIGHT);
    EXPECT_EQ(v->GetDataAlignment(1), DT_LEFT);
    v->SetOptionsEx(GridOptEx(goDataRight));
    EXPECT_EQ(v->GetDataAlignment(1), DT_RIGHT);
    // An entry is the field name, '=' and its rule; the test expects this one to give bold and
    // clRed.
    v->SetSpecFields({QStringLiteral("PERSON_NAME=B;$0000FF")});
    TFont f;
    f.SetSize(20);
    // With the last argument true, the font keeps the size it had before the call. The 20 set
    // above survives, while style and colour come from the rule.
    v->GetFontStyle(1, &f, true);
    EXPECT_TRUE(f.Style() & fsBold);
    EXPECT_EQ(f.Color(), clRed);
    EXPECT_EQ(f.Size(), 20) << "KeepFontNameSize";
}

// The in-place editor shows a row with its own font rule in that font, and a
// plain row again in the control's font.
TEST_F(RecViewTest, TheEditorTakesTheRowsFont)
{
    auto* v = MakeView();
    v->SetFields({QStringLiteral("RUN_ID"), QStringLiteral("PERSON_NAME")});
    v->SetSpecFields({QStringLiteral("PERSON_NAME=B;$0000FF")});
    v->FocusCell(1, 1, true);
    // F2 opens the in-place editor on the focused cell.
    QTest::keyClick(v->Widget(), Qt::Key_F2);
    TInplaceEdit* e = v->InplaceEditor();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(v->EditorMode());
    EXPECT_TRUE(e->Font()->Style() & fsBold);
    EXPECT_EQ(e->Font()->Color(), clRed);
    // Escape closes the editor. The checks below read e again after ShowEditor, so they expect the
    // same editor object to be reused for the next row.
    QTest::keyClick(e->Widget(), Qt::Key_Escape);
    v->FocusCell(1, 0, true);
    v->ShowEditor();
    EXPECT_FALSE(e->Font()->Style() & fsBold);
    EXPECT_EQ(e->Font()->Color(), v->Font()->Color());
    // Cancel drops any edit the editor may have started on the record.
    runs.Cancel();
}

TEST_F(RecViewTest, EditsReachTheFieldAndBooleanRowsToggle)
{
    auto* v = MakeView();
    v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("RENTED_CHIP"), QStringLiteral("RUN_ID")});
    // The entry names the field and two values split by ';'. The record holds K and BoolIsTrue
    // answers yes, so the first value counts as true.
    v->SetBooleanFields({QStringLiteral("RENTED_CHIP=K;E")});
    EXPECT_TRUE(v->IsBooleanRow(1));
    EXPECT_TRUE(v->BoolIsTrue(1));
    v->FocusCell(1, 1, true);
    // KeyDown takes the key by reference, so a variable is needed. The view may change it, which
    // the Ctrl+V case below checks.
    Word k = VK_SPACE;
    // Space on the yes/no row turns K into E. Through the data source's auto-edit it also puts the
    // dataset into edit.
    v->KeyDown(k, 0);
    EXPECT_EQ(runs.State(), dsEdit) << "the data source edits automatically";
    EXPECT_EQ(F("RENTED_CHIP")->AsString(), QStringLiteral("E"));
    // After ChangeBool(false) the field is expected to hold K again.
    v->ChangeBool(false);
    EXPECT_EQ(F("RENTED_CHIP")->AsString(), QStringLiteral("K"));

    v->FocusCell(1, 0, true);
    v->ShowEditor();
    ASSERT_NE(v->InplaceEditor(), nullptr);
    v->InplaceEditor()->SetText(QStringLiteral("Anna Aaltonen"));
    // UpdateText hands the editor's text to the view, and the Post that follows writes it to the
    // field.
    v->UpdateText();
    runs.Post();
    EXPECT_EQ(F("PERSON_NAME")->AsString(), QStringLiteral("Anna Aaltonen")) << "the pending edit is written when the record posts";

    // Ctrl+X on a read-only field copies and changes nothing.
    F("RUN_ID")->SetReadOnly(true);
    v->FocusCell(1, 2, true);
    k = 'X';
    v->KeyDown(k, ssCtrl);
    // The copy puts the field's text, here the run number 1, on the clipboard.
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("1"));
    EXPECT_EQ(F("RUN_ID")->AsInteger(), 1);
    // Delete on a writable row clears it; Ctrl+V pastes.
    v->FocusCell(1, 0, true);
    k = VK_DELETE;
    v->KeyDown(k, 0);
    EXPECT_TRUE(F("PERSON_NAME")->IsNull());
    Clipboard()->SetAsText(QStringLiteral("Liitetty"));
    k = 'V';
    v->KeyDown(k, ssCtrl);
    EXPECT_EQ(F("PERSON_NAME")->AsString(), QStringLiteral("Liitetty"));
    // Ctrl+V on a field that cannot change pastes nothing and leaves the key on.
    v->FocusCell(1, 2, true);
    k = 'V';
    v->KeyDown(k, ssCtrl);
    // The key comes back unchanged, so the view did not treat Ctrl+V as handled.
    EXPECT_EQ(k, Word('V'));
    EXPECT_EQ(F("RUN_ID")->AsInteger(), 1);
    runs.Cancel();
}

// Space and a double-click on a yes/no row change the field only in a view
// set up for editing cell by cell; a view for display leaves it alone even
// though the record itself could be edited.
TEST_F(RecViewTest, YesNoRowsToggleByKeyAndMouseOnlyInAnEditingView)
{
    // Each case says which grid options to add to and remove from the defaults, and whether the
    // yes/no row should change.
    struct Case {
        const char* Name;
        TGridOptions Add, Remove;
        bool Toggles;
    };
    const Case cases[] = {{"editing", goEditing, 0, true},
                          {"display only", 0, goEditing, false},
                          {"row selection", goEditing | goRowSelect, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* v = Make<TrDBRecView>(10, 10, 360, 300);
        // Options are built from the defaults, so the display-only view differs from the default
        // only by losing goEditing.
        v->SetOptions((v->Options() | c.Add) & ~c.Remove);
        v->SetDataSource(&src);
        v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("RENTED_CHIP")});
        v->SetBooleanFields({QStringLiteral("RENTED_CHIP=K;E")});
        v->FocusCell(1, 1, true);
        QTest::keyClick(v->Widget(), Qt::Key_Space);
        EXPECT_EQ(F("RENTED_CHIP")->AsString(), c.Toggles ? QStringLiteral("E") : QStringLiteral("K")) << "Space";
        const TRect r = v->CellRect(1, 1);
        // The double-click aims at the middle of the yes/no cell. In the editing case it turns E
        // back to K; in the other cases the value is K throughout.
        QTest::mouseDClick(v->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        EXPECT_EQ(F("RENTED_CHIP")->AsString(), QStringLiteral("K")) << "double-click";
        // Only the editing view started an edit on the record; the others leave the dataset
        // browsing.
        EXPECT_EQ(runs.State(), c.Toggles ? dsEdit : dsBrowse);
        runs.Cancel();
        // Each case gets its own view, deleted here so the next case starts from a new one.
        delete v;
    }
}

// Space toggles a yes/no row and Delete clears a row whatever modifier is
// held with them; only the clipboard commands ask for an exact Ctrl or Shift.
TEST_F(RecViewTest, SpaceAndDeleteWorkWithAModifierHeld)
{
    struct Case {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        int Row;
    };
    // Row 1 is the yes/no row that Space toggles, and row 0 is the name row that Delete clears.
    const Case cases[] = {{"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, 1},
                          {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, 1},
                          {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, 0},
                          {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* v = MakeView();
        v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("RENTED_CHIP")});
        v->SetBooleanFields({QStringLiteral("RENTED_CHIP=K;E")});
        v->FocusCell(1, c.Row, true);
        QTest::keyClick(v->Widget(), c.Key, c.Mods);
        if (c.Row == 1)
            EXPECT_EQ(F("RENTED_CHIP")->AsString(), QStringLiteral("E"));
        else
            EXPECT_TRUE(F("PERSON_NAME")->IsNull());
        // Cancel restores the record, so each case starts from the same values.
        runs.Cancel();
        delete v;
    }
}

// The cell editor does not follow the user onto a row it may not edit: a
// read-only field or a yes/no row; typing there changes nothing.
TEST_F(RecViewTest, TheEditorClosesOnARowItCannotEdit)
{
    struct Case {
        const char* Name;
        const char* Field;
        bool ReadOnly;
    };
    // The read-only case makes RUN_ID read-only. The yes/no case keeps RENTED_CHIP writable, so
    // only its yes/no setting keeps the editor off it.
    const Case cases[] = {{"read-only", "RUN_ID", true}, {"yes/no", "RENTED_CHIP", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* v = MakeView();
        v->SetFields({QStringLiteral("PERSON_NAME"), QString::fromLatin1(c.Field)});
        v->SetBooleanFields({QStringLiteral("RENTED_CHIP=K;E")});
        F(c.Field)->SetReadOnly(c.ReadOnly);
        const QString before = F(c.Field)->AsString();
        v->FocusCell(1, 0, true);
        QTest::keyClick(v->Widget(), Qt::Key_F2);
        ASSERT_TRUE(v->EditorMode());
        // Down is sent to the editor itself, and it moves the view to row 1.
        QTest::keyClick(v->InplaceEditor()->Widget(), Qt::Key_Down);
        EXPECT_EQ(v->Row(), 1);
        EXPECT_FALSE(v->EditorMode());
        // These keys go to the view rather than to an editor; neither the digit nor Return may
        // reach the field.
        QTest::keyClicks(v->Widget(), QStringLiteral("9"));
        QTest::keyClick(v->Widget(), Qt::Key_Return);
        EXPECT_EQ(F(c.Field)->AsString(), before);
        // The field objects belong to the fixture's dataset and are shared by the cases, so the
        // read-only flag is reset before the next one.
        F(c.Field)->SetReadOnly(false);
        runs.Cancel();
        delete v;
    }
}

TEST_F(RecViewTest, PickListsAndTheCalendarOfDateRows)
{
    auto* v = MakeView();
    v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("EVENT_DATE")});
    // A bracketed name starts a list, and the items up to the next bracket belong to it. The
    // lowercase [person_name] still matches PERSON_NAME, while [OTHER] and its item belong to no
    // row.
    v->SetPickLists({QStringLiteral("[person_name]"), QStringLiteral("Anna Aalto"), QStringLiteral("Bertta Berg"), QStringLiteral("[OTHER]"),
                     QStringLiteral("x")});
    EXPECT_EQ(v->GetPickList(0), (QStringList{QStringLiteral("Anna Aalto"), QStringLiteral("Bertta Berg")}));
    EXPECT_TRUE(v->GetPickList(1).isEmpty());
    v->FocusCell(1, 0, true);
    v->ShowEditor();
    // A row with a pick list gets an editor of the list type; a failed cast gives null and stops
    // the test.
    auto* e = dynamic_cast<TInplaceEditList*>(v->InplaceEditor());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->PickList.size(), 2);

    // Picking a day stores it at 00:00.
    v->FocusCell(1, 1, true);
    v->ShowEditor();
    // The record is put into edit before the picker opens, so the picker's value can be written to
    // the field.
    runs.Edit();
    v->ShowDateTimePicker(F("EVENT_DATE"), v->CellRect(1, 1));
    ASSERT_NE(v->DateTimePicker(), nullptr);
    EXPECT_TRUE(F("EVENT_DATE")->IsNull()) << "showing the picker changes nothing";
    // A time of day is given, yet the field is expected to hold the date alone.
    v->DateTimePicker()->SetDateTime(EncodeDateTime(2026, 7, 4, 15, 30, 0, 0));
    EXPECT_DOUBLE_EQ(F("EVENT_DATE")->AsDateTime(), EncodeDate(2026, 7, 4));
    // CloseUp(false) hides the picker.
    v->DateTimePicker()->CloseUp(false);
    EXPECT_FALSE(v->DateTimePicker()->Visible());
    // A value that is no date starts the calendar at today.
    F("PERSON_NAME")->SetAsString(QStringLiteral("ei päivä"));
    v->ShowDateTimePicker(F("PERSON_NAME"), v->CellRect(1, 0));
    EXPECT_TRUE(v->DateTimePicker()->Visible());
    // floor drops the time of day before the value is compared with today's date.
    EXPECT_DOUBLE_EQ(std::floor(v->DateTimePicker()->DateTime()), ::Date());
    v->DateTimePicker()->CloseUp(false);
    runs.Cancel();
}

namespace {

// Makes the protected Loaded public, so the test can run the loading step itself.
class LoadedRecView : public TrDBRecView {
public:
    using TrDBRecView::TrDBRecView;
    using TrDBRecView::Loaded;
};

}  // namespace

// Loading leaves the designed row sizing alone, and takes it away only from
// rows that size themselves.
TEST_F(RecViewTest, LoadingTakesRowSizingOnlyFromAutoHeightRows)
{
    // Runs once with goAutoHeight and once without. goRowSizing is cleared before each Loaded, and
    // in the plain case it is set again before a second Loaded.
    for (const bool autoHeight : {false, true}) {
        auto* v = Make<LoadedRecView>(10, 10, 360, 300);
        v->SetDataSource(&src);
        // An empty TGridOptionsEx leaves goAutoHeight off.
        v->SetOptionsEx(autoHeight ? GridOptEx(goAutoHeight) : TGridOptionsEx());
        v->SetOptions(v->Options() & ~goRowSizing);
        v->Loaded();
        EXPECT_FALSE(v->Options() & goRowSizing) << autoHeight;
        if (!autoHeight) {
            v->SetOptions(v->Options() | goRowSizing);
            v->Loaded();
            EXPECT_TRUE(v->Options() & goRowSizing);
        }
        delete v;
    }
}

TEST_F(RecViewTest, LinkRowsOpenTheirValueOrTellTheProgram)
{
    auto* v = MakeView();
    v->SetFields({QStringLiteral("PERSON_NAME"), QStringLiteral("NOTES"), QStringLiteral("RUN_ID")});
    // Each entry is field=kind, and the kind MAILTO: is put in front of the value to make the
    // target.
    v->SetFieldsAsLink({QStringLiteral("PERSON_NAME=MAILTO:"), QStringLiteral("RUN_ID=run")});
    runs.Edit();
    F("PERSON_NAME")->SetAsString(QStringLiteral("anna@example.fi"));
    EXPECT_EQ(v->LinkTarget(0), QStringLiteral("MAILTO:anna@example.fi"));
    F("PERSON_NAME")->SetAsString(QStringLiteral("mailto:anna@example.fi"));
    // The lower-case form still counts as the kind, so the check ignores case.
    EXPECT_EQ(v->LinkTarget(0), QStringLiteral("mailto:anna@example.fi")) << "a value holding the kind opens unchanged";
    runs.Cancel();
    // NOTES has no entry, so its row has no link kind.
    EXPECT_TRUE(v->LinkKind(1).isEmpty());
    QVariant clicked;
    v->OnLinkClick = [&](TComponent*, TDataSet*, TColumn*, TField*, const QVariant& Value) { clicked = Value; };
    // For RUN_ID the handler receives the field's value, 1.
    v->LinkClick(2);
    EXPECT_EQ(clicked.toInt(), 1);
}

TEST_F(RecViewTest, DatasetUtilitiesTakeTheViewLikeAGrid)
{
    auto* v = MakeView();
    v->SetFields({QStringLiteral("NOTES=Huomiot"), QStringLiteral("PERSON_NAME=Nimi"), QStringLiteral("RUN_ID")});
    // GetDataSet finds the dataset through the view's data source, as it does for a grid.
    EXPECT_EQ(GetDataSet(v), &runs);
    TStringList names, captions;
    // With these flags GetFldList lists the names of all three rows and returns their count.
    EXPECT_EQ(GetFldList(v, &names, GetFldDefs(false, true, true, true, false, false, false)), 3);
    EXPECT_EQ(names.ToQStringList(), (QStringList{QStringLiteral("NOTES"), QStringLiteral("PERSON_NAME"), QStringLiteral("RUN_ID")}));
    // With these flags the list holds the caption where one is given, else the field name, and
    // leaves out the memo row NOTES.
    GetFldList(v, &captions, GetFldDefs(true, false, true, false, false, false, false));
    EXPECT_EQ(captions.ToQStringList(), (QStringList{QStringLiteral("Nimi"), QStringLiteral("RUN_ID")})) << "no memo asked for";
    v->SetDataSource(nullptr);
    EXPECT_EQ(GetDataSet(v), nullptr);
}

}  // namespace

// The font the rules start from, set or changed in place on the shown view,
// paints the view again and is what a rule row's font starts from.
TEST_F(RecViewTest, TheRulesFontShowsAtOnce)
{
    auto* v = MakeView();
    v->SetFields({QStringLiteral("RUN_ID"), QStringLiteral("PERSON_NAME")});
    v->SetSpecFields({QStringLiteral("PERSON_NAME=B")});
    form->Show();
    QApplication::processEvents();
    // The counter is made after the form has shown and settled, so only the paints that follow the
    // changes below are counted.
    TPaintCounter counter(v->Widget());

    TFont big;
    // Starts from a copy of the current rule font and changes only its size.
    big.Assign(*v->SpecFont());
    big.SetSize(18);
    EXPECT_GT(counter.PaintsAfter([&] { v->SetSpecFont(big); }), 0) << "set";
    EXPECT_GT(counter.PaintsAfter([v] { v->SpecFont()->SetColor(clRed); }), 0) << "changed in place";
    TFont f;
    // With the last argument false, the font takes the size and colour of the rule font and the
    // bold of the row's rule.
    v->GetFontStyle(1, &f, false);
    EXPECT_EQ(f.Size(), 18);
    EXPECT_EQ(f.Color(), clRed);
    EXPECT_TRUE(f.Style() & fsBold);
}
