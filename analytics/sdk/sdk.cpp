/*
 * Keeps one process-wide analytics client behind a shared mutex and turns each public call into
 * one JSON record for its RecordStore. Events and profile updates take the lock shared and all go
 * through SdkState::AddEvent, which checks the input, merges super properties for track types,
 * lifts $time and $project out of the properties and assembles the record. Init must come first:
 * before it, or after Shutdown, calls return false or do nothing. Flushes copy the store pointer
 * out under the lock and upload without holding it.
 */
#include "analytics/sdk/sdk.h"

#include <ctime>
#include <mutex>
#include <shared_mutex>

#include "analytics/sdk/property_checks.h"
#include "analytics/sdk/record_store.h"
#include "analytics/sdk/track_id.h"

namespace usage_analytics {

namespace {

using utils::ObjectNode;
using utils::ValueKind;
using utils::ValueNode;

// Sent both as super properties on track records and inside every record's lib object.
const char kLibName[] = "cpp";
const char kLibVersion[] = "0.9";
// Property key under which the two consumption setters write a double.
const char kConsumptionKey[] = "qm_consumption";

// The set every instance starts with and that ClearSuperProperties returns to.
PropertiesNode PresetSuperProperties() {
    PropertiesNode properties;
    properties.SetString("$lib", kLibName);
    properties.SetString("$lib_version", kLibVersion);
    return properties;
}

ObjectNode LibObject() {
    ObjectNode lib;
    lib.Set("$lib", ValueNode::String(kLibName));
    lib.Set("$lib_version", ValueNode::String(kLibVersion));
    lib.Set("$lib_method", ValueNode::String("code"));
    return lib;
}

// The one instance: identity, super properties and where records go.
class SdkState {
public:
    // The track id generator is seeded with the wall-clock seconds cut to 32 bits; the staging
    // path and server URL go only to the store.
    SdkState(const std::string& stagingFilePath, const std::string& serverUrl, const std::string& distinctId,
             bool isLoginId)
        : superProperties(PresetSuperProperties()),
          distinctId(distinctId),
          isLoginId(isLoginId),
          store(std::make_shared<RecordStore>(serverUrl, stagingFilePath)),
          trackIds(static_cast<uint32_t>(std::time(nullptr))) {}

    bool AddEvent(const std::string& type, const std::string& eventName, const PropertiesNode& properties,
                  const std::string& recordDistinctId, const std::string& previousId);

    PropertiesNode superProperties;
    std::string distinctId;
    // When set, every record this instance builds carries $is_login_id true, profile records
    // included.
    bool isLoginId;
    // Shared with uploads in progress, which run without the instance lock.
    std::shared_ptr<RecordStore> store;
    TrackIdGenerator trackIds;
};

// Returns false only when a check rejects the input; otherwise the record goes to the store, whose
// own length limit may still drop it without the caller knowing.
bool SdkState::AddEvent(const std::string& type, const std::string& eventName, const PropertiesNode& properties,
                        const std::string& recordDistinctId, const std::string& previousId) {
    if (!properties.Check()) return false;
    // Only "track" has its event name checked: the signup name is fixed by Login and profile types
    // have none.
    if (type == "track" && !CheckKeyName("Event Name", eventName)) return false;
    if (type == "track_signup" && !CheckId("Original ID", previousId)) return false;

    PropertiesNode merged;
    // Matches "track" and "track_signup" but none of the profile types, so profile records never
    // carry super properties.
    if (type.find("track") != std::string::npos) merged.Merge(superProperties);
    merged.Merge(properties);

    // The caller's set was checked; super properties were not, so kinds are checked again.
    const int64_t now = CurrentTimeMilliseconds();
    int64_t time = now;
    // A $time of any kind is removed; only a DateTime replaces the clock, e.g. 12 seconds and 345
    // milliseconds give time 12345.
    if (const ValueNode* given = merged.Find("$time")) {
        if (given->Kind() == ValueKind::DateTime) {
            time = given->AsDateTime().seconds * 1000 + given->AsDateTime().milliseconds;
        }
        merged.Remove("$time");
    }
    std::string project;
    // $project leaves the properties whatever its kind; only a non-empty string becomes the
    // top-level project field.
    if (const ValueNode* given = merged.Find("$project")) {
        if (given->Kind() == ValueKind::String) project = given->AsString();
        merged.Remove("$project");
    }
    if (isLoginId) merged.SetBool("$is_login_id", true);

    ObjectNode record;
    record.Set("type", ValueNode::String(type));
    record.Set("time", ValueNode::Int(time));
    record.Set("distinct_id", ValueNode::String(recordDistinctId));
    record.SetObject("properties", merged);
    record.SetObject("lib", LibObject());
    // Given the clock reading even when $time overrode the record's time.
    record.Set("_track_id", ValueNode::Int(trackIds.Next(now)));
    if (!project.empty()) record.Set("project", ValueNode::String(project));
    // Profile records get no event field; only signup records name the previous identity.
    if (type == "track" || type == "track_signup") record.Set("event", ValueNode::String(eventName));
    if (type == "track_signup") record.Set("original_id", ValueNode::String(previousId));

    store->Add(record);
    return true;
}

// Events share the lock; Init, Shutdown and identity or super property changes take it
// alone, so they never race an event being built. Uploads hold no part of it: a writer
// waiting behind a slow request would hold up every event behind it.
struct ProcessState {
    std::shared_mutex lock;
    std::unique_ptr<SdkState> instance;
};

// Never destroyed: the client may be shut down from another static object's destructor,
// and the linker decides whether that runs before or after ours would.
ProcessState& Process() {
    static auto* const state = new ProcessState;
    return *state;
}

// Copies the pointer out under the shared lock, so an upload runs with no lock held and keeps the
// store alive even if Shutdown releases the instance meanwhile.
std::shared_ptr<RecordStore> CurrentStore() {
    ProcessState& process = Process();
    const std::shared_lock lock(process.lock);
    return process.instance ? process.instance->store : nullptr;
}

// Profile records use the current distinct id and no event name; false when uninitialised or when
// the properties fail Check.
bool AddProfileEvent(const std::string& type, const PropertiesNode& properties) {
    ProcessState& process = Process();
    const std::shared_lock lock(process.lock);
    return process.instance && process.instance->AddEvent(type, "", properties, process.instance->distinctId, "");
}

// Builds a one-key property set with the given setter and sends it as a profile record of the
// given type.
template <typename Fill>
bool AddOneValueProfileEvent(const std::string& type, Fill fill) {
    PropertiesNode properties;
    fill(properties);
    return AddProfileEvent(type, properties);
}

}  // namespace

// The id is checked before any lock; a second Init on a live instance changes nothing, ignores its
// arguments and still returns true.
bool Sdk::Init(const std::string& stagingFilePath, const std::string& serverUrl, const std::string& distinctId,
               bool isLoginId) {
    if (!CheckId("Distinct ID", distinctId)) return false;
    ProcessState& process = Process();
    const std::unique_lock lock(process.lock);
    if (!process.instance) {
        process.instance = std::make_unique<SdkState>(stagingFilePath, serverUrl, distinctId, isLoginId);
    }
    return true;
}

void Sdk::Shutdown() {
    std::unique_ptr<SdkState> closing;
    {
        ProcessState& process = Process();
        const std::unique_lock lock(process.lock);
        // Moving the instance out makes every later call see none, so events from here on return
        // false.
        closing = std::move(process.instance);
    }
    // Outside the lock: Close waits for an upload in progress to end.
    if (closing) closing->store->Close();
}

bool Sdk::IsInitialized() {
    ProcessState& process = Process();
    const std::shared_lock lock(process.lock);
    return process.instance != nullptr;
}

bool Sdk::Track(const std::string& eventName, const PropertiesNode& properties) {
    ProcessState& process = Process();
    const std::shared_lock lock(process.lock);
    return process.instance && process.instance->AddEvent("track", eventName, properties, process.instance->distinctId, "");
}

// $ios_install_source is set empty before the caller's properties are merged in, so the key is
// present even when the caller leaves it out.
bool Sdk::TrackActivity(const PropertiesNode& properties) {
    PropertiesNode activity;
    activity.SetString("$ios_install_source", "");
    activity.Merge(properties);
    return Track("QmEventActivity", activity);
}

// With an empty set, the record's properties are the super properties plus $is_login_id when set.
bool Sdk::TrackLaunch() { return Track("QmEventLaunch", PropertiesNode()); }

bool Sdk::Login(const std::string& loginId) {
    // An empty or oversized login id would leave every later record without a usable identity.
    if (!CheckId("Distinct ID", loginId)) return false;
    ProcessState& process = Process();
    // Exclusive: the signup record and the identity switch happen with no event built in between.
    const std::unique_lock lock(process.lock);
    SdkState* instance = process.instance.get();
    if (!instance) return false;
    // The record already names the new id as distinct_id and the old one as original_id.
    const bool recorded = instance->AddEvent("track_signup", "$SignUp", PropertiesNode(), loginId,
                                             instance->distinctId);
    // The switch happens even when the signup record was rejected.
    instance->distinctId = loginId;
    instance->isLoginId = true;
    return recorded;
}

bool Sdk::ProfileSet(const PropertiesNode& properties) { return AddProfileEvent("profile_set", properties); }

bool Sdk::ProfileSet(const std::string& key, const std::string& value) {
    return AddOneValueProfileEvent("profile_set", [&](PropertiesNode& p) { p.SetString(key, value); });
}

bool Sdk::ProfileSet(const std::string& key, int32_t value) {
    return AddOneValueProfileEvent("profile_set", [&](PropertiesNode& p) { p.SetNumber(key, value); });
}

bool Sdk::ProfileSetOnce(const PropertiesNode& properties) {
    return AddProfileEvent("profile_set_once", properties);
}

bool Sdk::ProfileSetOnce(const std::string& key, const std::string& value) {
    return AddOneValueProfileEvent("profile_set_once", [&](PropertiesNode& p) { p.SetString(key, value); });
}

bool Sdk::ProfileSetOnce(const std::string& key, int32_t value) {
    return AddOneValueProfileEvent("profile_set_once", [&](PropertiesNode& p) { p.SetNumber(key, value); });
}

bool Sdk::ProfileIncrement(const PropertiesNode& properties) {
    return AddProfileEvent("profile_increment", properties);
}

bool Sdk::ProfileIncrement(const std::string& key, int32_t value) {
    return AddOneValueProfileEvent("profile_increment", [&](PropertiesNode& p) { p.SetNumber(key, value); });
}

// The value is sent as a one-element list.
bool Sdk::ProfileAppend(const std::string& key, const std::string& value) {
    return AddOneValueProfileEvent("profile_append", [&](PropertiesNode& p) { p.SetList(key, {value}); });
}

// Written under kConsumptionKey as a double, unlike the int32_t setters.
bool Sdk::ProfileSetConsumption(double value) {
    return AddOneValueProfileEvent("profile_set", [&](PropertiesNode& p) { p.SetNumber(kConsumptionKey, value); });
}

bool Sdk::ProfileSetOnceConsumption(double value) {
    return AddOneValueProfileEvent("profile_set_once",
                                   [&](PropertiesNode& p) { p.SetNumber(kConsumptionKey, value); });
}

// Takes effect for records built after the exclusive lock is released; does nothing before Init.
void Sdk::RegisterSuperProperties(const PropertiesNode& properties) {
    ProcessState& process = Process();
    const std::unique_lock lock(process.lock);
    if (process.instance) process.instance->superProperties.Merge(properties);
}

// Drops every registered key but keeps $lib and $lib_version.
void Sdk::ClearSuperProperties() {
    ProcessState& process = Process();
    const std::unique_lock lock(process.lock);
    if (process.instance) process.instance->superProperties = PresetSuperProperties();
}

// One batch at most; true when nothing is queued, false with no instance, on a failed upload or
// after the store closed.
bool Sdk::FlushBatch() {
    const std::shared_ptr<RecordStore> store = CurrentStore();
    return store && store->FlushBatch();
}

// Runs batches until the queue is empty or one fails.
bool Sdk::FlushAll() {
    const std::shared_ptr<RecordStore> store = CurrentStore();
    return store && store->FlushAll();
}

}  // namespace usage_analytics
