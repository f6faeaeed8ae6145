#pragma once
// Script tests that read the report log: the log goes to a folder of the test's own, the current
// directory while the test runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/log.h"
#include "tests/script/code_fixture.h"
#include "tests/script/move_fixture.h"

namespace scripttest {

template <class Base>
class WithReportLog : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    m_Previous = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "report-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Folder = pattern;
    std::filesystem::current_path(m_Folder);
    ASSERT_EQ(ReportLogOpen("Report_Game.txt"), 1);
  }
  void TearDown() override {
    std::filesystem::current_path(m_Previous);
    std::error_code ec;
    std::filesystem::remove_all(m_Folder, ec);
    Base::TearDown();
  }

  std::string ReportLines() const {
    std::ifstream in(m_Folder / "Report_Game.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path m_Previous;
  std::filesystem::path m_Folder;
};

// Character commands (their moves and shots) and the code texts, whose errors are written to the log.
using ReportLogTest = WithReportLog<MoveTest>;
using CodeReportLogTest = WithReportLog<CodeTest>;

}  // namespace scripttest
