// The main window created in process, with its data files beside the test program
// (the executable's folder, as in the real program): each test starts and ends
// without them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/FMain.h"
#include "store/UUtils.h"

inline const char* const kDataFiles[] = {"categories.dat", "projects.dat", "Hours.dat"};

inline std::string DataPath(const char* Name) { return ExeFolder() + Name; }

class TMainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    RemoveDataFiles();
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    RemoveDataFiles();
  }
  static void RemoveDataFiles() {
    std::error_code ec;
    for (const char* f : kDataFiles) std::filesystem::remove_all(DataPath(f), ec);
  }
  TfrmMain* Create() {
    form = new TfrmMain(Application);
    return form;
  }
  TfrmMain* form = nullptr;
};
