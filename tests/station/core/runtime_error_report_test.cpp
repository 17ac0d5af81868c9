#include "station/core/runtime_error_report.h"

#include "station_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace station_test {
namespace {

class RuntimeErrorReportTest : public StationFixture {};

TEST_F(RuntimeErrorReportTest, TheRunTimeErrorReportGivesNumberMeaningAndPath) {
    std::FILE* console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    platform.console.out = console;
    const host::DosError error(host::dos_invalid_numeric_format, "/x/noctilv8/nv8.CFG",
                               "line 3: not a number");
    testing::internal::CaptureStderr();
    const int status = station::report_runtime_error(st, error);
    const std::string stderr_text = testing::internal::GetCapturedStderr();
    std::rewind(console);
    std::string console_text;
    for (int c; (c = std::fgetc(console)) != EOF;) {
        console_text.push_back(static_cast<char>(c));
    }
    std::fclose(console);
    EXPECT_EQ(status, 106);
    const std::string meaning(host::dos_error_meaning(106));
    EXPECT_FALSE(meaning.empty());
    for (const std::string& text : {console_text, stderr_text}) {
        EXPECT_NE(text.find("106"), std::string::npos) << text;
        EXPECT_NE(text.find(meaning), std::string::npos) << text;
        EXPECT_NE(text.find("/x/noctilv8/nv8.CFG"), std::string::npos) << text;
        EXPECT_NE(text.find("line 3"), std::string::npos) << text;
    }
}

} // namespace
} // namespace station_test
