#pragma once
// The entity mirrors: one object per role holding one row of a central table
// (this computer's client row, the selected series, season and event, the
// event being processed, and the person, club, rented card, class,
// class-course and run in hand). selectDB fills the role's global through the
// data module's loader; only the client row is ever written back.
//
// Each mirror's fields are listed once, in its table in
// data/vrkEntityFields.def: the field's type, its name, its column and how it
// is read, and its empty value (what a null of an optional column and a
// missing row give; {} is the type's own). The class gets a property name() /
// Setname(v) per field, and the loader reads, empties and writes back the
// fields from the same table (EachField).

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateUtils.h"

#include <QString>
#include <cstdint>

// How a field is read.
namespace vrkField {
// A column of the row the database always fills: a null fails the load.
struct Req {};
// A column of the row the database may leave null.
struct Opt {};
// Not read with the row (it keeps its value); written back with it.
struct Written {};
// Not read with the row (it keeps its value); an output of the procedure
// that counts the row's figures.
struct Counted {};

// One field of the mirror E: its column, its property and its empty value.
template <class E, class T, class R>
struct TField {
    using Rule = R;
    using Type = T;
    const char* Column;
    void (E::*Set)(const T&);
    const T& (E::*Get)() const;
    T Empty;
};
}  // namespace vrkField

// A value "F" + name behind a read-write property name() / Setname(v).
#define VRK_PROPERTY(Type, Name)                              \
public:                                                       \
    const Type& Name() const { return F##Name; }              \
    void Set##Name(const Type& v) { F##Name = v; }            \
                                                              \
private:                                                      \
    Type F##Name{};

#define VRK_FIELD_PROPERTY(Type, Name, Column, Rule, Empty) VRK_PROPERTY(Type, Name)
#define VRK_FIELD_VISIT(Type, Name, Column, Rule, Empty) \
    Visit(vrkField::TField<Self, Type, vrkField::Rule>{#Column, &Self::Set##Name, &Self::Name, Empty});

// The properties of a table of fields, and EachField, which hands each field
// (a vrkField::TField) to Visit in the table's order.
#define VRK_FIELDS(Class, Table)                 \
    Table(VRK_FIELD_PROPERTY)                    \
public:                                          \
    template <class V>                           \
    static void EachField(V&& Visit)             \
    {                                            \
        using Self = Class;                      \
        Table(VRK_FIELD_VISIT)                   \
    }

#include "data/vrkEntityFields.def"

// ---- the mirrors ----

class TClient {
public:
    // Loads the active client row (IN_USE "K") into Client.
    void selectDB();
    // Writes Client back to the database through E_CLIENT.UPDATE_CLIENT.
    void updateDB();
    VRK_FIELDS(TClient, VRK_CLIENT_FIELDS)
};

class TEvent_Series {
public:
    void selectDB(int64_t id);
    VRK_FIELDS(TEvent_Series, VRK_EVENT_SERIES_FIELDS)
};

class TEvent_Series_Season {
public:
    void selectDB(int64_t id);
    VRK_FIELDS(TEvent_Series_Season, VRK_EVENT_SERIES_SEASON_FIELDS)
};

class TEvent {
public:
    // Loads the row and the counters into event.
    void selectDB(int64_t id);
    // Loads the row and the counters into processedEvent.
    void selectProcessedDB(int64_t id);
    VRK_FIELDS(TEvent, VRK_EVENT_FIELDS)
};

class TPerson {
public:
    void selectDB(int64_t id);
    VRK_FIELDS(TPerson, VRK_PERSON_FIELDS)
};

class TClub {
public:
    void selectDB(int64_t id);
    VRK_FIELDS(TClub, VRK_CLUB_FIELDS)
};

class TSpecialCc {
public:
    void selectDB(int64_t id);
    VRK_FIELDS(TSpecialCc, VRK_SPECIAL_CC_FIELDS)
};

class TClass {
public:
    void selectDB(int64_t id);
    VRK_FIELDS(TClass, VRK_CLASS_FIELDS)
};

class TClassCourse {
public:
    void selectDB(int64_t id);
    VRK_FIELDS(TClassCourse, VRK_CLASS_COURSE_FIELDS)
};

class TResultsClass {
public:
    void selectDB(int64_t id);
    VRK_FIELDS(TResultsClass, VRK_RESULTS_CLASS_FIELDS)
};

#undef VRK_FIELDS
#undef VRK_FIELD_VISIT
#undef VRK_FIELD_PROPERTY
#undef VRK_PROPERTY

// The role globals; created together when the main window is first shown
// (CreateEntityGlobals) and never freed. processedEvent starts as an object
// of its own and is made to refer to event when processing starts.
inline TClient* Client = nullptr;
inline TEvent_Series* eventSeries = nullptr;
inline TEvent_Series_Season* eventSeriesSeason = nullptr;
inline TEvent* event = nullptr;
inline TEvent* processedEvent = nullptr;
inline TPerson* person = nullptr;
inline TClub* club = nullptr;
inline TSpecialCc* specialCc = nullptr;
inline TClass* event_class = nullptr;
inline TClassCourse* classCourse = nullptr;
inline TResultsClass* resultsClass = nullptr;

// Creates the globals that do not exist yet.
void CreateEntityGlobals();
