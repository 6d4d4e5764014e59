// The running inspection program of the in-process tests (tormidaappmain.cpp
// starts it): its application object, folders and small drivers of its
// windows.
#pragma once

#include "galdrun/tormidaapp.h"
#include "galdrun/tormidaframe.h"

#include <wx/dataview.h>

#include <functional>
#include <string>

class wxButton;
class wxDialog;

namespace tormidatest {

// The simulated devices of the program (its own file defines it): the
// INI text for QM_SIM_DEVICES.
const char* devicesIni();
// Writes what the program's first start finds in its working folder
// (called before the start-up; the program's own file defines it).
void prepareWorkingFolder();

TormidaApp& app();
TormidaFrame& frame();
// <working folder>/home, its configuration folder and the user data folder.
std::string homeFolder();
std::string userDataFolder();
std::string databasePath();

// Whether the named pane is shown.
bool paneShown(const wxString& pName);
// Runs the framework's update-interface pass over the frame.
void updateInterface();
// A selection-changed event of the list for the row (an invalid item for -1).
void selectRow(wxDataViewCtrl* pList, int pRow);
// The frame's button of that resource name (null when none), and a click on
// it as the user's (a test failure when it is missing or cannot be clicked).
wxButton* button(const char* pName);
void click(const char* pName);
// Chooses the first device of the device dialog and ends it with OK.
void chooseFirstDevice(wxDialog& rDialog);
// Calls pAction once the first shown modal dialog of type T is up (inside
// its modal loop), then returns; pTrigger opens the dialog.
void whenModal(const std::function<void()>& pTrigger, const std::function<void(wxDialog&)>& pAction);

}  // namespace tormidatest
