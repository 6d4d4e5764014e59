// What the in-process tests of the analyzer share: the folders appmain.cpp
// prepared before the application started.
#pragma once

#include <string>

namespace apptest {

// <working folder>/home, the HOME of the test process.
std::string homeFolder();
// The application's user data folder below it.
std::string userDataFolder();
// The simulated driver's device file: two USB sensors, APPT0001 and APPT0002.
std::string devicesFile();

}  // namespace apptest
