// The finish dialog's window: one tab "Suoritus" with the card, person,
// course, status, times, punches and notes groups, and the buttons below.

#include "data/vrkDataModule.h"
#include "platform/database/Fields.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "components/dbcontrols/TrDBCheckBox.h"
#include "components/dbcontrols/TrDBDateTimePicker.h"
#include "components/dbcontrols/TrDBEdit.h"
#include "components/dbcontrols/TrDBLookupComboBox.h"
#include "components/dbcontrols/TrDBMemo.h"
#include "core/vrkProgramToolbars.h"
#include "components/framed/FcDBRGrp.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcRadChk.h"
#include "components/framed/FcToolbar.h"
#include "components/grid/rDBGrid.h"
#include "resources/FinishDeskTexts.h"
#include "results/BoundCaption.h"
#include "results/CaptionBox.h"
#include "results/DialogPictures.h"
#include "results/DropDownOnTyping.h"
#include "results/LookupBoxLook.h"
#include "results/FieldLook.h"
#include "results/vrkResultsClass2.h"

namespace {

// A field the operator types into, its caption left of it.
template <class T>
T* TypedField(T* Control, const QString& Caption)
{
    // The read-only colour is set before BoundCaption, and the control is returned through it, so
    // callers can wrap a new control in one expression.
    Control->SetReadOnlyColor(FieldReadOnlyColor);
    return BoundCaption(Control, Caption);
}

// Owner and Parent are passed apart: BuildLayout puts the chip-string label on the form itself,
// while every other label here goes into a group or onto the tab page.
TLabel* AddLabel(TComponent* Owner, TWinControl* Parent, const QString& Text, int Left, int Top)
{
    auto* l = new TLabel(Owner);
    l->SetParent(Parent);
    l->SetCaption(Text);
    l->SetLeft(Left);
    l->SetTop(Top);
    return l;
}

// A drop-down list of a lookup query's rows on the run's field of the same
// name, with its caption left of it; IndexMax is the last list field the
// closed list shows.
TrDBLookupComboBox* LookupList(TComponent* Owner, TWinControl* Parent, TDataSource* Source, const char* Key,
                               const char* List, int Left, int Width, int Top, const QString& Caption, bool CaptionShown,
                               int IndexMax)
{
    // The list rows come from Source, but the chosen key is written to the field of the same name
    // in dsCurrResultFD. For example, Key "CLASS_COURSE_ID" lists class-course rows and stores the
    // choice in the run's CLASS_COURSE_ID.
    auto* c = new TrDBLookupComboBox(Owner);
    c->SetParent(Parent);
    // The height is fixed at 23, the same as the edits and pickers, so a caption centred on the
    // left lines up across the groups.
    c->SetBounds(Left, Top, Width, 23);
    c->SetListSource(Source);
    c->KeyField = QString::fromLatin1(Key);
    c->ListField = QString::fromLatin1(List);
    ProgramLookupBox(c, Caption, lpLeftCenter, CaptionShown, IndexMax);
    // With no data module, the list has no data source and edits nothing. The list source passed
    // in is then null as well, since every caller passes DataModule1-guarded sources.
    c->SetDataSource(DataModule1 ? DataModule1->dsCurrResultFD : nullptr, QString::fromLatin1(Key));
    return c;
}

// A time picker on one time field of the chosen class-course row, in the
// default time format, its caption left of it.
TrDBDateTimePicker* TimePicker(TComponent* Owner, TWinControl* Parent, const QString& Text, const char* Field, int Left,
                               int Top, bool ReadOnly)
{
    // Every picker is bound to dsClassCourseFD, the chosen class-course row. LoadTimes in the
    // course file empties any picker left without a field.
    auto* p = new TrDBDateTimePicker(Owner);
    p->SetParent(Parent);
    p->SetKind(dtkTime);
    p->SetFormat(QStringLiteral("''"));
    // An empty editable time reads as zero; an empty display-only one as
    // blanks, and the operator never lands on it.
    p->SetFormatEmpty(ReadOnly ? QStringLiteral("__:__:__") : QStringLiteral("00:00:00"));
    // The width of 80 is shared by all seven pickers and by edtTime, so the three columns of the
    // times group keep one width.
    p->SetBounds(Left, Top, 80, 23);
    p->SetReadOnly(ReadOnly);
    // A display-only picker is also disabled and taken out of the Tab order, which is why the
    // operator never lands on it.
    if (ReadOnly) {
        p->SetEnabledAll(false);
        p->SetTabStop(false);
    }
    p->SetDataSource(DataModule1 ? DataModule1->dsClassCourseFD : nullptr);
    p->SetDataField(QString::fromLatin1(Field));
    p->SetReadOnlyColor(FieldReadOnlyColor);
    // The caption is the picker's own label placed on its left, so the times group needs no
    // separate labels, except for "Aika".
    p->DBEditLabel()->SetOwnCaption(Text);
    p->DBEditLabel()->SetPosition(lpLeftCenter);
    return p;
}

}  // namespace

// The builders run in this order for a reason. BuildPersonGroup creates actValidatePunches, which
// BuildPunchesGroup puts on its tool bar. BuildCardRow creates chkNoChip before the older person
// list hides it. NameControls comes last because it names the controls every builder has made.
void TformResultsClass2::BuildLayout()
{
    auto* pages = new TPageControl(this);
    pages->SetParent(this);
    // The page control runs from 4 to 668 vertically, so the memo and grid placed at 640 lie
    // inside its area and are covered by it.
    pages->SetBounds(4, 4, 1007, 664);
    // one page: its tab is no stop of its own
    pages->SetTabStop(false);
    auto* tab = new TTabSheet(this);
    tab->SetPageControl(pages);
    tab->SetCaption(QStringLiteral("Suoritus"));
    TWinControl* page = tab;

    // The chip-string memo records the read; it lies under the tab page.
    TLabel* chipStringLabel = AddLabel(this, this, fdtxt::ChipStringLabel, 8, 622);
    // The memo is parented to the form, not to the tab page, so SendToBack puts it beneath the
    // page control.
    mmoChipString = new TMemo(this);
    mmoChipString->SetParent(this);
    mmoChipString->SetBounds(8, 640, 400, 20);
    mmoChipString->SetTabStop(false);  // out of sight, so out of the Tab walk
    mmoChipString->SendToBack();
    chipStringLabel->SendToBack();
    // The grid the shared grid actions act on while a run is shown: hidden
    // and without data, so they have nothing to act on.
    rdbgrdCurrResult = new TrDBGrid(this);
    // The name is set here, before NameControls, because this grid is not in that list and the
    // shared grid actions find it by this name.
    rdbgrdCurrResult->SetName(QStringLiteral("rdbgrdCurrResult"));
    rdbgrdCurrResult->SetParent(this);
    rdbgrdCurrResult->SetBounds(420, 640, 60, 20);
    rdbgrdCurrResult->Hide();

    // The notes group is built before course, status, times and punches, so without the later
    // tab-order change it would be reached second in the Tab walk.
    BuildCardRow(page);
    BuildPersonGroup(page);
    TWinControl* grpNotes = BuildNotesGroup(page);
    BuildCourseGroup(page);
    BuildStatusGroup(page);
    BuildTimesGroup(page);
    BuildPunchesGroup(page);

    // The notes come last on the page: person, course, status, times and
    // punches are what a run is about.
    grpNotes->SetTabOrder(page->ControlCount());

    // The buttons sit on the form below the page control, whose bottom edge is at 668, so they
    // start at 680.
    BuildButtons();
    // NameControls must run after every builder, or it would name controls that are still null.
    NameControls();
}

// The card row above the groups: the card number and its two check boxes.
void TformResultsClass2::BuildCardRow(TWinControl* page)
{
    // The card number edits CONTROL_CARD of the run (dsCurrResultFD), not of the class-course row
    // the time pickers use.
    edtChip1 = new TrDBEdit(this);
    edtChip1->SetParent(page);
    edtChip1->SetBounds(60, 8, 110, 23);
    edtChip1->SetDataSource(DataModule1 ? DataModule1->dsCurrResultFD : nullptr);
    edtChip1->SetDataField(QStringLiteral("CONTROL_CARD"));
    TypedField(edtChip1, QStringLiteral("Kortti"));
    // The text the edit held on entry is kept in vcPrevControlCard, so the value from before the
    // operator typed is still at hand when edtChip1Exit runs.
    edtChip1->OnEnter = [this](TComponent*) { vcPrevControlCard = edtChip1->Text(); };
    edtChip1->OnExit = [this](TComponent* S) { edtChip1Exit(S); };
    // This box is not data-bound. Its state is acted on only through chkNoChipClick.
    chkNoChip = new TFcCheckBox(this);
    chkNoChip->SetParent(page);
    chkNoChip->SetCaption(QStringLiteral("Ei korttia"));
    chkNoChip->SetBounds(185, 10, 95, 20);
    chkNoChip->OnClick = [this](TComponent* S) { chkNoChipClick(S); };
    // The box writes "K" when checked and "E" when not into RENTED_CHIP. It is left out of the Tab
    // walk.
    chkRentedChip = new TrDBCheckBox(this);
    chkRentedChip->SetParent(page);
    chkRentedChip->SetCaption(fdtxt::RentedChip);
    chkRentedChip->SetBounds(290, 10, 100, 20);
    chkRentedChip->SetTabStop(false);
    chkRentedChip->ValueChecked = QStringLiteral("K");
    chkRentedChip->ValueUnchecked = QStringLiteral("E");
    chkRentedChip->SetDataSource(DataModule1 ? DataModule1->dsCurrResultFD : nullptr);
    chkRentedChip->SetDataField(QStringLiteral("RENTED_CHIP"));
    chkRentedChip->OnClick = [this](TComponent* S) { chkRentedChipClick(S); };
    // The label starts with no text. Red bold is set now so that whatever is written into it later
    // stands out.
    lblLainakortti = AddLabel(this, page, QString(), 400, 12);
    lblLainakortti->Font()->SetColor(clRed);
    lblLainakortti->Font()->SetStyle(fsBold);
}

// The group is 420 high starting at 40, so it ends at 460, just above the notes group at 466.
void TformResultsClass2::BuildPersonGroup(TWinControl* page)
{
    // person
    grpPerson = MakeCaptionBox(this, page, QStringLiteral("grpPerson"), QStringLiteral("Henkilö (F5)"), 8, 40, 490, 420);
    // The search, the grid and chkNoChip must exist before BuildOlderPersonList, which only hides
    // them.
    BuildPersonSearch();
    BuildPersonActions();
    BuildPersonGrid();
    // In the older dialog, a drop-down list takes the place of the search and grid. The search,
    // grid and list are all created, so later code can touch any of them.
    if (FOlder)
        BuildOlderPersonList();
    BuildPersonChecks();
}

// The search over persons and the button that empties it.
void TformResultsClass2::BuildPersonSearch()
{
    // The search text is not data-bound. Each change refilters the person lookup through
    // RefreshQueryLookupPersons.
    edtSearchPersons = new TFcEdit(this);
    edtSearchPersons->SetParent(grpPerson);
    edtSearchPersons->SetBounds(10, 22, 250, 23);
    edtSearchPersons->SetHint(QStringLiteral(
        "Valitse suorituksen henkilö. Aloita syöttämään henkilön nimen (etu- tai sukunimi) ensimmäisiä merkkejä ja alla "
        "oleva taulukko suodatetaan. Suoritukselle valittu henkilö poistetaan suoritukselta."));
    // The list follows every change of the text, as the check-in's does.
    edtSearchPersons->OnChange = [this](TComponent*) {
        // Text set while FLoading is on does not refilter the list, so filling the dialog does not
        // trigger a query.
        if (!FLoading)
            RefreshQueryLookupPersons();
    };
    rButton1 = new TButton(this);
    rButton1->SetParent(grpPerson);
    rButton1->SetCaption(QStringLiteral("X"));
    rButton1->SetBounds(264, 21, 26, 25);
    rButton1->SetHint(QStringLiteral("Tyhjennä henkilöiden suodatus. Ennen suodatusta valittuna ollut henkilö palautetaan "
                                     "suorituksen henkilöksi."));
    rButton1->OnClick = [this](TComponent* S) { rButton1Click(S); };
}

// The person's edit/add actions on the group's tool bar, the validate action
// the punches group shows, and the person's status pictures.
void TformResultsClass2::BuildPersonActions()
{
    // One action list holds the edit and add actions and also actValidatePunches, which is shown
    // only in the punches group.
    auto* actions = new TActionList(this);
    actPersonEdit = new TAction(this);
    actPersonEdit->SetCaption(QStringLiteral("Muokkaa"));
    actPersonEdit->SetActionList(actions);
    // F9 and F10 work as long as the action list is live, whichever control has focus.
    actPersonEdit->SetShortCut(ShortCut(VK_F9, TShiftState()));
    actPersonEdit->SetHint(QStringLiteral("Muokkaa suorituksen henkilön tietoja (F9)."));
    actPersonEdit->OnExecute = [this](TComponent*) { PersonEditorCall(false); };
    actPersonAdd = new TAction(this);
    actPersonAdd->SetCaption(QStringLiteral("Lisää"));
    actPersonAdd->SetActionList(actions);
    actPersonAdd->SetShortCut(ShortCut(VK_F10, TShiftState()));
    actPersonAdd->SetHint(QStringLiteral("Lisää uusi henkilö suoritukselle (F10)."));
    actPersonAdd->OnExecute = [this](TComponent*) { PersonEditorCall(true); };
    // This action must exist before BuildPunchesGroup, which hands it to AddDialogButton.
    actValidatePunches = new TAction(this);
    actValidatePunches->SetCaption(QStringLiteral("Tarkasta leimaukset uudelleen"));
    actValidatePunches->SetHint(QStringLiteral("Tarkasta suorituksen kaikkien sarjojen/ratojen leimaukset uudelleen"));
    actValidatePunches->SetActionList(actions);
    actValidatePunches->OnExecute = [this](TComponent*) { ValidatePunches(); };
    // The bar is 148 wide, enough for the two buttons of 78 and 60 given below, 138 in all.
    TFcToolbar* personBar = progbars::MakeDialogToolbar(this, grpPerson, "", 298, 20, 148, 25);
    progbars::AddDialogButtons(this, personBar, {{actPersonEdit, 78}, {actPersonAdd, 60, QStringLiteral("Uusi")}});
    // All three pictures share the spot 455,22, so the one left visible shows the person's state.
    imgOK = StatusPicture(this, grpPerson, 455, 22, RGB(0, 160, 0), QStringLiteral("✓"));
    imgQuestion = StatusPicture(this, grpPerson, 455, 22, RGB(40, 100, 200), QStringLiteral("?"));
    imgExlamation = StatusPicture(this, grpPerson, 455, 22, RGB(230, 140, 0), QStringLiteral("!"));
}

void TformResultsClass2::BuildPersonGrid()
{
    // The grid lists the person lookup query dsLookupPersonFD, the same rows the older dialog's
    // drop-down lists.
    rdbgrdPersons = new TrDBGrid(this);
    rdbgrdPersons->SetParent(grpPerson);
    rdbgrdPersons->SetBounds(10, 52, 470, 250);
    rdbgrdPersons->SetOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection);
    rdbgrdPersons->SetDataSource(DataModule1 ? DataModule1->dsLookupPersonFD : nullptr);
    // The card-register column is added before the three text columns, so it comes first.
    AddCardRegisterColumn(rdbgrdPersons);
    for (auto [field, title, width] : {std::tuple{"PERSON_NAME", "Henkilö", 200}, std::tuple{"CLUB_NAME", "Seura", 125},
                                       std::tuple{"CHIP_SOURCE", "Tietokanta", 90}}) {
        TColumn* c = rdbgrdPersons->Columns()->Add();
        c->SetFieldName(QString::fromLatin1(field));
        c->Title()->SetCaption(QString::fromUtf8(title));
        c->SetWidth(width);
    }
    rdbgrdPersons->OnDblClick = [this](TComponent* S) { PersonGridDblClick(S); };
    // The run's own person is painted light green with black text. The id must not be 0, so a run
    // without a person never matches a lookup row whose id is 0.
    rdbgrdPersons->OnDrawColumnCell = [this](TComponent*, const TRect& Rect, int DataCol, TColumn* Column,
                                             TGridDrawState State) {
        TFbQuery* list = DataModule1->fbQueryLookupPersonFD;
        const int64_t id = list->FieldByName(QStringLiteral("PERSON_ID"))->AsLargeInt();
        if (id != 0 && id == RunPersonId()) {
            rdbgrdPersons->Canvas()->Brush()->SetColor(RGB(144, 238, 144));
            rdbgrdPersons->Canvas()->Font()->SetColor(clBlack);
        }
        // The default drawing is called after the colours are set, so it paints the cell with
        // them. Other rows keep the grid's own colours.
        rdbgrdPersons->DefaultDrawColumnCell(Rect, DataCol, Column, State);
    };
}

// The older dialog chooses the person in a drop-down list.
void TformResultsClass2::BuildOlderPersonList()
{
    // Only the older dialog hides these. The grid-based search and the no-card box do not exist
    // for the operator there.
    edtSearchPersons->Hide();
    rButton1->Hide();
    rdbgrdPersons->Hide();
    chkNoChip->Hide();
    // The list shows PERSON_ID rows from the person lookup and, through LookupList, writes the
    // choice into the run's PERSON_ID.
    edtPerson = LookupList(this, grpPerson, DataModule1 ? DataModule1->dsLookupPersonFD : nullptr, "PERSON_ID",
                           "PERSON_NAME;CLUB_NAME", 10, 280, 22, QStringLiteral("Henkilö"), false, 2);
    // The typed search stays until Enter, Escape or leaving the list.
    edtPerson->SearchingResetInterval = 0;
    // Choosing a person writes the id into the run first, then haeHenkilo loads that person's
    // data.
    edtPerson->OnClick = [this](TComponent*) {
        const int64_t id = edtPerson->KeyValue().toLongLong();
        EditRun();
        RunFieldObj(QStringLiteral("PERSON_ID"))->SetAsLargeInt(id);
        haeHenkilo(id);
    };
    // These handlers capture nothing, so bPersonDroppedDown is not tied to this form object.
    edtPerson->OnDropDown = [](TComponent*) { bPersonDroppedDown = true; };
    edtPerson->OnCloseUp = [](TComponent*) { bPersonDroppedDown = false; };
    // DeskDropDownOnTyping gets each key released in the list, so typing into the closed list can
    // open it.
    edtPerson->OnKeyUp = [this](TComponent*, Word& Key, TShiftState) { DeskDropDownOnTyping(edtPerson, Key); };
}

// The person's own-card, receipt, web and phone fields below the grid.
void TformResultsClass2::BuildPersonChecks()
{
    // The box is unbound. A click by the operator only raises bOwnChipChanged, and FLoading keeps
    // a box set while loading from counting as a change.
    chkOwnChip = new TFcCheckBox(this);
    chkOwnChip->SetParent(grpPerson);
    chkOwnChip->SetCaption(QStringLiteral("Oma kilpailukortti"));
    chkOwnChip->SetBounds(10, 310, 160, 20);
    chkOwnChip->OnClick = [this](TComponent*) {
        if (!FLoading)
            bOwnChipChanged = true;
    };
    // Same pattern as the own-card box: only clicks made while FLoading is off set
    // bReceiptPrintChanged.
    chkPrintReceipt = new TFcCheckBox(this);
    chkPrintReceipt->SetParent(grpPerson);
    chkPrintReceipt->SetCaption(QStringLiteral("Tulosta kuitti"));
    chkPrintReceipt->SetBounds(10, 334, 160, 20);
    chkPrintReceipt->OnClick = [this](TComponent*) {
        if (!FLoading)
            bReceiptPrintChanged = true;
    };
    chkWebShow = new TFcCheckBox(this);
    chkWebShow->SetParent(grpPerson);
    // The older caption is longer, so the box is 215 wide and the stamp beside it moves from 180
    // to 230.
    chkWebShow->SetCaption(FOlder ? QStringLiteral("Näytä nimi Web -tulospalvelussa") : QStringLiteral("Näytä nimi Webissä"));
    chkWebShow->SetBounds(10, 358, FOlder ? 215 : 160, 20);
    chkWebShow->OnClick = [this](TComponent* S) { chkWebShowClick(S); };
    // The stamp is read-only and out of the Tab walk. Only code writes it.
    edtWebShowAsked = new TFcEdit(this);
    edtWebShowAsked->SetParent(grpPerson);
    edtWebShowAsked->SetReadOnly(true);
    edtWebShowAsked->SetBounds(FOlder ? 230 : 180, 356, 150, 23);
    edtWebShowAsked->SetTabStop(false);
    // A stamp to read, not a field waiting for input.
    edtWebShowAsked->SetReadOnlyColor(clWindow);
    lblPhoneNumber = MakeFieldCaption(this, grpPerson, QStringLiteral("Puhelin"), 10, 388, 54);
    edtPhoneNumber = new TFcEdit(this);
    edtPhoneNumber->SetParent(grpPerson);
    edtPhoneNumber->SetBounds(70, 384, 150, 23);
    // Every edit of the phone number after loading sets bPhoneNumberChanged. Text set while
    // FLoading is on does not.
    edtPhoneNumber->OnChange = [this](TComponent*) {
        if (!FLoading)
            bPhoneNumberChanged = true;
    };
}

// notes of the chosen course row
TWinControl* TformResultsClass2::BuildNotesGroup(TWinControl* page)
{
    // The group starts at 466, below the person group's end at 460, and is 160 high, ending at 626
    // inside the page.
    auto* grpNotes =
        MakeCaptionBox(this, page, QStringLiteral("grpNotes"), QStringLiteral("Lisätiedot"), 8, 466, 490, 160);
    // RESULT_NOTES of the class-course row is the same field laskeAjat adds its times-changed note
    // to, so that note shows up here.
    mmoRESULT_NOTES = new TrDBMemo(this);
    mmoRESULT_NOTES->SetParent(grpNotes);
    mmoRESULT_NOTES->SetBounds(10, 20, 470, 130);
    mmoRESULT_NOTES->SetDataSource(DataModule1 ? DataModule1->dsClassCourseFD : nullptr);
    mmoRESULT_NOTES->SetDataField(QStringLiteral("RESULT_NOTES"));
    // the group's frame captions the notes
    mmoRESULT_NOTES->SetReadOnlyColor(FieldReadOnlyColor);
    // The memo's own label is hidden because the group's frame already carries the caption.
    mmoRESULT_NOTES->DBEditLabel()->SetVisible(false);
    mmoRESULT_NOTES->DBEditLabel()->StoreVisible();
    return grpNotes;
}

void TformResultsClass2::BuildCourseGroup(TWinControl* page)
{
    // course
    grpCourse = MakeCaptionBox(this, page, QStringLiteral("grpCourse"),
                               FOlder ? QStringLiteral("Sarja ja Rata (F6)") : QStringLiteral("Rata (F6)"), 505, 40, 490, 100);
    // The list shows class-course rows, and through LookupList its choice goes into the run's
    // CLASS_COURSE_ID. Four list fields are given and IndexMax 3 is the last of them.
    edtClassCourse = LookupList(this, grpCourse, DataModule1 ? DataModule1->dsClassCourseFD : nullptr, "CLASS_COURSE_ID",
                                "CLASS_NAME;TIME_STR;STATUS_TXT;ACTIVE_CLASS_TXT", 10, 440, 22,
                                QStringLiteral("Sarja/rata"), false, 3);
    // Hints are off for this list.
    edtClassCourse->SetShowHint(false);
    // edtClassCourseClick writes the new id into the run, reloads the row and its punches, clears
    // the additional class, and shows imgOKC only when the row's STATUS is 0.
    edtClassCourse->OnClick = [this](TComponent* S) { edtClassCourseClick(S); };
    edtClassCourse->OnDropDown = [](TComponent*) { bClassDroppedDown = true; };
    edtClassCourse->OnCloseUp = [](TComponent*) { bClassDroppedDown = false; };
    edtClassCourse->OnKeyUp = [this](TComponent*, Word& Key, TShiftState) { DeskDropDownOnTyping(edtClassCourse, Key); };
    // The three course pictures share the spot 458,22, and edtClassCourseClick shows one at a
    // time.
    imgOKC = StatusPicture(this, grpCourse, 458, 22, RGB(0, 160, 0), QStringLiteral("✓"));
    imgQuestionC = StatusPicture(this, grpCourse, 458, 22, RGB(40, 100, 200), QStringLiteral("?"));
    imgExlamationC = StatusPicture(this, grpCourse, 458, 22, RGB(230, 140, 0), QStringLiteral("!"));
    // The additional notes edit ADDITIONAL_CLASS_NOTES of the run, unlike the notes memo, which
    // edits the class-course row.
    edtAdditionalNotes = new TrDBEdit(this);
    edtAdditionalNotes->SetParent(grpCourse);
    edtAdditionalNotes->SetBounds(80, 54, 170, 23);
    edtAdditionalNotes->SetDataSource(DataModule1 ? DataModule1->dsCurrResultFD : nullptr);
    edtAdditionalNotes->SetDataField(QStringLiteral("ADDITIONAL_CLASS_NOTES"));
    BoundCaption(edtAdditionalNotes, QStringLiteral("Lisätiedot"));
    // The list shows CLASS_NAME of dsAdditionalClassFD rows. OpenAdditionalClasses refills that
    // query when the course changes.
    edtAdditionalClass = LookupList(this, grpCourse, DataModule1 ? DataModule1->dsAdditionalClassFD : nullptr,
                                    "ADDITIONAL_CLASS_ID", "CLASS_NAME", 325, 155, 54, QStringLiteral("Lisäsarja"), true, 0);
    // The key value goes to the run as given, including an empty one after edtClassCourseClick
    // clears the list.
    edtAdditionalClass->OnClick = [this](TComponent*) {
        EditRun();
        RunFieldObj(QStringLiteral("ADDITIONAL_CLASS_ID"))->SetAsVariant(edtAdditionalClass->KeyValue());
    };
    edtAdditionalClass->OnDropDown = [](TComponent*) { bAddClassDroppedDown = true; };
    edtAdditionalClass->OnCloseUp = [](TComponent*) { bAddClassDroppedDown = false; };
    edtAdditionalClass->OnKeyUp = [this](TComponent*, Word& Key, TShiftState) { DeskDropDownOnTyping(edtAdditionalClass, Key); };
}

void TformResultsClass2::BuildStatusGroup(TWinControl* page)
{
    // status
    fcdbrdgrpSTATUS = new TFcDBRadioGroup(this);
    // The radio group edits STATUS of the class-course row, the same field edtClassCourseClick and
    // tarkastaAjat read.
    fcdbrdgrpSTATUS->SetParent(page);
    fcdbrdgrpSTATUS->SetCaption(QStringLiteral("Tila"));
    StyleCaptionBox(fcdbrdgrpSTATUS);
    fcdbrdgrpSTATUS->SetBounds(505, 146, 490, 70);
    QStringList items, values;
    // The older dialog has 5 items in 3 columns, giving rows of 3 and 2. The newer one has 8 in 6
    // columns, giving rows of 6 and 2. Index 0 is the one StatusChanging guards, and tarkastaAjat
    // falls back to index 2.
    for (int i = 0; i < (FOlder ? 5 : 8); ++i) {
        items << fdtxt::StatusItems[i];
        values << fdtxt::StatusValues[i];
    }
    fcdbrdgrpSTATUS->SetColumns(FOlder ? 3 : 6);
    fcdbrdgrpSTATUS->SetValues(values);
    fcdbrdgrpSTATUS->SetItems(items);
    fcdbrdgrpSTATUS->SetDataSource(DataModule1 ? DataModule1->dsClassCourseFD : nullptr);
    fcdbrdgrpSTATUS->SetDataField(QStringLiteral("STATUS"));
    // the operator's choice goes into the row at once: the times and the
    // accept checks read the row's status, not the group
    fcdbrdgrpSTATUS->OnChange = [this](TComponent*) {
        // The field is written only while its data link is editing and only when it differs from
        // the group's value, so a value that already matches causes no further write.
        TField* f = fcdbrdgrpSTATUS->Field();
        if (f && fcdbrdgrpSTATUS->DataLink()->Editing() && f->AsString() != fcdbrdgrpSTATUS->Value())
            f->SetAsString(fcdbrdgrpSTATUS->Value());
    };
    // showing the row's stored status is never refused
    fcdbrdgrpSTATUS->OnChanging = [this](TComponent*, int NewIndex, bool& Allow) {
        // Index changes made by code pass through untouched. A choice by the operator goes to
        // StatusChanging, which refuses index 0 when the row is empty, its start or finish is
        // null, or "Aika" is zero.
        Allow = fcdbrdgrpSTATUS->SettingItemIndex() || StatusChanging(NewIndex);
    };
}

void TformResultsClass2::BuildTimesGroup(TWinControl* page)
{
    // times
    auto* grpTimes =
        MakeCaptionBox(this, page, QStringLiteral("grpTimes"), QStringLiteral("Aikatiedot"), 505, 222, 490, 120);
    // Three columns, each caption left of its time: what the desk read
    // first, then the times the operator may change, then the result.
    edtREGISTERED_TIME = TimePicker(this, grpTimes, QStringLiteral("Rekisteröity"), "REGISTERED_TIME", 84, 20, true);
    // Rekisteröity, Nollaleimaus and Luku in the first row, and Muutettu, are read-only. Only
    // Lähtö, Maali and Sakko can be changed.
    edtSTART_PUNC_TIME = TimePicker(this, grpTimes, QStringLiteral("Nollaleimaus"), "START_PUNCH_TIME", 244, 20, true);
    edtINSERTED = TimePicker(this, grpTimes, QStringLiteral("Luku"), "INSERTED", 400, 20, true);
    edtStartTime = TimePicker(this, grpTimes, QStringLiteral("Lähtö"), "START_TIME", 84, 52, false);
    edtFINISH_TIME = TimePicker(this, grpTimes, QStringLiteral("Maali"), "FINISH_TIME", 244, 52, false);
    edtUPDATED = TimePicker(this, grpTimes, QStringLiteral("Muutettu"), "UPDATED", 400, 52, true);
    // Sakko is editable when built, but laskeAjat makes it read-only whenever the start or finish
    // is zero.
    edtPENALTY_TIME = TimePicker(this, grpTimes, QStringLiteral("Sakko"), "CREDIT_PENALTY_TIME", 84, 84, false);
    AddLabel(this, grpTimes, QStringLiteral("Aika"), 214, 88);
    // edtTime is not bound to any field. haeSarja and laskeAjat write TIME_SEC plus the penalty
    // into it as a time of day.
    edtTime = new TFcEdit(this);
    edtTime->SetParent(grpTimes);
    edtTime->SetReadOnly(true);
    edtTime->SetTabStop(false);
    edtTime->SetBounds(244, 84, 80, 23);
    edtTime->Font()->SetStyle(fsBold);
    // Computed, never typed: the face colour of the window, bold.
    edtTime->SetColor(clBtnFace);
    edtTime->SetReadOnlyColor(clBtnFace);
    // The penalty is listed as "PENALTY_TIME". StoreTime maps that to CREDIT_PENALTY_TIME, and
    // because laskeAjat matches only START_TIME and FINISH_TIME, a penalty change never redates
    // the start or the finish.
    for (auto [picker, field] : {std::pair{edtStartTime, "START_TIME"}, std::pair{edtFINISH_TIME, "FINISH_TIME"},
                                 std::pair{edtPENALTY_TIME, "PENALTY_TIME"}}) {
        // The picker and field name are copied into locals so each handler captures its own pair,
        // not the loop's variables.
        TrDBDateTimePicker* p = picker;
        const QString f = QString::fromLatin1(field);
        p->OnDateTimeChange = [this, p, f](TComponent*) {
            // laskeAjat turns FLoading on while it redates the pickers, so the change events those
            // updates raise return here instead of storing and computing again.
            if (FLoading)
                return;
            // The picker's value is stored before laskeAjat runs, so the row already holds the
            // edited time when the result is computed.
            StoreTime(p, f == QLatin1String("PENALTY_TIME") ? QStringLiteral("CREDIT_PENALTY_TIME") : f);
            // In the older dialog, only a penalty change recomputes at once. Start and finish are
            // recomputed when they are left, in OlderTimeExit.
            if (!FOlder || p == edtPENALTY_TIME)
                laskeAjat(f);
        };
        // The penalty gets no enter or exit handlers: it has no FTimeOnEnter comparison and no
        // status check.
        if (p == edtPENALTY_TIME)
            continue;
        // The time shown on entry is what OlderTimeExit compares against, so a time passed through
        // unchanged causes no recomputation.
        p->OnEnter = [this, p](TComponent*) { FTimeOnEnter = PickerTime(p); };
        p->OnExit = [this, p, f](TComponent*) {
            if (FOlder) {
                OlderTimeExit(p, f);
                return;
            }
            // A time typed and left was counted by the change the picker
            // raised as it took the time.
            tarkastaAjat();
        };
    }
}

void TformResultsClass2::BuildPunchesGroup(TWinControl* page)
{
    // punches
    auto* grpPunches =
        MakeCaptionBox(this, page, QStringLiteral("grpPunches"), QStringLiteral("Leimaukset"), 505, 348, 490, 278);
    TFcToolbar* punchBar = progbars::MakeDialogToolbar(this, grpPunches, "", 10, 17, 90, 25);
    btnValidate = progbars::AddDialogButton(this, punchBar, actValidatePunches, 90, QStringLiteral("Tarkasta"));
    // The punches grid shows dsPunchesFD, which haeLeimaukset closes and reopens with the run's
    // RESULTS_CLASS_ALL_ID.
    rdbgrdPunches = new TrDBGrid(this);
    rdbgrdPunches->SetParent(grpPunches);
    rdbgrdPunches->SetBounds(10, 48, 470, 220);
    rdbgrdPunches->SetOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    rdbgrdPunches->SetDataSource(DataModule1 ? DataModule1->dsPunchesFD : nullptr);
    for (auto [field, title, width] :
         {std::tuple{"CONTROL_NUMBER", "Rasti", 50}, std::tuple{"CONTROL_CODE", "Koodi", 55},
          std::tuple{"PUNCHED_CODE", "Leimauskoodi", 90}, std::tuple{"LEG_TIME_SEC_TXT", "Rastiväli", 80},
          std::tuple{"TIME_SEC_TXT", "Kokonaisaika", 90}, std::tuple{"TIME_SEC", "Sekunnit", 70}}) {
        TColumn* c = rdbgrdPunches->Columns()->Add();
        c->SetFieldName(QString::fromLatin1(field));
        c->Title()->SetCaption(QString::fromUtf8(title));
        c->SetWidth(width);
    }
    // The colour comes from the punches query's current row. clNone leaves the grid's own colours.
    rdbgrdPunches->OnDrawColumnCell = [this](TComponent*, const TRect& Rect, int DataCol, TColumn* Column,
                                             TGridDrawState State) {
        const TColor colour = PunchRowColour(DataModule1->fbQueryPunchesFD);
        if (colour != clNone) {
            rdbgrdPunches->Canvas()->Brush()->SetColor(colour);
            rdbgrdPunches->Canvas()->Font()->SetColor(clBlack);
        }
        rdbgrdPunches->DefaultDrawColumnCell(Rect, DataCol, Column, State);
    };
    // A punch row explains itself: the database writes the row's hint (the
    // older window's punches carry none).
    if (!FOlder) {
        rdbgrdPunches->SetShowHint(true);
        rdbgrdPunches->OnGetHintStringEx = [](TComponent*, TColumn*, bool TitleRow, bool FooterRow, const TStringList& FieldValues,
                                              const QString&, QString& HintString) {
            if (!TitleRow && !FooterRow)
                HintString = FieldValues.Values(QStringLiteral("ROW_HINT"));
        };
    }
}

// The buttons below the page and the keys of the whole window.
void TformResultsClass2::BuildButtons()
{
    btnOK = new TButton(this);
    btnOK->SetParent(this);
    btnOK->SetCaption(QStringLiteral("OK"));
    btnOK->SetBounds(735, 680, 85, 28);
    // Each button only forwards to its handler, so what OK, Peruuta and Maastoon do lives in those
    // methods.
    btnOK->OnClick = [this](TComponent* S) { btnOKClick(S); };
    btnCancel = new TButton(this);
    btnCancel->SetParent(this);
    btnCancel->SetCaption(QStringLiteral("Peruuta"));
    btnCancel->SetBounds(825, 680, 85, 28);
    btnCancel->OnClick = [this](TComponent* S) { cancelClick(S); };
    btnToForest = new TButton(this);
    btnToForest->SetParent(this);
    btnToForest->SetCaption(QStringLiteral("Maastoon"));
    btnToForest->SetBounds(915, 680, 85, 28);
    btnToForest->OnClick = [this](TComponent* S) { btnToForestClick(S); };
    // Ctrl+Tab and Alt+Tab are left alone. Plain Tab moves forward and Shift+Tab moves back.
    OnKeyDown = [this](TComponent*, Word& Key, TShiftState Shift) {
        // Tab and Shift+Tab walk the window's controls in their order; a
        // self-painted control (the framed check boxes) would keep the key.
        if (Key == VK_TAB && !(Shift & (ssCtrl | ssAlt))) {
            // Setting the key to 0 keeps the focused control from handling the Tab itself after
            // the form has moved focus.
            Key = 0;
            FocusNextControl(!(Shift & ssShift));
        }
    };
    // Key presses and key releases of the whole window go to FormKeyPress and FormKeyUp.
    OnKeyPress = [this](TComponent* S, QChar& Key) { FormKeyPress(S, Key); };
    OnKeyUp = [this](TComponent* S, Word& Key, TShiftState Shift) { FormKeyUp(S, Key, Shift); };
}


// The controls a test or a saved layout refers to go by their field names.
void TformResultsClass2::NameControls()
{
    // Every name matches its member's name, so a layout or test can look up the same name as in
    // code.
    const std::pair<TComponent*, const char*> named[] = {
        {mmoChipString, "mmoChipString"}, {edtChip1, "edtChip1"}, {chkNoChip, "chkNoChip"},
        {chkRentedChip, "chkRentedChip"}, {edtSearchPersons, "edtSearchPersons"}, {rdbgrdPersons, "rdbgrdPersons"},
        {edtPerson, "edtPerson"}, {chkOwnChip, "chkOwnChip"}, {chkPrintReceipt, "chkPrintReceipt"},
        {chkWebShow, "chkWebShow"}, {edtPhoneNumber, "edtPhoneNumber"}, {edtClassCourse, "edtClassCourse"},
        {fcdbrdgrpSTATUS, "fcdbrdgrpSTATUS"}, {edtTime, "edtTime"}, {btnValidate, "btnValidate"},
        {rdbgrdPunches, "rdbgrdPunches"}, {btnOK, "btnOK"}, {btnCancel, "btnCancel"}, {btnToForest, "btnToForest"},
        {rButton1, "rButton1"}, {edtWebShowAsked, "edtWebShowAsked"}, {edtAdditionalNotes, "edtAdditionalNotes"},
        {edtAdditionalClass, "edtAdditionalClass"}, {edtStartTime, "edtStartTime"}, {edtFINISH_TIME, "edtFINISH_TIME"},
        {edtPENALTY_TIME, "edtPENALTY_TIME"}, {edtREGISTERED_TIME, "edtREGISTERED_TIME"},
        {edtSTART_PUNC_TIME, "edtSTART_PUNC_TIME"}, {edtINSERTED, "edtINSERTED"}, {edtUPDATED, "edtUPDATED"},
        {mmoRESULT_NOTES, "mmoRESULT_NOTES"}};
    // A null entry is skipped. edtPerson, for example, is created only by BuildOlderPersonList.
    for (const auto& [component, name] : named)
        if (component)
            component->SetName(QString::fromLatin1(name));
}

// Later checks overwrite earlier ones. For example, type "R" with a null punched code counts as
// code 0 and turns salmon, and type "R" with code 31 and no leg time turns pale yellow.
TColor PunchRowColour(TDataSet* Punches)
{
    // An inactive or empty query gives clNone, so the grid draws with its own colours.
    if (!Punches->Active() || Punches->IsEmpty())
        return clNone;
    const QString type = Punches->FieldByName(QStringLiteral("PUNCH_TYPE"))->AsString();
    TField* punched = Punches->FieldByName(QStringLiteral("PUNCHED_CODE"));
    // A null punched code is read as 0, so it falls in the same case as a code of 0.
    const int code = punched->IsNull() ? 0 : punched->AsInteger();
    TColor colour = clNone;
    if (type == QLatin1String("Y"))
        colour = RGB(238, 232, 170);
    if (type == QLatin1String("R") && code == 0)
        colour = RGB(250, 128, 114);
    if (type == QLatin1String("R") && code > 0 && Punches->FieldByName(QStringLiteral("LEG_TIME_SEC_TXT"))->AsString().isEmpty())
        colour = RGB(238, 232, 170);
    if (type == QLatin1String("M") || type == QLatin1String("L") || type == QLatin1String("N"))
        colour = RGB(144, 238, 144);
    // This check runs last, so a punched code of "99" gets this colour whatever the punch type.
    if (!punched->IsNull() && punched->AsString() == QLatin1String("99"))
        colour = RGB(126, 192, 238);
    return colour;
}
