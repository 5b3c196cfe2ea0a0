// The course and control editor window's layout; OK, "Peruuta" and the keys
// hand over to its logic.

#include "results/vrkCourse.h"
#include "results/EditorGridLayout.h"
#include "results/StartDeskLayout.h"

#include "results/vrkResultsHost.h"
#include "components/base/rTabControlEx.h"
#include "data/vrkDataModule.h"
#include "platform/ui/ComCtrls.h"
#include "resources/StartDeskTexts.h"

using namespace startdesk;

TformCourse* formCourse = nullptr;

namespace {

// The fields of one page in two columns under its grid.
class TFieldColumns {
public:
    // Holds the owner, parent page and data source shared by every field of one page, together
    // with the running place for the next field.
    TFieldColumns(TComponent* owner, TWinControl* parent, TDataSource* source)
        : FOwner(owner), FParent(parent), FSource(source) {}
    // Places an edit at the running place with a 124-pixel caption; AddFieldEdit moves FY on by
    // 30, so the next field lands one row lower.
    TrDBEdit* Edit(const char* caption, const char* field, int width, const char* hint = nullptr)
    {
        TrDBEdit* e = AddFieldEdit(FOwner, FParent, FSource, FLeft, 124, FY, caption, field, width);
        if (hint)
            e->SetHint(L(hint));
        return e;
    }
    // A check box sits 2 pixels lower than an edit would, and it moves FY on here because
    // AddFieldCheck takes Y by value.
    TrDBCheckBox* Check(const char* caption, const char* field, const char* hint = nullptr)
    {
        TrDBCheckBox* b = AddFieldCheck(FOwner, FParent, FSource, FLeft, FY + 2, 320, caption, field);
        if (hint)
            b->SetHint(L(hint));
        FY += 30;
        return b;
    }
    // The second column starts at x 386 and back at the top row, y 246, which is 12 pixels below
    // the grid's bottom edge at 34 + 200.
    void NextColumn()
    {
        FLeft = 386;
        FY = 246;
    }

private:
    TComponent* FOwner;
    TWinControl* FParent;
    TDataSource* FSource;
    // Both pages start their first column at the same place, left 6 and y 246.
    int FLeft = 6;
    int FY = 246;
};

}  // namespace

// Builds both pages, then the buttons and events, and last hands the controls to the data module's
// course link.
TformCourse::TformCourse(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("formCourse"));
    SetCaption(txt::startdesk::EditorCaption);
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 760, 560);
    SetKeyPreview(true);
    pcPages = Make<TrPageControlEx>(this, this, 4, 4, 752, 510, L("pcPages"));
    tsCourses = Page(this, pcPages, "tsCourses", "Radat");
    tsControl = Page(this, pcPages, "tsControl", "Rastit");
    // The actions must exist before BuildCourses and BuildControls, because those put them on
    // buttons.
    actCourseEdit = new TAction(this);
    actControlEdit = new TAction(this);
    BuildCourses();
    BuildControls();
    pcPages->SetActivePage(tsCourses);
    // Turning to another page moves the focus to that page's first field the operator can type in.
    pcPages->OnChange = [this](TComponent*) { FocusPage(); };

    btnCancel = Make<TrButton>(this, this, 556, 524, 96, 28, L("btnCancel"));
    btnCancel->SetCaption(L("Peruuta"));
    // FAnswered records that the window is leaving through its own button, so the close question
    // that follows does not run Cancel a second time.
    btnCancel->OnClick = [this](TComponent*) {
        if (FRun.Cancel()) {
            FAnswered = true;
            SetModalResult(mrCancel);
        }
    };
    btnOK = Make<TrButton>(this, this, 660, 524, 96, 28, L("btnOK"));
    btnOK->SetCaption(L("OK"));
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TComponent*) {
        // What the operator typed reaches the rows before the checks read them.
        PostTypedText(FRun.Courses());
        // Both datasets are posted before Ok, because Ok checks the rows typed on either page.
        PostTypedText(FRun.Controls());
        if (!FRun.Ok()) {
            // The refused course or control is the current row again, in its
            // edit: its page is shown whichever page or tab was hidden
            // meanwhile.
            TTabSheet* page = FRun.bControlRefused ? tsControl : tsCourses;
            page->SetTabVisible(true);
            pcPages->SetActivePage(page);
            FocusPage();
            return;
        }
        FAnswered = true;
        SetModalResult(mrOk);
    };
    // With KeyPreview on, the window sees each key before the focused control does, so F9 and
    // Escape work from any field.
    OnKeyDown = [this](TComponent*, Word& Key, TShiftState) { KeyDown(Key); };
    // The close box and Alt+F4 leave as "Peruuta" does: a course or control
    // posted by moving to another row would otherwise wait in its open
    // transaction, and the next OK, in this showing or a later one, would
    // store what the operator walked away from.
    OnCloseQuery = [this](TComponent*, bool& CanClose) { CanClose = FAnswered ? FRun.CloseQuery() : FRun.Cancel(); };
    // Saves both grids' layouts and hands the grid actions back to the main window's grid, but
    // only when the host and the grid action module exist.
    OnClose = [this](TComponent*, TCloseAction&) {
        editorgrids::Save(this, {rdbgrdCourse, rdbgrdControl});
        if (ResultsHost() && rDBAction)
            ResultsHost()->ActivateMainGrid();
    };

    // The link's pointers into this window and into FRun stay valid only while the window lives;
    // the destructor empties the link.
    TDataModule1::TCourseEditorLink& link = DataModule1->CourseEditor;
    link.actCourseEdit = actCourseEdit;
    link.actControlEdit = actControlEdit;
    link.tsCourses = tsCourses;
    link.tsControl = tsControl;
    link.bDataChangedCourse = &FRun.bDataChangedCourse;
    link.bDataChangedControl = &FRun.bDataChangedControl;
}

void TformCourse::BuildCourses()
{
    // The courses page offers only "Muokkaa": courses are neither added nor deleted here.
    AddEditorButtons(this, tsCourses, 6, {{actCourseEdit, "Muokkaa", [this] { FRun.EditCourse(); }}});
    rdbgrdCourse = MakeGrid(this, tsCourses, 6, 34, 732, 200, L("rdbgrdCourse"), DataModule1->dsCourseFD,
                            {{"CLASS_NAME", "Rata", 200}, {"COURSE_LENGTH", "Radan pituus (m)", 130},
                             {"CONTROLS_STRING", "Koodit", 380}});
    GiveGridActions(rdbgrdCourse);
    // Seven edits fill the first column from y 246 to 426; the second column then begins at the
    // top again.
    TFieldColumns f(this, tsCourses, DataModule1->dsCourseFD);
    edtCLASS_NAME = f.Edit("Radan nimi", "CLASS_NAME", 220, "Radan nimi, joka näytetään tuloksissa.");
    f.Edit("Radan pituus (m)", "COURSE_LENGTH", 100);
    edtCONTROLS_STRING = f.Edit("Rastit", "CONTROLS_STRING", 220,
                                "Sarjan radan rastit pilkuilla eroteltuma merkkijonona. Älä syötä maalin koodia.");
    f.Edit("Maalin koodi", "FINISH_CODE", 60);
    edtFEE = f.Edit("Maksu", "FEE", 100);
    f.Edit("Nousu", "CLIMB", 100);
    f.Edit("Yhteislähdön aika", "MASS_START_TIME", 100, "HH:MM:SS");
    f.NextColumn();
    f.Edit("Pistelaskenta", "CALC_SCORING", 200);
    f.Edit("Lisätiedot", "NOTES", 200);
    f.Edit("Lisätty", "INSERTED", 140)->SetReadOnly(true);
    f.Edit("Muutettu", "UPDATED", 140)->SetReadOnly(true);
    // AddFieldCheck named the box chkACTIVE_CLASS; it is renamed after it is created.
    f.Check("Aktiivinen rata", "ACTIVE_CLASS")->SetName(L("rdbchckbxActiveClass"));
}

void TformCourse::BuildControls()
{
    AddEditorButtons(this, tsControl, 6, {{actControlEdit, "Muokkaa", [this] { FRun.EditControl(); }}});
    rdbgrdControl = MakeGrid(this, tsControl, 6, 34, 732, 200, L("rdbgrdControl"), DataModule1->dsControlFD,
                             {{"CONTROL_CODE", "Rastikoodi", 100},
                              {"PUNCHING_UNIT1", "Leimasin 1", 100},
                              {"PUNCHING_UNIT2", "Leimasin 2", 100},
                              {"PUNCHING_UNIT3", "Leimasin 3", 100},
                              {"PUNCHING_UNIT4", "Leimasin 4", 100},
                              {"PUNCHING_UNIT5", "Leimasin 5", 100}});
    GiveGridActions(rdbgrdControl);
    // The list's elements are made in order, so the code lands at y 246 and the first unit at 276;
    // the check box then follows at 308.
    TFieldColumns f(this, tsControl, DataModule1->dsControlFD);
    // The code and the first unit are the control's own: shown, never
    // edited, and drawn as fields that cannot be entered.
    for (TrDBEdit* e : {f.Edit("Rastikoodi", "CONTROL_CODE", 80), f.Edit("Leimasinkoodi 1", "PUNCHING_UNIT1", 80)}) {
        e->SetEnabled(false);
        e->SetReadOnly(true);
        e->SetColor(clBtnFace);
    }
    f.Check("Pakollinen rasti", "MANDATORY_CONTROL",
            "Onko juoksijan leimattava tällä rastilla oikeassa järjestyksessä saadakseen OK -suorituksen. Poista "
            "valinta esimerkiksi silloin, kun leimauslaite on varastettu rastilta.");
    // The logic stamps the insert and update times, so these edits only show them.
    f.Edit("Lisätty", "INSERTED", 140)->SetReadOnly(true);
    f.Edit("Muutettu", "UPDATED", 140)->SetReadOnly(true);
    // Units 2 to 5 fill the second column from y 246 to 336, with the online check box below them
    // at 368.
    f.NextColumn();
    edtPUNCHING_UNIT2 = f.Edit("Leimasinkoodi 2", "PUNCHING_UNIT2", 80);
    f.Edit("Leimasinkoodi 3", "PUNCHING_UNIT3", 80);
    f.Edit("Leimasinkoodi 4", "PUNCHING_UNIT4", 80);
    f.Edit("Leimasinkoodi 5", "PUNCHING_UNIT5", 80);
    f.Check("Online -rasti", "ONLINE_CONTROL", "Ei käytössä vielä!");
}

// F9 runs the first enabled "Muokkaa": the course's before the control's.
// Escape cancels as "Peruuta" does.
void TformCourse::KeyDown(Word& Key)
{
    if (Key == VK_F9) {
        // Execute returns false when the course action is disabled, and only then is the control's
        // action tried.
        if (!actCourseEdit->Execute())
            actControlEdit->Execute();
    } else if (Key == VK_ESCAPE) {
        btnCancel->Click();
    } else {
        // Any other key is left unconsumed for the focused control.
        return;
    }
    Key = 0;
}

// Re-enables both "Muokkaa" actions and shows both tabs, whatever the save rules left disabled or
// hidden during an earlier showing.
void TformCourse::EditsEnded()
{
    actCourseEdit->SetEnabled(true);
    actControlEdit->SetEnabled(true);
    tsCourses->SetTabVisible(true);
    tsControl->SetTabVisible(true);
}

void TformCourse::FocusPage()
{
    // On the controls page the first field the operator can type in is the second unit, since the
    // code and the first unit are disabled.
    if (pcPages->ActivePage() == tsControl)
        edtPUNCHING_UNIT2->SetFocus();
    else
        edtCLASS_NAME->SetFocus();
}

TformCourse::~TformCourse()
{
    // The course link is emptied so that the data module keeps no pointer into this window; the
    // check skips this when the data module is already gone.
    if (DataModule1)
        DataModule1->CourseEditor = {};
}

void TformCourse::Opening()
{
    // Each showing starts unanswered, so the close box again leaves through Cancel until one of
    // the window's buttons has closed it.
    FAnswered = false;
    CentreOnMainForm(this, 0);
    rdbgrdControl->SetEnabled(true);
    // The data is opened before the saved grid layouts are read and both grids are sorted again.
    FRun.Open();
    editorgrids::Read(this, {rdbgrdCourse, rdbgrdControl});
    MakeActiveGrid(rdbgrdCourse);
    // The control grid is made active last, so the grid actions stay on it after opening.
    MakeActiveGrid(rdbgrdControl);
    // Both tabs and actions come back, even if a previous showing ended in the middle of an edit.
    EditsEnded();
    FocusPage();
}
