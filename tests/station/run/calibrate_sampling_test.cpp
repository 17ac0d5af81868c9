#include "host/clock.h"
#include "host/platform.h"
#include "station/acquisition/calibration.h"
#include "station/acquisition/sampling.h"
#include "station/core/installed_files.h"
#include "station/screens/main_frame.h"
#include "tests/host/temp_folder.h"
#include "tests/station/headless_station.h"

#include <gtest/gtest.h>

#include <string>

namespace station {
namespace {

// The station on COM1 of the simulated box, its folder on a temporary drive C:.
struct CalibrationRun : station_test::HeadlessStation {
    explicit CalibrationRun(const std::string& simulate) : HeadlessStation("2027-01-31T18:00:00") {
        platform.options.headless = true;
        platform.options.simulate = simulate;
        st.language = "GB";
        st.com_port_name = "COM1";
        st.uart_base = uart_base_for_port(st.com_port_name);
        st.high_threshold = 70;
        st.low_threshold = 70;
        ensure_installed_files(st);
        build_main_screen(st);
    }
    std::string settings() const { return host_test::read_file(station_file("nv8.CFG")); }
};

TEST(CalibrateSampling, SettlesNearTheReferenceAndSavesTheAdjustment) {
    CalibrationRun run("seed=4");
    EXPECT_EQ(calibrate_sampling(run.st), CalibrationResult::done);
    EXPECT_NEAR(run.st.sampling_adjustment, 5860, 250);
    EXPECT_GE(run.st.baseline, 130); // the rounded average, above 130
    EXPECT_LE(run.st.baseline, 135);
    const std::string adjustment = std::to_string(static_cast<int>(run.st.sampling_adjustment));
    EXPECT_NE(run.settings().find(adjustment + "\r\n70\r\n"), std::string::npos) << run.settings();
}

TEST(CalibrateSampling, AFaultyInterfaceEndsInTheInterfaceError) {
    for (const char* fault : {"fault=silent", "fault=loud", "fault=dsr"}) {
        CalibrationRun run(fault);
        EXPECT_EQ(calibrate_sampling(run.st), CalibrationResult::interface_error)
            << "case=" << fault;
        EXPECT_EQ(run.st.uart_base, 9999) << "case=" << fault;
        EXPECT_EQ(run.st.com_port_name, "*") << "case=" << fault;
        EXPECT_EQ(run.st.sampling_adjustment, 0) << "case=" << fault;
        EXPECT_EQ(run.settings(), "") << "case=" << fault;
    }
}

TEST(CalibrateSampling, QuitKeysEndItAndOtherKeysAreDropped) {
    CalibrationRun run("seed=4");
    host::push_key(run.platform.keys, 'a');
    host::push_key(run.platform.keys, 0, 45); // Alt+X
    EXPECT_EQ(calibrate_sampling(run.st), CalibrationResult::quit);
    EXPECT_EQ(run.platform.keys.count, 0);
}

} // namespace
} // namespace station
