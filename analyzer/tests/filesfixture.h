// What the table of file writers (guitest_files.cpp) shares with its main
// (filesmain.cpp): which program runs in this process, its folders, and
// children of this program for the rows that need a process of their own.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace filestest {

// The inspection program runs here (KVO_FILES_PROGRAM=inspection), else the analyzer.
bool isInspection();
// This process is a child of the table, started for one row.
bool isChild();

// <working folder>/home, the HOME of the process, and the programs' user data folders below it.
std::string homeFolder();
std::string analyzerFolder();
std::string inspectionFolder();

// The entries of a folder; those of the running program's user data folder before its start.
std::set<std::string> entriesOf(const std::string& pFolder);
extern std::set<std::string> entriesBeforeStart;

// Runs this program once more in <working folder>/<pFolder> (with the
// resource links), only the test pTest, with the extra environment entries;
// its exit status (-1 when it did not end normally) and its output.
int runChild(const std::string& pFolder, const std::string& pTest, const std::vector<std::string>& pEnvironment,
             std::string& rOutput);

}  // namespace filestest
