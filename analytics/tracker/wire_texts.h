#pragma once
// The collection service's names for the enumerations. An unknown value raises
// QmException: a value cast from an integer out of range must not reach the wire.
#include <string>

#include "analytics/tracker/qm_events.h"

namespace quillmark::usage {

const char* ToText(QmResult value);
const char* ToText(QmClickType value);
const char* ToText(QmUserType value);
const char* ToText(QmIoType value);
const char* ToText(QmCurrency value);
const char* ToText(QmPaidPlatform value);
const char* ToText(QmIapType value);
const char* ToText(QmUpdateOp value);
const char* ToText(QmUpdateResult value);
const char* ToText(QmEdition value);

// The name of an event kind in the program ("Task", "Crashed", ...); "" when unknown.
const char* KindName(QmEventKind kind);

}  // namespace quillmark::usage
