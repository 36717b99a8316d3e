/*
 * Checks a profile property update against a fixed table of names and sends it through the
 * matching Sdk profile call. UpdateProfile looks the name up first, so an unknown name raises
 * before its value is examined. The value's type is then checked against the operation and placed
 * in a PropertiesNode under the same name. Send passes it to ProfileSetOnce, ProfileIncrement or
 * ProfileSet, so each call sends one record with one property.
 */
#include "analytics/tracker/profile_updates.h"

#include <map>

#include "analytics/sdk/sdk.h"
#include "analytics/tracker/qm_exception.h"

namespace quillmark::usage {

namespace {

using usage_analytics::PropertiesNode;
using usage_analytics::Sdk;

enum class ProfileOp { SetOnce, Increment, Set };

const std::map<std::string, ProfileOp>& RoutingTable() {
    // The map is allocated once and never freed, so it stays valid even for calls made while
    // statics are destroyed at exit; a new property must be added here with its operation.
    static const auto* const table = new std::map<std::string, ProfileOp>{
        {"$first_visit_time", ProfileOp::SetOnce},   {"qm_first_visit_date", ProfileOp::SetOnce},
        {"$ios_install_source", ProfileOp::SetOnce}, {"qm_first_paid_date", ProfileOp::SetOnce},
        {"qm_visit_count", ProfileOp::Increment},    {"qm_paid_count", ProfileOp::Increment},
        {"qm_consumption", ProfileOp::Increment},    {"qm_label", ProfileOp::Set},
        {"qm_os", ProfileOp::Set},                   {"qm_os_version", ProfileOp::Set},
        {"qm_manufacturer", ProfileOp::Set},         {"qm_model", ProfileOp::Set},
        {"qm_app_store", ProfileOp::Set},            {"qm_app_platform", ProfileOp::Set},
        {"qm_last_app_id", ProfileOp::Set},          {"qm_last_app_version", ProfileOp::Set},
        {"qm_carrier", ProfileOp::Set},              {"qm_last_visit_date", ProfileOp::Set},
        {"aurora_pushid", ProfileOp::Set},           {"qm_user_id", ProfileOp::Set},
        {"qm_user_name", ProfileOp::Set},            {"qm_user_type", ProfileOp::Set},
        {"qm_user_nickname", ProfileOp::Set},        {"qm_user_portrait", ProfileOp::Set},
        {"qm_user_mobilephone", ProfileOp::Set},     {"qm_user_email", ProfileOp::Set},
        {"qm_user_weixin", ProfileOp::Set},          {"qm_user_qq", ProfileOp::Set},
        {"qm_user_did", ProfileOp::Set},             {"qm_user_created", ProfileOp::Set},
        {"qm_user_last_login", ProfileOp::Set},      {"qm_user_last_ip", ProfileOp::Set},
        {"qm_user_vip_level", ProfileOp::Set},       {"qm_user_vip_enddate", ProfileOp::Set},
        {"idfa", ProfileOp::Set},                    {"imei", ProfileOp::Set},
        {"android_id", ProfileOp::Set},              {"oaid", ProfileOp::Set},
        {"qm_ip", ProfileOp::Set},                   {"qm_country_code", ProfileOp::Set},
        {"qm_country", ProfileOp::Set},              {"qm_province", ProfileOp::Set},
        {"qm_city", ProfileOp::Set},                 {"qm_last_paid_date", ProfileOp::Set},
    };
    return *table;
}

[[noreturn]] void Raise(const std::string& message, int line) {
    // Every error names "updateUserProperty" as its function and carries the line passed in by the
    // caller.
    throw QmException(message, kTrackerSource, "updateUserProperty", line);
}

void Send(ProfileOp op, const PropertiesNode& properties) {
    switch (op) {
    case ProfileOp::SetOnce:
        Sdk::ProfileSetOnce(properties);
        break;
    case ProfileOp::Increment:
        Sdk::ProfileIncrement(properties);
        break;
    case ProfileOp::Set:
        Sdk::ProfileSet(properties);
        break;
    }
}

}  // namespace

void UpdateProfile(const std::string& name, const ProfileValue& value) {
    const auto route = RoutingTable().find(name);
    if (route == RoutingTable().end()) Raise("Not supported user property [" + name + "]!", __LINE__);
    const ProfileOp op = route->second;

    PropertiesNode properties;
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (op == ProfileOp::Increment) {
            // Text may be set or set once, but never accumulated.
            Raise("user property [" + name + "] is string type value, it cannot be accumulated!", __LINE__);
        }
        properties.SetString(name, *text);
    } else if (const auto* number = std::get_if<int32_t>(&value)) {
        // Whole numbers are accepted for every operation.
        properties.SetNumber(name, *number);
    } else if (const auto* amount = std::get_if<double>(&value)) {
        // The only floating value allowed is for the accumulated consumption; every other name
        // refuses it, even one routed to Set.
        if (name != "qm_consumption") Raise("Not supported user property [" + name + "]!", __LINE__);
        properties.SetNumber(name, *amount);
    } else {
        if (op == ProfileOp::Increment) Raise("user property [" + name + "] cannot be accumulated!", __LINE__);
        const int64_t milliseconds = std::get<ProfileDateTime>(value).milliseconds;
        // The time is split into whole seconds and the remaining milliseconds: 1700000000123 gives
        // 1700000000 and 123.
        properties.SetDateTime(name, milliseconds / 1000, static_cast<int32_t>(milliseconds % 1000));
    }
    // Nothing is sent when any check above raised.
    Send(op, properties);
}

}  // namespace quillmark::usage
