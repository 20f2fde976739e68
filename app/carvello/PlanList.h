#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "carvello/CPlanProject.h"

struct vrkLine_C;
struct vrkPOI_C;

// The process-wide plan list and the lookup maps from stored objects to plan records.
using PlanProjectList = std::vector<std::unique_ptr<CPlanProject>>;

extern PlanProjectList g_planProjects;
extern CPlanProject* g_pCurrentPlanProject;

CPlanRoute* FindPlanRoute(const vrkLine_C* line);
CPlaceMark* FindPlaceMark(const vrkPOI_C* poi);
// Records enter and leave the maps themselves.
void RegisterRoute(CPlanRoute* route);
void ForgetRoute(const CPlanRoute* route);
void RegisterPlaceMark(CPlaceMark* placeMark);
void ForgetPlaceMark(const CPlaceMark* placeMark);

// g_planProjects follows the open workspace project: it is emptied (g_pCurrentPlanProject cleared)
// when the project hub tells that the project closes, and whoever opens one loads it again.
// Rebuilds the list from the open workspace project; without one the list stays. Routes and
// placemarks of no project stay registered (and owned here) as records of no project.
void LoadPlanProjects(PlanProjectList& list);
CPlanProject* CreatePlanProject(PlanProjectList& list, const utWString_C& name);
// Takes the project out of the list and deletes its contents and POI; nothing when not listed.
// The caller clears g_pCurrentPlanProject when it pointed to the project.
void RemovePlanProject(PlanProjectList& list, CPlanProject* project);
CPlanProject* FindPlanProjectByWebID(const PlanProjectList& list, const utWString_C& id);
// Hands over a loaded placemark of no project, or null when it is not one.
std::unique_ptr<CPlaceMark> TakeUnownedPlaceMark(const CPlaceMark* placeMark);
