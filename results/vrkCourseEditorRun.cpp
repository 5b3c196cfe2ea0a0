// The course and control editor's logic.

#include "results/vrkCourseEditorRun.h"
#include "results/EditorPattern.h"
#include "core/vrkResultsClass2Util.h"

#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "data/vrkDataModule.h"
#include "platform/database/FbConnection.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"
#include "resources/StartDeskTexts.h"

namespace st = txt::startdesk;

namespace {
QString L(const char* s) { return QString::fromLatin1(s); }
TDataModule1& M() { return *DataModule1; }
bool Pending(TDataSet& D) { return D.State() == dsEdit || D.State() == dsInsert; }
}  // namespace

TCourseEditorRun::~TCourseEditorRun()
{
    if (DataModule1 && DataModule1->CourseEditor.postedCourses == &vPostedCourses)
        DataModule1->CourseEditor.postedCourses = nullptr;
}

TDataSet& TCourseEditorRun::Courses() const { return *M().fbQueryCourseFD; }
TDataSet& TCourseEditorRun::Controls() const { return *M().fbQueryControlFD; }

void TCourseEditorRun::ShowData()
{
    ShowCourses(QVariant::fromValue<qlonglong>(iClassId));
    TFbQuery& controls = *M().fbQueryControlFD;
    const QVariant control = controls.Active() && !controls.IsEmpty() ? controls.FieldByName(L("CONTROL_ID"))->RawValue() : QVariant();
    controls.Close();
    controls.ParamByName(L("EVENT_ID")).SetAsLargeInt(ProgramState()->nCurrentProcessedEvent);
    controls.Open();
    if (control.isValid())
        controls.Locate(L("CONTROL_ID"), control);
}

// The courses as the database holds them, on the row of the class given.
// What OK stored before a refusal was kept for the rows still to store; read
// again, every row holds it.
void TCourseEditorRun::ShowCourses(const QVariant& ClassId)
{
    FCourseStored.clear();
    TFbQuery& courses = *M().fbQueryCourseFD;
    courses.Close();
    courses.ParamByName(L("EVENT_ID")).SetAsLargeInt(ProgramState()->nCurrentProcessedEvent);
    courses.Open();
    if (ClassId.toLongLong() > 0)
        courses.Locate(L("CLASS_ID"), ClassId);
}

void TCourseEditorRun::Open()
{
    M().CourseEditor.bDataChangedCourse = &bDataChangedCourse;
    M().CourseEditor.bDataChangedControl = &bDataChangedControl;
    M().CourseEditor.postedCourses = &vPostedCourses;
    ShowData();
    bDataChangedCourse = bDataChangedControl = false;
    vPostedCourses.clear();
}

void TCourseEditorRun::EditCourse()
{
    if (Courses().State() == dsBrowse && !Courses().IsEmpty())
        Courses().Edit();
}

void TCourseEditorRun::EditControl()
{
    if (Controls().State() == dsBrowse && !Controls().IsEmpty())
        Controls().Edit();
}

bool TCourseEditorRun::NameGiven()
{
    if (!Courses().FieldByName(L("CLASS_NAME"))->AsString().trimmed().isEmpty())
        return true;
    ErrorBox(st::RequiredField + L(" \"") + QStringLiteral("Radan nimi") + L("\""));
    return false;
}

// The row in edit through the class update, then posted and committed; false
// when the database refused it.
bool TCourseEditorRun::StoreCourse()
{
    TDataSet& c = Courses();
    auto text = [&](const char* f) { return c.FieldByName(L(f))->AsString(); };
    // A bad controls string is the class update's refusal like any other.
    QString message;
    M().updateClass(text("CLASS_NAME"), text("FEE"), text("CALC_SCORING"), text("MASS_START_TIME"), text("CONTROLS_STRING"),
                    text("COURSE_LENGTH"), text("CLIMB"), text("NOTES"), text("FINISH_CODE"),
                    c.FieldByName(L("CLASS_ID"))->AsLargeInt(), c.FieldByName(L("COURSE_ID"))->AsLargeInt(),
                    text("ACTIVE_CLASS") == L("K") ? L("K") : L("E"), message);
    // Kept unposted and open (not posted and closed): posting would show the
    // stored course again and lose what the operator typed.
    if (!message.isEmpty()) {
        ErrorBox(st::CourseUpdateFailed + L(" ") + message);
        return false;
    }
    c.FieldByName(L("UPDATED"))->SetAsDateTime(Now());
    c.FieldByName(L("DO_SYNC"))->SetAsString(L("K"));
    PostCourse();
    M().fbTrCourseFD->Commit();
    bDataChangedCourse = true;
    return true;
}

void TCourseEditorRun::PostCourse() { EditorPost(Courses(), st::CoursePostRefused, L("CLASS_NAME")); }

// The row in hand and every row posted since the last commit by moving to
// another row: the class values of a posted row reach the database only
// through the class update, as the row in hand's do. A row refused (an empty
// name, the database's refusal) is the current row again, in its edit, and
// the rows after it wait for the next OK.
bool TCourseEditorRun::SaveCourses()
{
    TDataSet& c = Courses();
    if (Pending(c) && !NameGiven())
        return false;
    if (vPostedCourses.empty()) {
        if (!Pending(c))
            return true;
        if (!StoreCourse())
            return false;
        // (the courses only: a control being edited is stored after them)
        ShowCourses(QVariant::fromValue<qlonglong>(iClassId));
        return true;
    }
    // The row in hand joins the posted rows, last.
    if (Pending(c))
        PostCourse();
    // A posted row that the grid's filter hides meanwhile is stored all the
    // same: the filter is set aside while the rows are stored and put back
    // once all are stored. A row refused stays in sight, in its edit (putting
    // the filter back would post it and hide it). A row not found at all is
    // never replaced by the row in hand.
    struct TFilterBack {
        TDataSet& Set;
        const bool Was;
        bool& Aside;
        bool Stored = false;
        ~TFilterBack()
        {
            try {
                if (!Was)
                    return;
                if (!Stored && !Set.Filtered()) {
                    Aside = true;
                    return;
                }
                Aside = false;
                if (!Set.Filtered())
                    Set.SetFiltered(true);
            } catch (...) {
            }
        }
    } filterBack{c, c.Filtered() || bCourseFilterAside, bCourseFilterAside};
    auto toRow = [&](const TDataModule1::TPostedCourse& Row) {
        const QVariantList key{QVariant::fromValue<qlonglong>(Row.ClassId), QVariant::fromValue<qlonglong>(Row.CourseId)};
        if (c.Locate(L("CLASS_ID;COURSE_ID"), key))
            return;
        if (c.Filtered()) {
            c.SetFiltered(false);
            if (c.Locate(L("CLASS_ID;COURSE_ID"), key))
                return;
        }
        throw Exception(QStringLiteral("Tallennettavaa rataa ei löytynyt (luokka %1).").arg(Row.ClassId));
    };
    auto shared = [&](size_t i) { return c.FieldByName(L(TDataModule1::kSharedCourseColumns[i])); };
    // A course serving several classes has a row of its own for each, and
    // each row holds the course columns as they were when it was read: a
    // course column is stored as last changed on any of the course's rows,
    // so another class's row left as it was never undoes the change.
    std::map<int64_t, TCourseValues> courses = FCourseStored;
    for (const auto& row : vPostedCourses) {
        toRow(row);
        if (!NameGiven()) {
            c.Edit();
            return false;
        }
        TCourseValues& course = courses[row.CourseId];
        for (size_t i = 0; i < course.size(); ++i)
            if (row.Changed[i] > course[i].Post)
                course[i] = {row.Changed[i], shared(i)->RawValue(), true};
    }
    // The rows' course columns are taken out of the editor's transaction and
    // posted again after their class update: it compares with what is stored
    // (whether the runs are judged again), and it would wait for the rows
    // that transaction holds. The dataset keeps the values posted.
    if (M().fbTrCourseFD->Active())
        M().fbTrCourseFD->Rollback();
    while (!vPostedCourses.empty()) {
        toRow(vPostedCourses.front());
        c.Edit();
        TCourseValues& course = courses[vPostedCourses.front().CourseId];
        for (size_t i = 0; i < course.size(); ++i)
            if (course[i].Given)
                shared(i)->SetRawValue(course[i].Value);
        if (!StoreCourse())
            return false;
        // the course as stored now, for its rows still to store
        for (size_t i = 0; i < course.size(); ++i)
            course[i] = {course[i].Post, shared(i)->RawValue(), true};
        FCourseStored[vPostedCourses.front().CourseId] = course;
        vPostedCourses.erase(vPostedCourses.begin());
    }
    filterBack.Stored = true;
    ShowCourses(QVariant::fromValue<qlonglong>(iClassId));
    return true;
}

void TCourseEditorRun::SaveControl()
{
    TDataSet& c = Controls();
    c.FieldByName(L("UPDATED"))->SetAsDateTime(Now());
    c.FieldByName(L("DO_SYNC"))->SetAsString(L("K"));
    EditorPost(c, st::ControlPostRefused, L("CONTROL_CODE"));
    M().fbTrControlFD->Commit();
    ShowData();
    bDataChangedControl = true;
}

// A part the database refuses ends OK there with the editor open: the row
// refused stays in its edit (named in an error box as it was refused), and
// what the part had posted before waits, uncommitted, for the next OK or
// "Peruuta". Closing would lose the row in hand and leave the rows posted
// before it to whatever next commits or rolls back the transaction. The
// part's flag keeps telling what was stored or posted, as after a refused
// class update: the caller refreshes after "Peruuta" too.
bool TCourseEditorRun::Refused(const Exception& E)
{
    if (!dynamic_cast<const EAbort*>(&E)) {
        do_message(false, E.Message(), MSG_ERROR);
        ErrorBox(E.Message());
    }
    return false;
}

bool TCourseEditorRun::Ok()
{
    bControlRefused = false;
    try {
        if (!SaveCourses())
            return false;
        if (M().fbTrCourseFD->Active())
            M().fbTrCourseFD->Commit();
        if (OnRefreshTreeEvent)
            OnRefreshTreeEvent();
    } catch (const Exception& E) {
        return Refused(E);
    }
    try {
        if (Pending(Controls()))
            SaveControl();
        if (M().fbTrControlFD->Active())
            M().fbTrControlFD->Commit();
    } catch (const Exception& E) {
        bControlRefused = true;
        return Refused(E);
    }
    if ((bDataChangedCourse || bDataChangedControl) && OnRefreshMainGrid) {
        THourGlassCursor hourglass;
        OnRefreshMainGrid();
    }
    return true;
}

bool TCourseEditorRun::Cancel()
{
    bool close = true;
    const struct {
        bool* Flag;
        TDataSet* Set;
        TFbTransaction* Transaction;
        const QString* Question;
        std::vector<TDataModule1::TPostedCourse>* Posted;
    } parts[] = {{&bDataChangedCourse, &Courses(), M().fbTrCourseFD, &st::CourseDiscard, &vPostedCourses},
                 {&bDataChangedControl, &Controls(), M().fbTrControlFD, &st::ControlDiscard, nullptr}};
    for (const auto& p : parts) {
        if (!*p.Flag && !Pending(*p.Set))
            continue;
        if (MessageBox(*p.Question, st::EditorCaption, MB_YESCANCEL | MB_ICONQUESTION) == IDCANCEL) {
            close = false;
            continue;
        }
        // A part rolled back keeps its flag: the caller refreshes from what
        // the database holds again. A part whose rollback fails has nothing
        // left to refresh from: the database ended the transaction with
        // whatever it still held. Either way no posted row is left for OK.
        if (p.Posted)
            p.Posted->clear();
        try {
            const QVariant classId = p.Posted && !p.Set->IsEmpty() ? p.Set->FieldByName(L("CLASS_ID"))->RawValue() : QVariant();
            if (Pending(*p.Set))
                p.Set->Cancel();
            if (p.Transaction->Active())
                p.Transaction->Rollback();
            // The grid's filter, set aside by an OK that refused a course, is
            // put back as OK puts it back, the refused edit dropped first.
            if (p.Posted && bCourseFilterAside) {
                bCourseFilterAside = false;
                if (!p.Set->Filtered())
                    p.Set->SetFiltered(true);
            }
            // The rows still hold what was posted and rolled back, and the
            // rows of a course an earlier OK stored still hold it as read:
            // should the editor stay open (the controls kept), a row edited
            // again would store those values over the stored course.
            if (p.Posted)
                ShowCourses(classId);
        } catch (const Exception& E) {
            do_message(false, E.Message(), MSG_ERROR);
            *p.Flag = false;
        }
    }
    return close;
}

bool TCourseEditorRun::CloseQuery()
{
    const std::pair<TDataSet*, const QString*> parts[] = {{&Courses(), &st::CourseDiscard},
                                                          {&Controls(), &st::ControlDiscard}};
    for (const auto& [set, question] : parts)
        if (Pending(*set) && MessageBox(*question, st::EditorCaption, MB_YESCANCEL | MB_ICONQUESTION) == IDCANCEL)
            return false;
    return true;
}

bool TCourseEditorRun::DropPending()
{
    bool dropped = false;
    for (TDataSet* set : {&Courses(), &Controls()})
        if (Pending(*set)) {
            set->Cancel();
            dropped = true;
        }
    return dropped;
}
