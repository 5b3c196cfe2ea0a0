#pragma once
// TCourseEditorRun: what the course and control editor ("Muokkaa tietoja")
// does, apart from drawing: the processed event's courses and controls, OK in
// its two parts (the courses through the class update, which re-checks the
// course's runs in the database; the control through its dataset) and
// cancelling. The main window fills the two refresh hooks.

#include "data/vrkDataModule.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class TDataSet;

class TCourseEditorRun {
public:
    int64_t iClassId = 0;               // in: the class to position on
    bool bDataChangedCourse = false;    // out
    bool bDataChangedControl = false;   // out
    // The course rows posted since the last commit (the data module lists
    // each, by CLASS_ID and COURSE_ID, with the course columns each changed):
    // OK stores each as the row in hand.
    std::vector<TDataModule1::TPostedCourse> vPostedCourses;
    // The course grid's filter was set aside by an OK that refused a course:
    // it is put back once every course is stored, or by "Peruuta".
    bool bCourseFilterAside = false;

    TCourseEditorRun() = default;
    TCourseEditorRun(const TCourseEditorRun&) = delete;
    TCourseEditorRun& operator=(const TCourseEditorRun&) = delete;
    ~TCourseEditorRun();  // the data module lists no more posted rows here

    std::function<void()> OnRefreshTreeEvent;  // refreshMainTreeEvent
    std::function<void()> OnRefreshMainGrid;   // refreshMainGrid and the last-result group

    TDataSet& Courses() const;
    TDataSet& Controls() const;

    void Open();
    void EditCourse();
    void EditControl();
    bool Ok();      // true when the window closes
    // The last OK was refused in its control part (else in its course part):
    // the refused row's page is shown.
    bool bControlRefused = false;
    bool Cancel();  // true when the window closes
    // Closing with a pending course or control edit asks for each; true lets
    // the window close.
    bool CloseQuery();
    // Drops pending edits; true when there was one.
    bool DropPending();

private:
    // A shared course column's value for all the course's rows: the latest
    // change posted on any of them (Post, its number), else what OK stored.
    struct TCourseValue {
        unsigned Post = 0;
        QVariant Value;
        bool Given = false;
    };
    using TCourseValues = std::array<TCourseValue, TDataModule1::kSharedCourseColumnCount>;
    // What OK stored of each course since the data was last read, for its
    // classes' rows still to store (after a refusal part-way).
    std::map<int64_t, TCourseValues> FCourseStored;

    bool NameGiven();
    bool StoreCourse();
    void PostCourse();
    static bool Refused(const class Exception& E);
    bool SaveCourses();
    void SaveControl();
    void ShowData();
    void ShowCourses(const QVariant& ClassId);
};
