#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "LoggerProgress.h"

class CPDlgThread;
class CPlanProject;
class CPlanRoute;

// Bringing plans in from files. Imported lines become the own lines of new routes of the project;
// the new routes are appended to `routes`. A line is thinned as it is read: of its points only
// those the plan keeps of a route (PlanKeptPoints) are stored, the others never become records.
// Every import needs the open workspace project.

// One route per track of a GPX file, each named by the file's title (its name without extension),
// and a free placemark per waypoint (with its name, description and type, after the new routes),
// reporting the read on the progress as ImportTrackFileAsRoutes does. With a runner the file is
// read on the runner's worker and the lines are made on this thread between its events, so that
// the windows go on reading the plans and the runner's Cancel and a quit stop the import. False
// without a workspace project, or when the file cannot be read, holds no usable track and no
// waypoint, or the import was cancelled; nothing of the import stays then. invalidPoints, when
// given, receives the count of track points left out for a missing or out-of-range position, and
// routesLeftOut whether the file holds routes (rte), which are not read.
bool ImportGpxPlan(const std::filesystem::path& path, CPlanProject& project, std::vector<CPlanRoute*>& routes,
                   LoggerProgress progress = LoggerProgress(), CPDlgThread* runner = nullptr,
                   int32_t* invalidPoints = nullptr, bool* routesLeftOut = nullptr);
// One route per line string and per gx:Track of a KML file, named by its placemark (else by the
// file's title), and a free placemark per point placemark (with its name, attached after the new
// routes). With a runner the file is read on the runner's worker and the lines are made on this
// thread between its events, as ImportGpxPlan does. False without a workspace project, when the
// file is not a readable KML document or the import was cancelled, nothing is added then; false
// too when the file holds no usable position.
bool ImportKmlPlan(CPlanProject& project, const std::filesystem::path& path, std::vector<CPlanRoute*>& routes,
                   CPDlgThread* runner = nullptr);
// Unpacks a plan package (a zip of one GPX file) into a temporary folder, removed afterwards, and
// imports its file as ImportGpxPlan does, its waypoints as free placemarks and its routes named by
// their trks (the package is the program's own, named "project<N>"). False when the package yields
// no file or the file no route and no placemark; failure, when given, then receives why, naming
// the package "the downloaded package" and the packed file by its name alone.
bool ImportPlanPackage(const std::filesystem::path& package, CPlanProject& project,
                       std::u16string* failure = nullptr);
