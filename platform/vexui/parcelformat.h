#pragma once
// The test asset parcel file: the file that Export writes and Import reads,
// so that assets move between projects. Text, UTF-8, one JSON object per
// line (docs/parcel.md has the whole description):
//
//   {"format":"casewright-parcel","version":1,"kind":"Build","project":"Demo",
//    "filterKey":"","created":"2026-12-21T14:00:00Z"}
//   {"rec":"asset","id":1,"parent":0,"type":"Build","name":"Build 1","props":{...}}
//   {"rec":"event","asset":3,"id":1,"parent":0,"typeCode":3,"typeName":"...",
//    "name":"...","result":1,"reason":"","description":"","start":"...",
//    "end":"...","props":[["_Vex17","a.rec"],...]}
//   {"rec":"result","asset":3,"name":"...","testCaseKey":"...","eventId":1,
//    "actual":1,"interpreted":1,"promoted":false,"time":"...","comments":""}
//   {"rec":"end","records":N}
//
// Asset ids number the parcel's own assets from 1; a parent is 0 (the
// project) or an asset written earlier. Events come in tree order, each after
// its parent, with the ids of the log they came from; a result names its
// event by that id. The "end" record counts the records between the header
// and itself, so a cut file is recognised. A reader refuses a newer version.
#include <QString>

namespace parcel {
inline constexpr const char* kFormat = "casewright-parcel";
inline constexpr int kVersion = 1;
// No line of a parcel is longer (a log event with its properties is far shorter).
inline constexpr qint64 kMaxLine = 16 * 1024 * 1024;
} // namespace parcel
