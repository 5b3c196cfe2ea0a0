/*
 * Creates the role globals of the entity mirrors and forwards each mirror's load to the data
 * module. CreateMissing folds over its pointer arguments and takes each pointee type from its
 * pointer. It allocates only for pointers still null, so a repeated call keeps the objects that
 * already exist.
 */
#include "data/vrkEntities.h"

#include "data/vrkDataModule.h"

namespace {

// Each global that is still null gets an object of its own.
template <class... T>
void CreateMissing(T*&... Globals)
{
    ((Globals ? void() : void(Globals = new T)), ...);
}

}  // namespace

void CreateEntityGlobals()
{
    // event and processedEvent are both TEvent pointers, but each gets an object of its own when
    // null.
    CreateMissing(Client, eventSeries, eventSeriesSeason, event, processedEvent, person, club, specialCc, event_class,
                  classCourse, resultsClass);
}

// Each loader fills the global of its role.
void TClient::selectDB() { DataModule1->getClientData(); }
// Only id reaches the loader; the object called on is not read, and DataModule1 must already
// exist.
void TEvent_Series::selectDB(int64_t id) { DataModule1->getEventSeriesData(id); }
void TEvent_Series_Season::selectDB(int64_t id) { DataModule1->getEventSeriesSeasonData(id); }
void TEvent::selectDB(int64_t id) { DataModule1->getEventData(id); }
void TEvent::selectProcessedDB(int64_t id) { DataModule1->getProcessedEventData(id); }
void TPerson::selectDB(int64_t id) { DataModule1->getPersonData(id); }
void TClub::selectDB(int64_t id) { DataModule1->getClubData(id); }
void TSpecialCc::selectDB(int64_t id) { DataModule1->getSpecialCcData(id); }
void TClass::selectDB(int64_t id) { DataModule1->getClassData(id); }
void TClassCourse::selectDB(int64_t id) { DataModule1->getClassCourseData(id); }
void TResultsClass::selectDB(int64_t id) { DataModule1->getResultsClassData(id); }
