// The editing rules carried by the datasets: editor actions switched while a
// row is edited, name checks before club and person rows are posted, the
// upload stamp of changed rows, the main grid's current run and the colour
// of a web entry's fee. The handlers reach the windows through the links the
// windows fill when they are created.

#include "data/vrkDataModule.h"

#include "core/vrkProgramState.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "resources/ProgramTexts.h"

#include <algorithm>

using vrk::L;

namespace {

// Every action and control is reached through a window link that stays null until its window is
// created, so these helpers do nothing when given null.
void Enable(TAction* a, bool on)
{
    if (a)
        a->SetEnabled(on);
}

void Focus(TWinControl* c)
{
    if (c)
        c->SetFocus();
}

// The message boxes take the application's title as their caption, or an empty one when there is
// no application object.
QString Caption()
{
    return Application ? Application->Title : QString();
}

// The upload stamp: the row was changed on this computer.
void Stamp(TDataSet* D)
{
    // Called from the BeforePost handlers, so both fields are written as part of the same post as
    // the operator's own changes.
    D->FieldByName(L("DO_SYNC"))->SetAsString(L("K"));
    D->FieldByName(L("UPDATED"))->SetAsDateTime(Now());
}

QString EditText(TCustomEdit* e)
{
    return e ? e->Text() : QString();
}

}  // namespace

// Each handler is assigned rather than added, so a second call replaces the earlier handlers
// instead of running them twice.
void TDataModule1::AttachEditRules()
{
    // clubs
    auto clubActions = [this](bool on) {
        Enable(ClubEditor.actClubNew, on);
        Enable(ClubEditor.actClubEdit, on);
        Enable(ClubEditor.actClubDelete, on);
    };
    // While a club row is being edited or inserted, its new, edit and delete actions stay off; the
    // next scroll outside an insert turns them back on.
    fbQueryClubFD->AfterEdit = [clubActions](TDataSet*) { clubActions(false); };
    fbQueryClubFD->AfterInsert = [clubActions](TDataSet*) { clubActions(false); };
    fbQueryClubFD->AfterScroll = [this, clubActions](TDataSet* D) {
        // A scroll that comes during an insert is skipped, so the actions stay off and the blank
        // new row never overwrites the name remembered for rename checks.
        if (D->State() == dsInsert)
            return;
        clubActions(true);
        if (ClubEditor.vc_old_club_name)
            *ClubEditor.vc_old_club_name = D->FieldByName(L("CLUB_NAME"))->AsString();
    };
    fbQueryClubFD->BeforePost = [this](TDataSet* D) { ClubBeforePost(D); };
    // A new club posted (also on the way to another row) is no longer pending:
    // the editor's closing keeps it.
    fbQueryClubFD->AfterPost = [this](TDataSet*) {
        // Because AfterPost fires on every successful post, a later cancel of the editor no longer
        // treats this club as unsaved.
        if (ClubEditor.bNewClub)
            *ClubEditor.bNewClub = false;
    };

    // persons
    auto personActions = [this](bool on) {
        Enable(PersonEditor.actPersonNew, on);
        Enable(PersonEditor.actPersonEdit, on);
        Enable(PersonEditor.actPersonDelete, on);
    };
    fbQueryPersonFD->AfterEdit = [personActions](TDataSet*) { personActions(false); };
    fbQueryPersonFD->AfterInsert = [personActions](TDataSet*) { personActions(false); };
    fbQueryPersonFD->AfterScroll = [this, personActions](TDataSet* D) {
        if (D->State() == dsInsert)
            return;
        personActions(true);
        if (PersonEditor.vc_old_person_name)
            *PersonEditor.vc_old_person_name = D->FieldByName(L("PERSON_NAME"))->AsString();
    };
    fbQueryPersonFD->BeforePost = [this](TDataSet* D) { PersonBeforePost(D); };
    fbQueryPersonFD->AfterPost = [this](TDataSet*) {
        if (PersonEditor.bNewPerson)
            *PersonEditor.bNewPerson = false;
    };

    // courses and controls
    auto courseEditing = [this](TDataSet*) {
        Enable(CourseEditor.actCourseEdit, false);
        if (CourseEditor.tsControl)
            CourseEditor.tsControl->SetTabVisible(false);
    };
    fbQueryCourseFD->AfterEdit = courseEditing;
    fbQueryCourseFD->AfterInsert = courseEditing;
    fbQueryCourseFD->AfterScroll = [this](TDataSet*) {
        // The course edit action stays off while a control row is being inserted.
        if (fbQueryControlFD->State() != dsInsert)
            Enable(CourseEditor.actCourseEdit, true);
    };
    fbQueryCourseFD->BeforePost = [this](TDataSet* D) {
        // Course and class values reach the database through updateClass,
        // which the editor's OK calls for every row posted here.
        if (CourseEditor.bDataChangedCourse)
            *CourseEditor.bDataChangedCourse = true;
        // The list gets one entry per class and course pair; find_if reuses an existing entry, so
        // repeated posts of the same row never add a duplicate.
        if (auto* posted = CourseEditor.postedCourses) {
            const int64_t classId = D->FieldByName(L("CLASS_ID"))->AsLargeInt();
            const int64_t courseId = D->FieldByName(L("COURSE_ID"))->AsLargeInt();
            auto row = std::find_if(posted->begin(), posted->end(), [&](const TPostedCourse& R) {
                return R.ClassId == classId && R.CourseId == courseId;
            });
            if (row == posted->end())
                row = posted->insert(posted->end(), TPostedCourse{classId, courseId, {}});
            // The editor's OK takes each course column from the class row
            // that changed it last, so another class's row of the same
            // course, holding the column as it was read, never undoes it.
            const unsigned post = ++CourseEditor.coursePosts;
            for (size_t i = 0; i < kSharedCourseColumnCount; ++i) {
                const TField* f = D->FieldByName(L(kSharedCourseColumns[i]));
                // Only columns whose value differs from the value read from the database are
                // marked; unchanged columns keep their earlier post number.
                if (f->AsVariant() != f->OldValue())
                    row->Changed[i] = post;
            }
        }
    };
    auto controlEditing = [this](TDataSet*) {
        Enable(CourseEditor.actControlEdit, false);
        if (CourseEditor.tsCourses)
            CourseEditor.tsCourses->SetTabVisible(false);
    };
    fbQueryControlFD->AfterEdit = controlEditing;
    fbQueryControlFD->AfterInsert = controlEditing;
    fbQueryControlFD->AfterScroll = [this](TDataSet*) {
        if (fbQueryCourseFD->State() != dsInsert)
            Enable(CourseEditor.actControlEdit, true);
    };
    fbQueryControlFD->BeforePost = [this](TDataSet* D) {
        Stamp(D);
        if (CourseEditor.bDataChangedControl)
            *CourseEditor.bDataChangedControl = true;
    };

    // the main results grid
    fbQueryResultsCFD->AfterScroll = [this](TDataSet* D) { ResultsGridAfterScroll(D); };

    // web entries of the check-in dialog
    fbQueryWebEntriesFD->AfterScroll = [this](TDataSet* D) { WebEntriesAfterScroll(D); };
}

// Abort stops the post by raising, so the steps after each Abort run only when the check passed.
void TDataModule1::ClubBeforePost(TDataSet* D)
{
    const QString name = D->FieldByName(L("CLUB_NAME"))->AsString();
    if (name.isEmpty()) {
        MessageBox(txt::ClubNameRequired, Caption(), MB_OK);
        Focus(ClubEditor.edtCLUB_NAME);
        Abort();
    }
    int64_t found = 0;
    QString foundName;
    // The duplicate check runs only on an edit whose remembered name differs from the edit box;
    // inserts and unchanged names leave found at 0 and post without a lookup.
    if (D->State() == dsEdit && ClubEditor.vc_old_club_name &&
        *ClubEditor.vc_old_club_name != EditText(ClubEditor.edtCLUB_NAME))
        checkClub(name, found, foundName);
    if (found != 0) {
        MessageBox(txt::ClubNameExists1 + foundName + txt::ClubNameExists2, Caption(), MB_OK | MB_ICONQUESTION);
        Focus(ClubEditor.edtCLUB_NAME);
        Abort();
    }
    Stamp(D);
    if (ClubEditor.bDataChanged)
        *ClubEditor.bDataChanged = true;
}

// Unlike clubs, a renamed person needs the operator's confirmation twice: once for the rename
// itself and again when the name already exists; answering yes both times posts the row anyway.
void TDataModule1::PersonBeforePost(TDataSet* D)
{
    const QString name = D->FieldByName(L("PERSON_NAME"))->AsString();
    if (name.isEmpty()) {
        MessageBox(txt::PersonNameRequired, Caption(), MB_OK);
        Focus(PersonEditor.edtPERSON_NAME);
        Abort();
    }
    const bool renamed = D->State() == dsEdit && PersonEditor.vc_old_person_name &&
                         *PersonEditor.vc_old_person_name != EditText(PersonEditor.edtPERSON_NAME);
    if (renamed) {
        if (MessageBox(txt::PersonRenameWarning, Caption(), MB_YESNO | MB_ICONWARNING) != IDYES) {
            Focus(PersonEditor.edtPERSON_NAME);
            Abort();
        }
        int64_t found = 0;
        QString foundName;
        checkPerson(name, found, foundName);
        if (found != 0 &&
            MessageBox(txt::PersonNameExists1 + foundName + txt::PersonNameExists2, Caption(),
                       MB_YESNO | MB_ICONQUESTION) != IDYES) {
            Focus(PersonEditor.edtPERSON_NAME);
            Abort();
        }
    }
    Stamp(D);
    if (PersonEditor.bDataChanged)
        *PersonEditor.bDataChanged = true;
}

// The id is 0 when the grid has no RESULTS_CLASS_ID field or no rows, and it is stored in the
// program state even then.
void TDataModule1::ResultsGridAfterScroll(TDataSet* D)
{
    TField* idField = D->FindField(L("RESULTS_CLASS_ID"));
    const int64_t id = (idField && !D->IsEmpty()) ? idField->AsLargeInt() : 0;
    if (ProgramState())
        ProgramState()->nMainGridCurrentResultClassId = id;
    Enable(MainGrid.actMainGridToResult, false);
    if (!ProgramState() || ProgramState()->nCurrentProcessedEvent == 0 || id == 0)
        return;
    Enable(MainGrid.actMainGridEdit, true);
    Enable(MainGrid.actMainGridDelete, true);
    const QString code = D->FieldByName(L("RESULT_STATUS_CODE"))->AsString();
    if (code == QLatin1String("I") || code == QLatin1String("M"))
        Enable(MainGrid.actMainGridToResult, true);
}

// The fee is marked for attention in three cases. State E is always marked, whatever the fee. A
// fee such as 12.00 is not marked. A zero fee (either decimal sign) is marked only when the state
// is K and the details read FREE_EVENT.
void TDataModule1::WebEntriesAfterScroll(TDataSet* D)
{
    const QString state = D->FieldByName(L("PAYMENT_STATE"))->AsString();
    const QString fee = D->FieldByName(L("ENTRY_FEE"))->AsString();
    bool attention;
    if (state == QLatin1String("E"))
        attention = true;  // not paid
    else if (fee != QLatin1String("0.00") && fee != QLatin1String("0,00"))
        attention = false;
    else
        attention = state == QLatin1String("K") &&
                    D->FieldByName(L("ADDITIONALDETAILS"))->AsString() == QLatin1String("FREE_EVENT");
    TWebEntriesLink& w = WebEntries;
    if (w.edtENTRY_FEE) {
        w.edtENTRY_FEE->SetColor(attention ? clRed : clBtnFace);
        w.edtENTRY_FEE->Font()->SetStyle(attention ? fsBold : TFontStyles(0));
    }
    if (w.lblENTRY_FEE)
        w.lblENTRY_FEE->Font()->SetColor(attention ? clRed : clWindowText);
    // All three status images are hidden on every move; the window's OnCursorMoved, called
    // afterwards, can show one again for the new row.
    for (TImage* img : {w.imgWebEntriesOK, w.imgWebEntriesQuestion, w.imgWebEntriesExlamation})
        if (img)
            img->Hide();
    if (w.OnCursorMoved)
        w.OnCursorMoved();
}
