// The first-open report of a fresh installation, played through the drive protocol against a
// local HTTPS server: one report over two starts with a kill in between.
#include "game/services/NetworkUtils.h"
#include "support/DriveProcess.h"
#include "support/LocalHttpsServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using game::NetworkUtils;
using testing_support::DriveProcess;
using testing_support::LocalHttpsServer;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// A file that cannot be opened gives an empty string, so a missing log fails the search for the
// request line further down and cannot slip through on the two absence checks alone.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FirstOpenDrive, OneReportOverTwoStartsWithAKillBetween) {
    TempDir data("first-open");
    TempDir certs("first-open-ca");
    // The server outlives both game processes, so its list of targets counts requests across the
    // two starts.
    LocalHttpsServer server(certs.Path(), LocalHttpsServer::Mode::Answer);
    ASSERT_TRUE(server.Running());
    const std::string args =
        "--report-host " + server.Host() + " --net-ca '" + server.CaFile().string() + "'";

    std::string deviceId;
    {
        DriveProcess first(data.Path(), args);
        ASSERT_TRUE(first.UntilScene("Home"));
        // The report goes out on a thread of its own; give it a moment of wall time.
        for (int i = 0; i < 250 && server.Targets().empty(); ++i) {
            // Game time and wall time move together here: at most 250 rounds give 12.5 game
            // seconds over at least 5 real ones, and the loop ends as soon as a request arrives.
            first.Advance(0.05);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(server.Targets().size(), 1u);
        const Json net = first.State()["net"];
        EXPECT_EQ(net["reportSent"], true);
        EXPECT_EQ(net["reportHost"], server.Host());
        deviceId = first.Send({{"cmd", "settings"}, {"get", "adid"}})["value"];
        // The kill leaves no orderly exit, so whatever stops the second start from reporting must
        // already be stored by now.
        first.Kill();
    }
    {
        DriveProcess second(data.Path(), args);
        ASSERT_TRUE(second.UntilScene("Home"));
        for (int i = 0; i < 25; ++i) {
            // There is no early way out of this wait, because the point is that nothing arrives:
            // 25 rounds are at least half a second of real time.
            second.Advance(0.05);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const Json net = second.State()["net"];
        EXPECT_EQ(net["reportSent"], true);
        EXPECT_TRUE(net["reportAccepted"].is_null()) << "no second report";
        EXPECT_TRUE(net["state"].is_string());
    }
    const std::vector<std::string> targets = server.Targets();
    ASSERT_EQ(targets.size(), 1u);

    // Without a '?' find gives npos, and npos + 1 wraps to 0, so the whole target would be parsed.
    const std::string query = targets[0].substr(targets[0].find('?') + 1);
    NetworkUtils::Parameters parameters = NetworkUtils::ParseQueryParameters(query);
    ASSERT_FALSE(deviceId.empty());
    EXPECT_EQ(parameters["device_id"], deviceId);
    const std::string sign = parameters["sign"];
    // The signature cannot cover itself, so it is taken out before the sum is made again, with the
    // value of rd also entered under heaph.
    parameters.erase("sign");
    parameters["heaph"] = parameters["rd"];
    EXPECT_EQ(NetworkUtils::Md5Sum(NetworkUtils::JoinParameters(parameters)), sign);

    const std::string log = ReadFile(data.Path() / "heaphunt.log");
    EXPECT_NE(log.find("will request https://" + server.Host() + "/tracker/firstopen/"), std::string::npos);
    EXPECT_EQ(log.find(deviceId), std::string::npos);
    EXPECT_EQ(log.find(sign), std::string::npos);
}

TEST(FirstOpenDrive, AnEmptyEndpointTurnsTheReportOff) {
    TempDir data("first-open-off");
    DriveProcess drive(data.Path());
    ASSERT_TRUE(drive.UntilScene("Home"));
    const Json net = drive.State()["net"];
    EXPECT_EQ(net["reportSent"], false);
    EXPECT_EQ(net["reportHost"], "");
}

} // namespace
