#pragma once
// The analytics settings file: where it is, the anonymous and logged-in identities it
// keeps between runs, and the install record. Texts and paths are ANSI, as the
// private-profile functions take them.
#include <string>

#include "analytics/tracker/tracker_context.h"

namespace quillmark::usage {

// Fills dataDirectory and settingsFilePath and creates the directory. A "Set.ini" in
// exeFolder (section "Install", key "QMUsageAnalyticsIni") names the settings file;
// otherwise it goes to <local application data>\QMLocal\<app name>\. False when the
// directory cannot be created.
bool ResolveFiles(TrackerContext& context, const std::string& appName, const std::string& exeFolder);
// The same, with the running executable's folder.
bool ResolveFiles(TrackerContext& context, const std::string& appName);

// Reads the "Base" section; a file without a distinct id gets a new one at once.
void LoadIdentity(TrackerContext& context);
// Ids belong to one collection URL: under another one the user is logged out and the
// machine reports under its first anonymous id again.
void ReconcileServerUrl(TrackerContext& context, const std::string& serverUrl);
void WriteIdentity(const TrackerContext& context);
void WriteInstallRecord(const TrackerContext& context, const std::string& appName, const std::string& appVersion,
                        const std::string& appStore);

// An upper-case GUID without braces ("8-4-4-4-12"), or a random id of the same shape
// when no GUID can be had.
std::string NewDistinctId();

}  // namespace quillmark::usage
